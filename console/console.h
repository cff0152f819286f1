// The console: the text screen and key queue that the program's logic sees,
// over a display device. Each operation that the logic calls begins with the
// check point (nothing unless the function-key traps are attached); inside a
// line input the check points are suspended.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

#include "console/check_point_hooks.h"
#include "console/console_device.h"
#include "console/key_press.h"
#include "console/key_queue.h"
#include "console/text_screen.h"
#include "console/window_size.h"

namespace clc {

class Console {
public:
    explicit Console(ConsoleDevice& device);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // What services the check points from now on; one at a time. The hooks
    // must outlive the attachment: detach them before they go.
    void attach(CheckPointHooks& hooks) { hooks_ = &hooks; }
    // Detaches `hooks` if they are the ones attached.
    void detach(const CheckPointHooks& hooks) {
        if (hooks_ == &hooks) hooks_ = nullptr;
    }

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
    // the wait); waitKey blocks without spending CPU between turns. The
    // screen is sent to the device under a key that pollKey gives and before
    // waitKey blocks, not by a poll that finds nothing.
    std::optional<KeyPress> pollKey();
    KeyPress waitKey();
    bool keyWaiting();
    void dropKeys();
    // Takes in every waiting press, offering F1..F4 to the attached hooks.
    // Not a check point.
    void takeInKeys();

    // For the line editor: no check points, no range rules.
    void putGlyph(std::uint8_t code);
    void showCursor(CursorShape shape);
    // Hidden while the editor answers a key, still the editor's.
    void restCursor();
    // Hidden, the editor done with it.
    void hideCursor();
    void bell();
    void pause(std::chrono::milliseconds length);
    struct Position {
        int row;
        int column;
    };
    Position cursorPosition() const { return {screen_.cursorRow(), screen_.cursorColumn()}; }
    void placeCursor(int row, int column) { screen_.placeCursor(row, column); }

    // The status the fatal error ends the program with.
    static constexpr int fatalStatus = 255;
    // Ends the program: the message, "Press any key to return to system", one
    // key, the terminal given back, exit status fatalStatus.
    [[noreturn]] void fatalError(std::string_view message);
    // The way out after a message: "Press any key to return to system" at
    // the cursor, a pause of `settle` so that a key still bouncing or held
    // down does not answer it, every key typed until then dropped, one key,
    // the terminal given back, and the program ended with `status`. No check
    // point runs on the way.
    [[noreturn]] void returnToSystem(std::chrono::milliseconds settle, int status);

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
    // The rows the display needs of the window: the screen's, or those a
    // switch to more rows asks for. The console alone keeps them; the device
    // is told them with every request for room.
    int rowsNeeded() const { return rowsNeeded_; }
    // Sends whatever changed to the device now.
    void present();

private:
    void soundBells(int count);
    // The window has no room for the display yet: the fatal error's screen
    // with a line naming the room needed. Returns once the window has room,
    // the screen as it was; a key ends the program as the fatal error does.
    void waitForRoom();
    // At a wait: a window that has lost room since it was last asked is
    // asked for it again; true if it was.
    bool askForRoomAgain();
    // The screen, or while the window lacks room a picture of it with the
    // notice (and the wait for room's message and prompt).
    const TextScreen& pictureFor(const std::optional<WindowSize>& window);
    // Blank, the terminal given back, the console closed.
    void giveBack();
    [[noreturn]] void giveBackAndEnd(int status);

    ConsoleDevice& device_;
    CheckPointHooks* hooks_ = nullptr;
    TextScreen screen_;
    // What the terminal is shown instead of the screen while the window
    // lacks room: the screen with the notice of the room needed, and in the
    // wait for room the fatal error's message too.
    TextScreen picture_;
    int rowsNeeded_ = TextScreen::normalRows;
    // The prompt whose key ends the program, while it waits for that key:
    // none, in the screen (the fatal error, the stop in the line editor), or
    // on the picture alone (the wait for room). A window without room keeps
    // it in sight.
    enum class EndPrompt { None, OnScreen, OnPicture };
    EndPrompt endPrompt_ = EndPrompt::None;
    // The size of the window when it was last asked to grow, until it has
    // room again.
    std::optional<WindowSize> askedToGrow_;
    KeyQueue queue_;
    std::vector<KeyPress> intake_;
    bool open_ = false;
    int suspended_ = 0;
};

}  // namespace clc
