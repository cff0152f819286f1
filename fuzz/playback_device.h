// What the fuzz targets that run the console share: a device that plays key
// presses back in the batches the input chose, and the rules every state of
// the screen model keeps.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "console/console_device.h"
#include "console/text_screen.h"
#include "fuzz/fuzz_check.h"

namespace clc::fuzz {

// The presses ran out: a real user would be thinking; the run ends here.
struct InputEnded {};

// The screen's size, cursor and colour: cheap enough for every key.
inline void checkCursor(const TextScreen& screen) {
    require(screen.rows() == 25 || screen.rows() == 43, "the screen has 25 or 43 rows");
    require(screen.cursorRow() >= 1 && screen.cursorRow() <= screen.rows(),
            "the cursor is on a row of the screen");
    require(screen.cursorColumn() >= 1 && screen.cursorColumn() <= TextScreen::columns + 1,
            "the cursor is on a column of the screen or just past the row");
    require(screen.foreground() >= 0 && screen.foreground() <= 15, "the colour is 0..15");
}

// All of it, every cell too.
inline void checkScreen(const TextScreen& screen) {
    checkCursor(screen);
    for (int row = 1; row <= screen.rows(); ++row) {
        for (int column = 1; column <= TextScreen::columns; ++column) {
            const Cell& cell = screen.cell(row, column);
            require(cell.foreground <= 15, "every cell's colour is 0..15");
            const bool blank = cell.code == ' ' || cell.code == 0 || cell.code == 255;
            require(!blank || cell.foreground == 0, "a blank cell keeps no colour");
        }
    }
}

class PlaybackDevice : public ConsoleDevice {
public:
    // Two bytes an event: bit 0 of the first says extended key or character,
    // bit 1 that the event comes together with the one before (so that the
    // program finds it already waiting), and the second is the code. A
    // character 0 is left out: a terminal gives Ctrl+@ as an extended key.
    // Bit 2 makes the event a resize instead: the second byte picks the
    // window's size (resizeOf); resizes before the first press give the
    // window the program starts in.
    void addPresses(const std::uint8_t* data, std::size_t size) {
        for (std::size_t at = 0; at + 1 < size; at += 2) {
            const bool extended = (data[at] & 1) != 0;
            const bool together = (data[at] & 2) != 0;
            const bool resize = (data[at] & 4) != 0;
            const int code = data[at + 1];
            if (resize && batches_.empty()) {
                window_ = resizeOf(code);
                continue;
            }
            if (!together || batches_.empty()) batches_.emplace_back();
            if (resize) {
                batches_.back().window = resizeOf(code);
                continue;
            }
            if (!extended && code == 0) continue;
            batches_.back().keys.push_back(extended ? KeyPress::extended(code)
                                                    : KeyPress::character(code));
        }
    }

    // Whether the window ever lacked the room that the program asked for: the
    // only way to its fatal error's status.
    bool refusedRoom() const { return refusedRoom_; }

    bool open() override { return askForRoom(TextScreen::normalRows); }
    bool askForRoom(int rows) override {
        const bool room = hasRoom(window_, rows);
        refusedRoom_ |= !room;
        return room;
    }
    std::optional<WindowSize> windowSize() const override { return window_; }
    void present(const TextScreen& screen) override { checkCursor(screen); }
    void bell() override {}
    void takeKeys(std::vector<KeyPress>& into) override {
        into.insert(into.end(), available_.begin(), available_.end());
        available_.clear();
    }
    void waitForInput() override {
        if (!available_.empty()) return;
        if (batches_.empty()) throw InputEnded{};
        available_ = std::move(batches_.front().keys);
        if (batches_.front().window) window_ = batches_.front().window;
        batches_.pop_front();
    }
    void pause(std::chrono::milliseconds) override {}
    void close() override {}

private:
    struct Batch {
        std::vector<KeyPress> keys;
        std::optional<WindowSize> window;
    };
    // 1 to 50 rows by 40 to 140 columns: both sides of 25 and 43 rows and of
    // 80 columns.
    static WindowSize resizeOf(int code) { return {1 + code % 50, 40 + 20 * (code / 50)}; }

    std::deque<Batch> batches_;
    std::vector<KeyPress> available_;
    // Unknown, as for output that is no terminal, unless a resize says.
    std::optional<WindowSize> window_;
    bool refusedRoom_ = false;
};

}  // namespace clc::fuzz
