// The console: the text screen and key queue that the program's logic sees,
// over a display device. Each operation that the logic calls begins with the
// check point (empty unless the function-key traps attach one); inside a line
// input the check points are suspended.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "console/console_device.h"
#include "console/key_press.h"
#include "console/key_queue.h"
#include "console/text_screen.h"

namespace clc {

class Console {
public:
    explicit Console(ConsoleDevice& device);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Attachment points for the function-key traps.
    std::function<void()> checkPoint;
    std::function<bool(int key)> keyClaimer;
    // True while the check point has work waiting (a claimed press not yet
    // collected, or a press queued for service): a wait must then take
    // another turn instead of blocking on the terminal.
    std::function<bool()> eventsPending;

    // Display operations; each runs the check point first.
    void openConsole();
    void closeConsole();
    void clearScreen();
    void setRows(int rows);
    void setColours(int foreground, std::optional<int> background = std::nullopt);
    void moveCursor(int row, int column, std::optional<int> visible = std::nullopt);
    void write(std::string_view text);
    void writeLine(std::string_view text);
    void tabTo(int column);

    // Key operations. pollKey and waitKey run the check point (every turn of
    // the wait); waitKey blocks without spending CPU between turns.
    std::optional<KeyPress> pollKey();
    KeyPress waitKey();
    bool keyWaiting();
    void dropKeys();
    // Takes in every waiting press, offering F1..F4 to keyClaimer. Not a
    // check point.
    void takeInKeys();

    // For the line editor: no check points, no range rules.
    void putGlyph(std::uint8_t code);
    void showCursor(CursorShape shape);
    void hideCursor();
    void bell();
    void pause(std::chrono::milliseconds length);
    struct Position {
        int row;
        int column;
    };
    Position cursorPosition() const { return {screen_.cursorRow(), screen_.cursorColumn()}; }
    void placeCursor(int row, int column) { screen_.placeCursor(row, column); }

    // Ends the program: the message, "Press any key to return to system", one
    // key, the terminal given back, exit status 255.
    [[noreturn]] void fatalError(std::string_view message);

    // Suspends the check points for the life of the guard (a line input is
    // one console operation with one check point before it).
    class CheckPointsSuspended {
    public:
        explicit CheckPointsSuspended(Console& console) : console_(console) {
            ++console_.suspended_;
        }
        ~CheckPointsSuspended() { --console_.suspended_; }
        CheckPointsSuspended(const CheckPointsSuspended&) = delete;
        CheckPointsSuspended& operator=(const CheckPointsSuspended&) = delete;

    private:
        Console& console_;
    };
    bool checkPointsSuspended() const { return suspended_ > 0; }
    // Runs the check point now (unless suspended): the one check point that
    // begins an operation made of several, such as a line input.
    void checkPointNow();

    const TextScreen& screen() const { return screen_; }
    const KeyQueue& keyQueue() const { return queue_; }
    // Sends whatever changed to the device now.
    void present();

private:
    void soundBells(int count);

    ConsoleDevice& device_;
    TextScreen screen_;
    KeyQueue queue_;
    std::vector<KeyPress> intake_;
    bool open_ = false;
    int suspended_ = 0;
};

}  // namespace clc
