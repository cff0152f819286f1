// The program's main flow: the frame, the listing of the catalogue page by
// page, and the state that the function-key commands share with it.
#pragma once

#include <array>
#include <cstddef>
#include <functional>

#include "catalogue/entry.h"
#include "lister/frame_rows.h"
#include "lister/function_key.h"

namespace clc {

class Console;
class KeyTraps;

class Lister {
public:
    using Command = std::function<void()>;

    Lister(Console& console, KeyTraps& traps);

    // The command of each function key, registered by the commands
    // themselves before the listing starts.
    void setCommand(FunctionKey key, Command command);
    // Runs the key's command; nothing if none is registered.
    void runCommand(FunctionKey key);

    // Counts the entries of a page from the first body row; the page is full
    // when it reaches the last body row.
    int pageCounter() const { return pageCounter_; }
    // Starts the count of a fresh page, as a new frame or a screen drawn over
    // the page does.
    void restartPageCount() { pageCounter_ = frame::firstBodyRow; }

    // Opens the console, draws the frame and lists the catalogue. Never
    // returns: the program ends inside it or inside a command (ProgramExit).
    [[noreturn]] void start();

    void drawBanner();
    void drawFrame();
    // Re-arms the traps, counts the entry (waiting when the page is full)
    // and writes its whole line.
    void printEntry(const Entry& entry);
    void waitPage();
    // Abandons whatever listing activity is running (with the handler and
    // check point it runs in) and goes on listing from `index`.
    [[noreturn]] void resumeAt(std::size_t index);

    Console& console() { return console_; }
    KeyTraps& traps() { return traps_; }

private:
    [[noreturn]] void listFrom(std::size_t index);
    void rearmTraps();
    void writeEntryLine(const Entry& entry);
    static std::size_t slotOf(FunctionKey key) {
        return static_cast<std::size_t>(trapKey(key) - 1);
    }

    Console& console_;
    KeyTraps& traps_;
    std::array<Command, allFunctionKeys.size()> commands_{};
    int pageCounter_ = frame::firstBodyRow;
};

}  // namespace clc
