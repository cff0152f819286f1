// The line editor fed any key presses over a device that plays them back.
// The input: a byte for the rows (bit 0: 43 instead of 25), a byte for the
// row and one for the column where the prompt starts, then the presses, two
// bytes each (PlaybackDevice::addPresses).
//
// Rules, after every key the editor takes and at every present: the line
// holds at most 255 characters and no byte 0, the cursor's index lies within
// the line (at most its length), and the screen model is sound (its size,
// its cursor on the grid or just past a row's end, its colour 0..15); after
// every line, every cell's colour is 0..15 and blanks keep none.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/line_input.h"
#include "console/program_exit.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/playback_device.h"

namespace {

using namespace clc;
using clc::fuzz::checkCursor;
using clc::fuzz::checkScreen;
using clc::fuzz::InputEnded;
using clc::fuzz::PlaybackDevice;
using clc::fuzz::require;

constexpr std::size_t maxLineLength = 255;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const int rows = (data[0] & 1) != 0 ? 43 : 25;
    const int row = 1 + data[1] % (rows - 1);
    const int column = 1 + data[2] % TextScreen::columns;

    PlaybackDevice device;
    device.addPresses(data + 3, size - 3);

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
        require(exit.status == 0 || (exit.status == 255 && device.refusedRoom()),
                "a stop in the line ends with status 0, a key that declines to make room "
                "for the display with 255");
    }
    checkScreen(console.screen());
    return 0;
}
