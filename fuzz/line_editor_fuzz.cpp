// The line editor fed any key presses over a device that plays them back.
// The input: a byte for the rows (bit 0: 43 instead of 25), a byte for the
// row and one for the column where the prompt starts, then two bytes per
// press: bit 0 of the first says extended key or character, bit 1 that the
// press comes together with the one before (so the editor finds it already
// waiting), and the second is the code.
//
// Rules, after every key the editor takes and at every present: the line
// holds at most 255 characters and no byte 0, the cursor's index lies within
// the line (at most its length), and the screen model is sound (its size,
// its cursor on the grid or just past a row's end, its colour 0..15); after
// every line, every cell's colour is 0..15 and blanks keep none.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/console_device.h"
#include "console/line_input.h"
#include "console/program_exit.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace clc;
using clc::fuzz::require;

constexpr std::size_t maxLineLength = 255;

// The presses ran out: a real user would be thinking; the run ends here.
struct InputEnded {};

// The screen's size, cursor and colour: cheap enough for every key.
void checkCursor(const TextScreen& screen) {
    require(screen.rows() == 25 || screen.rows() == 43, "the screen has 25 or 43 rows");
    require(screen.cursorRow() >= 1 && screen.cursorRow() <= screen.rows(),
            "the cursor is on a row of the screen");
    require(screen.cursorColumn() >= 1 && screen.cursorColumn() <= TextScreen::columns + 1,
            "the cursor is on a column of the screen or just past the row");
    require(screen.foreground() >= 0 && screen.foreground() <= 15, "the colour is 0..15");
}

// All of it, every cell too: after each line.
void checkScreen(const TextScreen& screen) {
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

// Plays the presses back in the batches the input chose.
class PlaybackDevice : public ConsoleDevice {
public:
    std::deque<std::vector<KeyPress>> batches;

    bool open() override { return true; }
    bool makeRoom(int) override { return true; }
    void present(const TextScreen& screen) override { checkCursor(screen); }
    void bell() override {}
    void takeKeys(std::vector<KeyPress>& into) override {
        into.insert(into.end(), available_.begin(), available_.end());
        available_.clear();
    }
    void waitForInput() override {
        if (!available_.empty()) return;
        if (batches.empty()) throw InputEnded{};
        available_ = std::move(batches.front());
        batches.pop_front();
    }
    void pause(std::chrono::milliseconds) override {}
    void close() override {}

private:
    std::vector<KeyPress> available_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const int rows = (data[0] & 1) != 0 ? 43 : 25;
    const int row = 1 + data[1] % (rows - 1);
    const int column = 1 + data[2] % TextScreen::columns;

    PlaybackDevice device;
    for (std::size_t at = 3; at + 1 < size; at += 2) {
        const bool extended = (data[at] & 1) != 0;
        const bool together = (data[at] & 2) != 0;
        const int code = data[at + 1];
        // A terminal never gives character 0: Ctrl+@ comes as an extended key.
        if (!extended && code == 0) continue;
        const KeyPress press = extended ? KeyPress::extended(code) : KeyPress::character(code);
        if (together && !device.batches.empty()) {
            device.batches.back().push_back(press);
        } else {
            device.batches.push_back({press});
        }
    }

    Console console(device);
    const LineWatch watch = [&console](const LineState& state) {
        require(state.line.size() <= maxLineLength, "the line holds at most 255 characters");
        require(state.line.find('\0') == std::string_view::npos, "the line holds no byte 0");
        require(state.cursor <= state.line.size(), "the cursor's index lies within the line");
        checkCursor(console.screen());
    };
    try {
        console.openConsole();
        console.setRows(rows);
        console.moveCursor(row, column);
        for (;;) {
            const std::string answer = readLine(console, ":", watch);
            require(answer.size() <= maxLineLength, "the answer is part of the line");
            checkScreen(console.screen());
        }
    } catch (const InputEnded&) {
    } catch (const ProgramExit& exit) {
        require(exit.status == 0, "a stop in the line ends with status 0");
    }
    checkScreen(console.screen());
    return 0;
}
