// The whole program over a scripted device: console, traps, lister and the
// four commands, as the entry point wires them.
#pragma once

#include <string>

#include "catalogue/catalogue.h"
#include "commands/commands.h"
#include "console/console.h"
#include "console/key_traps.h"
#include "console/program_exit.h"
#include "lister/lister.h"
#include "tests/support/entry_text.h"
#include "tests/support/keys.h"
#include "tests/support/scripted_device.h"
#include "tests/support/trimmed.h"

namespace clc::testing {

class ProgramFixture : public ::testing::Test {
protected:
    static constexpr int scriptRanDry = -1;

    ScriptedDevice device;
    Console console{device};
    KeyTraps traps{console};
    Lister lister{console, traps};

    ProgramFixture() { registerCommands(lister); }

    // Runs the program until it ends (its exit status) or until it would wait
    // for a key that the script does not give (scriptRanDry).
    int run() {
        try {
            lister.start();
        } catch (const ProgramExit& exit) {
            return exit.status;
        } catch (const ScriptExhausted&) {
            return scriptRanDry;
        }
    }

    void typeEach(std::initializer_list<KeyPress> keys) {
        for (KeyPress key : keys) device.type(key);
    }
    void typeText(std::string_view text) {
        for (KeyPress key : typed(text)) device.type(key);
    }

    const TextScreen& atWait(std::size_t n) const { return device.screensAtWaits.at(n); }

    static std::string text(const TextScreen& screen, int row, int column, std::size_t length) {
        return screen.rowText(row).substr(static_cast<std::size_t>(column - 1), length);
    }
    static int colourAt(const TextScreen& screen, int row, int column) {
        return screen.cell(row, column).foreground;
    }
};

}  // namespace clc::testing
