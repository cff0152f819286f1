#include "console/console.h"

#include <algorithm>

#include "console/program_exit.h"
#include "console/room_notice.h"

namespace clc {

namespace {
constexpr std::string_view illegalCall = "Illegal function call";
constexpr std::string_view pressAnyKey = "Press any key to return to system";
// Long enough that a key still held down when the message appears does not
// answer it at once.
constexpr std::chrono::milliseconds fatalPause{400};
// The wait for room takes that pause in slices, so that a window made larger
// meanwhile goes on at once.
constexpr std::chrono::milliseconds roomPauseSlice{20};

// The fatal error's message on the row below the cursor, then one empty row;
// the prompt follows at the cursor. Gives the number of bells met.
int writeMessage(TextScreen& screen, std::string_view message) {
    screen.setCursorShape(CursorShape::Hidden);
    screen.lineAdvance();
    const int bells = screen.write(message);
    screen.lineAdvance();
    screen.lineAdvance();
    return bells;
}

// The wait for room shows the fatal error's screen as the fatal error would
// leave it, on a picture of the screen; the notice keeps its prompt in sight.
void writeRoomWait(TextScreen& picture) {
    writeMessage(picture, illegalCall);
    picture.write(pressAnyKey);
}

}  // namespace

Console::Console(ConsoleDevice& device) : device_(device) {}

void Console::checkPointNow() {
    if (suspended_ == 0 && hooks_ != nullptr) hooks_->checkPoint();
}

void Console::openConsole() {
    checkPointNow();
    const bool displayed = device_.open();
    open_ = true;
    screen_ = TextScreen(TextScreen::normalRows);
    rowsNeeded_ = screen_.rows();
    askedToGrow_.reset();
    endPrompt_ = EndPrompt::None;
    if (!displayed) waitForRoom();
    // Not shown yet: the first screen goes out whole, with the display's
    // setup, when the program first reads or waits for a key.
}

void Console::closeConsole() {
    checkPointNow();
    giveBack();
}

// The screen left blank; no notice on it, whatever the window's size.
void Console::giveBack() {
    screen_.clear();
    if (open_) device_.present(screen_);
    device_.close();
    open_ = false;
}

void Console::clearScreen() {
    checkPointNow();
    screen_.clear();
}

void Console::setRows(int rows) {
    checkPointNow();
    if (!TextScreen::validRows(rows)) fatalError(illegalCall);
    if (rows == screen_.rows()) return;
    rowsNeeded_ = rows;
    // Fewer rows never need room that the window lacked before; a window
    // that lost it meanwhile is told so at the next wait.
    if (!device_.askForRoom(rows) && rows > screen_.rows()) waitForRoom();
    screen_.setRows(rows);
}

void Console::setColours(int foreground, std::optional<int> background) {
    checkPointNow();
    if (!screen_.setColours(foreground, background)) fatalError(illegalCall);
}

void Console::moveCursor(int row, int column, std::optional<int> visible) {
    checkPointNow();
    if (!screen_.moveCursor(row, column, visible)) fatalError(illegalCall);
}

void Console::write(std::string_view text) {
    checkPointNow();
    soundBells(screen_.write(text));
}

void Console::writeLine(std::string_view text) {
    checkPointNow();
    soundBells(screen_.writeLine(text));
}

void Console::tabTo(int column) {
    checkPointNow();
    screen_.tabTo(column);
}

// The screen is shown where the user can see it: under a key that is read,
// and before a wait. A poll that finds nothing sends nothing, so the frame
// and the page written after it reach the terminal as one difference.
std::optional<KeyPress> Console::pollKey() {
    checkPointNow();
    takeInKeys();
    std::optional<KeyPress> key = queue_.pop();
    if (key) present();
    return key;
}

KeyPress Console::waitKey() {
    for (;;) {
        if (auto key = pollKey()) return *key;
        // A claimed press is serviced by the next turn's check point; block
        // only when there is nothing for it to do. While check points are
        // suspended, claimed presses wait for later anyway.
        if (suspended_ == 0 && hooks_ != nullptr && hooks_->eventsPending()) continue;
        present();
        // After the page is shown: a window that grants the request grows
        // while the user reads it.
        if (askForRoomAgain()) present();
        device_.waitForInput();
    }
}

bool Console::keyWaiting() {
    present();
    takeInKeys();
    return !queue_.empty();
}

void Console::dropKeys() {
    takeInKeys();
    queue_.clear();
}

void Console::takeInKeys() {
    intake_.clear();
    device_.takeKeys(intake_);
    for (const KeyPress& key : intake_) {
        const int number = functionKeyNumber(key);
        if (number != 0 && hooks_ != nullptr && hooks_->claimKey(number)) continue;
        queue_.push(key);
    }
}

void Console::putGlyph(std::uint8_t code) {
    screen_.putGlyph(code);
}

void Console::showCursor(CursorShape shape) {
    screen_.setCursorShape(shape);
}

void Console::restCursor() {
    screen_.setCursorShape(CursorShape::Resting);
}

void Console::hideCursor() {
    screen_.setCursorShape(CursorShape::Hidden);
}

void Console::bell() {
    present();
    device_.bell();
}

void Console::pause(std::chrono::milliseconds length) {
    present();
    device_.pause(length);
}

void Console::soundBells(int count) {
    for (int i = 0; i < count; ++i) bell();
}

void Console::present() {
    if (!open_) return;
    // A resize that the device answers on the way changes what is to be
    // shown: the picture is made again for the new size.
    for (;;) {
        const std::optional<WindowSize> window = device_.windowSize();
        device_.present(pictureFor(window));
        if (device_.windowSize() == window) return;
    }
}

const TextScreen& Console::pictureFor(const std::optional<WindowSize>& window) {
    if (hasRoom(window, rowsNeeded_)) return screen_;
    picture_ = screen_;
    if (endPrompt_ == EndPrompt::OnPicture) writeRoomWait(picture_);
    drawRoomNotice(picture_, *window, rowsNeeded_, endPrompt_ != EndPrompt::None);
    return picture_;
}

bool Console::askForRoomAgain() {
    const std::optional<WindowSize> window = device_.windowSize();
    if (hasRoom(window, rowsNeeded_)) {
        askedToGrow_.reset();
        return false;
    }
    if (askedToGrow_ == window) return false;
    device_.askForRoom(rowsNeeded_);
    askedToGrow_ = device_.windowSize();
    return true;
}

void Console::waitForRoom() {
    // Nothing may draw over the message, least of all a trapped key's
    // handler.
    CheckPointsSuspended quiet(*this);
    if (hasRoom(device_.windowSize(), rowsNeeded_)) return;
    endPrompt_ = EndPrompt::OnPicture;
    for (auto left = fatalPause; left.count() > 0; left -= roomPauseSlice) {
        pause(std::min(left, roomPauseSlice));
        if (hasRoom(device_.windowSize(), rowsNeeded_)) break;
    }
    dropKeys();
    for (;;) {
        takeInKeys();
        // The key is the user's answer to the prompt; it is not shown.
        if (!queue_.empty()) {
            endPrompt_ = EndPrompt::None;
            giveBackAndEnd(fatalStatus);
        }
        if (hasRoom(device_.windowSize(), rowsNeeded_)) break;
        present();
        device_.waitForInput();
    }
    endPrompt_ = EndPrompt::None;
    askedToGrow_.reset();
}

void Console::fatalError(std::string_view message) {
    // Nothing may interrupt the way out, least of all a trapped key whose
    // handler would draw over the message.
    CheckPointsSuspended quiet(*this);
    if (open_) {
        soundBells(writeMessage(screen_, message));
        returnToSystem(fatalPause, fatalStatus);
    }
    giveBackAndEnd(fatalStatus);
}

void Console::returnToSystem(std::chrono::milliseconds settle, int status) {
    CheckPointsSuspended quiet(*this);
    screen_.write(pressAnyKey);
    endPrompt_ = EndPrompt::OnScreen;
    pause(settle);
    dropKeys();
    waitKey();
    giveBackAndEnd(status);
}

void Console::giveBackAndEnd(int status) {
    giveBack();
    endProgram(status);
}

}  // namespace clc
