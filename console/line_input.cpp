#include "console/line_input.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/key_press.h"

namespace clc {

namespace {

constexpr std::size_t maxLength = 255;
// Characters typed while more keys are already waiting are echoed together,
// at most this many at a time.
constexpr std::size_t batchCapacity = 16;
constexpr std::size_t tabWidth = 8;
constexpr std::string_view redoFromStart = "Redo from start";
constexpr std::string_view breakMark = "*Break*";
// Long enough that the key that stopped the program, still bouncing or held
// down, does not also answer the message.
constexpr std::chrono::milliseconds breakPause{250};

enum class Action {
    Type,
    Enter,
    Backspace,
    Delete,
    Left,
    Right,
    Home,
    End,
    WordLeft,
    WordRight,
    EraseToEnd,
    EraseLine,
    SwitchInsert,
    Tab,
    LineFeed,
    LabelRow,
    FunctionKey,
    Stop,
    Bell,
};

// What each control character does; every code from 32 up is typed.
constexpr std::array<Action, 32> controlActions = {
    Action::Type,          // 0: never delivered
    Action::Type,          // 1: Ctrl+A
    Action::WordLeft,      // 2: Ctrl+B
    Action::Stop,          // 3: Ctrl+C
    Action::Type,          // 4: Ctrl+D
    Action::EraseToEnd,    // 5: Ctrl+E
    Action::WordRight,     // 6: Ctrl+F
    Action::Bell,          // 7: Ctrl+G
    Action::Backspace,     // 8: Ctrl+H, Backspace
    Action::Tab,           // 9: Ctrl+I, Tab
    Action::LineFeed,      // 10: Ctrl+J, Ctrl+Enter
    Action::Home,          // 11: Ctrl+K
    Action::Bell,          // 12: Ctrl+L
    Action::Enter,         // 13: Ctrl+M, Enter
    Action::End,           // 14: Ctrl+N
    Action::Type,          // 15: Ctrl+O
    Action::Type,          // 16: Ctrl+P
    Action::Type,          // 17: Ctrl+Q
    Action::SwitchInsert,  // 18: Ctrl+R
    Action::Type,          // 19: Ctrl+S
    Action::LabelRow,      // 20: Ctrl+T
    Action::EraseLine,     // 21: Ctrl+U
    Action::Type,          // 22: Ctrl+V
    Action::Type,          // 23: Ctrl+W
    Action::Type,          // 24: Ctrl+X
    Action::Type,          // 25: Ctrl+Y
    Action::Type,          // 26: Ctrl+Z
    Action::EraseLine,     // 27: Esc
    Action::Right,         // 28: Ctrl+backslash
    Action::Left,          // 29: Ctrl+]
    Action::Bell,          // 30: Ctrl+^
    Action::Bell,          // 31: Ctrl+_
};

Action characterAction(int code) {
    if (code >= 0 && code < static_cast<int>(controlActions.size())) {
        return controlActions[static_cast<std::size_t>(code)];
    }
    return Action::Type;
}

Action extendedAction(int code) {
    switch (code) {
        case key::Break:
            return Action::Stop;
        case key::Home:
            return Action::Home;
        case key::Left:
            return Action::Left;
        case key::Right:
            return Action::Right;
        case key::End:
            return Action::End;
        case key::Insert:
            return Action::SwitchInsert;
        case key::Delete:
            return Action::Delete;
        case key::CtrlLeft:
            return Action::WordLeft;
        case key::CtrlRight:
            return Action::WordRight;
        case key::CtrlEnd:
            return Action::EraseToEnd;
        case key::F11:
        case key::F12:
            return Action::FunctionKey;
        default:
            if (code >= key::F1 && code < key::F1 + 10) return Action::FunctionKey;
            return Action::Bell;
    }
}

Action actionOf(KeyPress key) {
    return key.kind == KeyKind::Character ? characterAction(key.code) : extendedAction(key.code);
}

bool switchesInsertOff(Action action) {
    switch (action) {
        case Action::Enter:
        case Action::Left:
        case Action::Right:
        case Action::Home:
        case Action::End:
        case Action::WordLeft:
        case Action::WordRight:
        case Action::EraseToEnd:
        case Action::EraseLine:
        case Action::LineFeed:
        case Action::Stop:
            return true;
        default:
            return false;
    }
}

bool isWordCharacter(char character) {
    return (character >= '0' && character <= '9') || (character >= 'A' && character <= 'Z') ||
           (character >= 'a' && character <= 'z');
}

// One line being edited in place on the console, from the cell where the
// prompt left the cursor.
class LineEditor {
public:
    LineEditor(Console& console, const LineWatch& watch) : console_(console), watch_(watch) {
        // A prompt that ends in column 80 leaves the cursor past the row.
        if (console_.cursorPosition().column > TextScreen::columns) console_.writeLine({});
        const Console::Position start = console_.cursorPosition();
        startRow_ = start.row;
        startColumn_ = start.column;
        seenScrolls_ = console_.screen().scrollCount();
    }

    // Edits until Enter and gives the whole line, the line ended on the screen.
    std::string edit() {
        for (;;) {
            const bool keysWaiting = console_.keyWaiting();
            if (!keysWaiting) flushBatch();
            const KeyPress key = nextKey(keysWaiting);
            const Action action = actionOf(key);
            if (action == Action::Type) {
                if (batch_.size() == batchCapacity) flushBatch();
                batch_.push_back(static_cast<char>(key.code));
                show();
                continue;
            }
            flushBatch();
            if (switchesInsertOff(action)) insertMode_ = false;
            if (action == Action::Enter) {
                endLine();
                show();
                return line_;
            }
            act(action);
            show();
        }
    }

private:
    struct ScreenCell {
        int row;
        int column;
    };

    KeyPress nextKey(bool keysWaiting) {
        // The cursor shows only while the editor really waits; a key that is
        // already there is taken at once without flashing it.
        if (!keysWaiting) {
            console_.showCursor(insertMode_ ? CursorShape::LowerHalf : CursorShape::Block);
        }
        const KeyPress key = console_.waitKey();
        console_.restCursor();
        return key;
    }

    void act(Action action) {
        switch (action) {
            case Action::Backspace:
                if (line_.empty()) break;
                // At the start there is nothing before the cursor, so the
                // character under it goes instead.
                erase(cursor_ == 0 ? 0 : cursor_ - 1, 1);
                break;
            case Action::Delete:
                if (cursor_ < line_.size()) erase(cursor_, 1);
                break;
            case Action::Left:
                if (cursor_ > 0) moveTo(cursor_ - 1);
                break;
            case Action::Right:
                if (cursor_ < line_.size()) {
                    moveTo(cursor_ + 1);
                } else {
                    batch_.push_back(' ');
                }
                break;
            case Action::Home:
                moveTo(0);
                break;
            case Action::End:
                moveTo(line_.size());
                break;
            case Action::WordLeft:
                moveTo(previousWordStart());
                break;
            case Action::WordRight:
                moveTo(nextWordStart());
                break;
            case Action::EraseToEnd:
                erase(cursor_, line_.size() - cursor_);
                break;
            case Action::EraseLine:
                erase(0, line_.size());
                break;
            case Action::SwitchInsert:
                insertMode_ = !insertMode_;
                break;
            case Action::Tab:
                putIn(std::string(tabWidth - cursor_ % tabWidth, ' '));
                break;
            case Action::Stop:
                // stop() is [[noreturn]]: it ends the program, so nothing
                // runs on into the bell below.
                stop();
            case Action::Bell:
                console_.bell();
                break;
            // No function key has a text, and the label row is not shown.
            case Action::LineFeed:
            case Action::LabelRow:
            case Action::FunctionKey:
            case Action::Type:
            case Action::Enter:
                break;
        }
    }

    std::size_t nextWordStart() const {
        std::size_t index = cursor_;
        while (index < line_.size() && isWordCharacter(line_[index])) ++index;
        while (index < line_.size() && !isWordCharacter(line_[index])) ++index;
        return index;
    }

    std::size_t previousWordStart() const {
        std::size_t index = cursor_;
        while (index > 0 && !isWordCharacter(line_[index - 1])) --index;
        while (index > 0 && isWordCharacter(line_[index - 1])) --index;
        return index;
    }

    void show() const {
        if (watch_) watch_(LineState{line_, cursor_});
    }

    void flushBatch() {
        if (batch_.empty()) return;
        putIn(batch_);
        batch_.clear();
    }

    // Puts characters in at the cursor, all of them or, past the length
    // limit, none.
    void putIn(std::string_view text) {
        const std::size_t newLength = insertMode_ ? line_.size() + text.size()
                                                  : std::max(line_.size(), cursor_ + text.size());
        if (newLength > maxLength) {
            console_.bell();
            return;
        }
        const std::size_t oldLength = line_.size();
        const std::size_t from = cursor_;
        if (insertMode_) {
            line_.insert(cursor_, text);
        } else {
            line_.replace(cursor_, text.size(), text);
        }
        cursor_ += text.size();
        redraw(from, oldLength);
    }

    // Removes characters; the cursor goes to where they were.
    void erase(std::size_t from, std::size_t count) {
        const std::size_t oldLength = line_.size();
        line_.erase(from, count);
        cursor_ = from;
        redraw(from, oldLength);
    }

    void moveTo(std::size_t index) {
        cursor_ = index;
        placeCursorAt(cursor_);
    }

    // Writes the line again from a position on, blanks the cells that it no
    // longer covers up to its old end, and puts the cursor on its cell.
    void redraw(std::size_t from, std::size_t oldLength) {
        followScrolls();
        const std::size_t end = std::max(line_.size(), oldLength);
        // Cells that scrolled off the top cannot be drawn.
        while (from < end && cellOf(from).row < console_.screen().viewportTop()) ++from;
        if (from < end) {
            placeCursorAt(from);
            for (std::size_t index = from; index < end; ++index) {
                console_.putGlyph(
                    static_cast<std::uint8_t>(index < line_.size() ? line_[index] : ' '));
            }
        }
        placeCursorAt(cursor_);
    }

    // Puts the screen cursor on the cell of a line position. The cell after
    // a character in column 80 of the text area's last row is brought onto
    // the screen by scrolling, which carries the line up with it.
    void placeCursorAt(std::size_t index) {
        followScrolls();
        ScreenCell cell = cellOf(index);
        const int bottom = console_.screen().viewportBottom();
        if (cell.row > bottom && startRow_ <= bottom) {
            console_.placeCursor(bottom, 1);
            console_.writeLine({});
            followScrolls();
            cell = cellOf(index);
        }
        console_.placeCursor(cell.row, cell.column);
    }

    // The start cell moves up with every scroll of the text area.
    void followScrolls() {
        const std::uint64_t scrolls = console_.screen().scrollCount();
        startRow_ -= static_cast<int>(scrolls - seenScrolls_);
        seenScrolls_ = scrolls;
    }

    ScreenCell cellOf(std::size_t index) const {
        const int offset = startColumn_ - 1 + static_cast<int>(index);
        return {startRow_ + offset / TextScreen::columns, offset % TextScreen::columns + 1};
    }

    void endLine() {
        const Console::Position remembered = console_.cursorPosition();
        redraw(cursor_, line_.size());
        console_.hideCursor();
        console_.placeCursor(remembered.row, remembered.column);
        console_.writeLine({});
    }

    [[noreturn]] void stop() {
        const std::size_t from = cursor_;
        cursor_ = line_.size();
        redraw(from, line_.size());
        console_.hideCursor();
        console_.dropKeys();
        // Glyph by glyph, so that the mark stands directly after the line
        // even where it would not fit on the rest of the row.
        for (const char character : breakMark) {
            console_.putGlyph(static_cast<std::uint8_t>(character));
        }
        console_.writeLine({});
        console_.returnToSystem(breakPause, 0);
    }

    Console& console_;
    const LineWatch& watch_;
    std::string line_;
    std::size_t cursor_ = 0;
    bool insertMode_ = false;
    std::string batch_;
    int startRow_ = 1;
    int startColumn_ = 1;
    std::uint64_t seenScrolls_ = 0;
};

}  // namespace

std::string readLine(Console& console, std::string_view prompt, const LineWatch& watch) {
    console.checkPointNow();
    const Console::CheckPointsSuspended quiet(console);
    for (;;) {
        console.write(prompt);
        LineEditor editor(console, watch);
        const std::string line = editor.edit();
        std::string answer;
        if (readAnswer(line, answer)) return answer;
        console.writeLine({});
        console.writeLine(redoFromStart);
    }
}

}  // namespace clc
