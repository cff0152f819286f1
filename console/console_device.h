// What the console needs of a real display and keyboard. The terminal back
// end implements it over a POSIX terminal; tests implement it over a script.
//
// Every call may end the program: a device that meets a signal that ends
// it, or loses its terminal, gives the terminal back and throws ProgramExit
// (program_exit.h) out of whichever call it was in. Callers keep no state
// that such an unwinding would leave half done, and catch nothing that
// would stop it.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "console/key_press.h"
#include "console/text_screen.h"
#include "console/window_size.h"

namespace clc {

class ConsoleDevice {
public:
    virtual ~ConsoleDevice() = default;

    // Records the terminal's state and switches it to the 80x25 colour
    // display, asking the window for room for it as askForRoom does.
    // Returns false if the window has no room for it yet (the display is
    // entered all the same, and close() gives it back).
    virtual bool open() = 0;
    // Room in the window for 80 columns by `rows` rows: a window without it
    // is asked to grow and given a moment to. True if it has room then. The
    // rows are the console's to know; the device keeps none of them.
    virtual bool askForRoom(int rows) = 0;
    // The window's size as last taken in: at open, after a request to grow,
    // and at every resize that a call answered (a resize wakes
    // waitForInput). None where it cannot be read. The console needs it to
    // wait for room and to say how much is missing.
    virtual std::optional<WindowSize> windowSize() const = 0;
    // Shows the screen: sends whatever changed since the last call.
    virtual void present(const TextScreen& screen) = 0;
    // Sounds the bell (in order with what is presented next).
    virtual void bell() = 0;
    // Appends, without blocking, every key press waiting at the terminal.
    virtual void takeKeys(std::vector<KeyPress>& into) = 0;
    // Blocks, costing no CPU, until takeKeys may have something to give or
    // the window's size has changed.
    virtual void waitForInput() = 0;
    // A short pause that takes in no keys.
    virtual void pause(std::chrono::milliseconds length) = 0;
    // Gives the terminal back as open() found it. Safe to call twice.
    virtual void close() = 0;
};

}  // namespace clc
