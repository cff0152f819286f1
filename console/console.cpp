#include "console/console.h"

#include "console/program_exit.h"

namespace clc {

namespace {
constexpr std::string_view illegalCall = "Illegal function call";
constexpr std::string_view pressAnyKey = "Press any key to return to system";
constexpr int fatalStatus = 255;
// Long enough that a key still held down when the message appears does not
// answer it at once.
constexpr std::chrono::milliseconds fatalPause{400};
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
    if (!displayed) fatalError(illegalCall);
    // Not shown yet: the first screen goes out whole, with the display's
    // setup, when the program first reads or waits for a key.
}

void Console::closeConsole() {
    checkPointNow();
    screen_.clear();
    present();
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
    if (!device_.makeRoom(rows)) fatalError(illegalCall);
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
    if (open_) device_.present(screen_);
}

void Console::fatalError(std::string_view message) {
    // Nothing may interrupt the way out, least of all a trapped key whose
    // handler would draw over the message.
    CheckPointsSuspended quiet(*this);
    if (open_) {
        screen_.setCursorShape(CursorShape::Hidden);
        screen_.lineAdvance();
        soundBells(screen_.write(message));
        screen_.lineAdvance();
        screen_.lineAdvance();
        returnToSystem(fatalPause, fatalStatus);
    }
    device_.close();
    endProgram(fatalStatus);
}

void Console::returnToSystem(std::chrono::milliseconds settle, int status) {
    CheckPointsSuspended quiet(*this);
    screen_.write(pressAnyKey);
    pause(settle);
    dropKeys();
    waitKey();
    screen_.clear();
    present();
    device_.close();
    open_ = false;
    endProgram(status);
}

}  // namespace clc
