// The program's main flow: the frame, the listing of the catalogue page by
// page, and the state that the function-key commands share with it.
#pragma once

#include <array>
#include <cstddef>
#include <functional>

#include "catalogue/entry.h"

namespace clc {

class Console;
class KeyTraps;

class Lister {
public:
    using Command = std::function<void()>;

    Lister(Console& console, KeyTraps& traps);

    // The commands of F1..F4 (index 1..4; index 0 unused), entered by the
    // commands themselves before the listing starts.
    std::array<Command, 5> commandFor{};
    // Counts entries against the body rows 5 to 22; the page is full at 22.
    int pageCounter = 5;

    // Opens the console, draws the frame and lists the catalogue. Never
    // returns: the program ends inside it or inside a command (ProgramExit).
    [[noreturn]] void start();

    void drawBanner();
    void drawFrame();
    void printEntry(const Entry& entry);
    void waitPage();
    // Abandons whatever listing activity is running (with the handler and
    // check point it runs in) and goes on listing from `index`.
    [[noreturn]] void resumeAt(std::size_t index);

    Console& console() { return console_; }
    KeyTraps& traps() { return traps_; }

private:
    [[noreturn]] void listFrom(std::size_t index);

    Console& console_;
    KeyTraps& traps_;
};

}  // namespace clc
