// The whole program, as the entry point wires it, fed any key presses over a
// device that plays them back (PlaybackDevice::addPresses): the listing, the
// traps and the four commands nested in each other in any order.
//
// Rules: nothing crashes and nothing but the program's own end leaves it
// (status 0 on every way a key can take, 255 only where the window lacked
// the room asked for); every present shows a sound screen model, and so
// does the end.
#include <cstddef>
#include <cstdint>

#include "commands/commands.h"
#include "console/console.h"
#include "console/key_traps.h"
#include "console/program_exit.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/playback_device.h"
#include "lister/lister.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace clc;
    fuzz::PlaybackDevice device;
    device.addPresses(data, size);
    Console console(device);
    KeyTraps traps(console);
    Lister lister(console, traps);
    registerCommands(lister);
    try {
        lister.start();
    } catch (const fuzz::InputEnded&) {
    } catch (const ProgramExit& exit) {
        fuzz::require(exit.status == 0 || (exit.status == 255 && device.refusedRoom()),
                      "every way out that keys take ends with status 0, but for a key that "
                      "declines to make room for the display");
    }
    fuzz::checkScreen(console.screen());
    return 0;
}
