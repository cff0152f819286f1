// The program's wait for keys on a device, run in a forked child: turn
// after turn the screen presented (where one is given), the keys taken and
// the input waited for, until the device ends the program; the child then
// exits with the program's status.
#pragma once

#include <unistd.h>

#include <vector>

#include "console/console_device.h"
#include "console/key_press.h"
#include "console/program_exit.h"
#include "console/text_screen.h"

namespace clc::testing {

[[noreturn]] inline void takeKeysUntilExit(ConsoleDevice& device,
                                           const TextScreen* shown = nullptr) {
    try {
        for (;;) {
            if (shown) device.present(*shown);
            std::vector<KeyPress> keys;
            device.takeKeys(keys);
            device.waitForInput();
        }
    } catch (const ProgramExit& exit) {
        ::_exit(exit.status);
    }
}

}  // namespace clc::testing
