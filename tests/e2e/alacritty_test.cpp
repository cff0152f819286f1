// The line editor's cursor in alacritty with a light theme, on an X server
// of the test's own, drawn by Mesa's software renderer. alacritty draws a
// block cursor in the colours of the cell under it, not in the cursor's own
// colour, where that cell's foreground and background are too alike: over a
// blank that an erase left in the terminal's default foreground (dark in a
// light theme) on the screen's black, the cursor was black on black, with
// or without a cursor colour of alacritty's own. alacritty gives no text
// back, so the window is read as a picture: the pixels of the cursor's
// cell against those of a blank cell of the same row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/command_screens.h"
#include "tests/e2e/x_terminal_checks.h"

namespace clc::e2e {
namespace {

// Tall enough for the closing screen: alacritty cannot grow its window.
constexpr int rows = 43;
constexpr int columns = 80;
// After the question's ':' and one typed letter.
constexpr int cursorColumn = lineColumn + 1;
constexpr int blankColumn = 60;

using Alacritty = OnXServer<Emulator::Alacritty>;

struct Theme {
    const char* name;
    std::vector<std::string> options;
};

void PrintTo(const Theme& theme, std::ostream* out) {
    *out << theme.name;
}

const std::vector<std::string> lightTheme = {"colors.primary.background='#ffffff'",
                                             "colors.primary.foreground='#000000'"};

std::vector<std::string> with(std::vector<std::string> options,
                              const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

// The colour most of the cell's pixels have.
std::uint32_t mainColour(const std::vector<std::uint32_t>& pixels) {
    std::map<std::uint32_t, int> counts;
    for (const std::uint32_t pixel : pixels) ++counts[pixel];
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// How many pixels of the cell at (row, column) differ from the main colour
// of a blank cell of the same row, the screen's black as the terminal
// draws it; nothing if no picture came.
std::optional<int> pixelsApart(const XTerminal& terminal, int row, int column) {
    const auto picture = terminal.picture();
    if (!picture) return std::nullopt;
    const std::uint32_t background =
        mainColour(picture->cellPixels(rows, columns, row, blankColumn));
    const auto cell = picture->cellPixels(rows, columns, row, column);
    return static_cast<int>(std::count_if(
        cell.begin(), cell.end(), [&](std::uint32_t pixel) { return pixel != background; }));
}

// Whether the cell comes to show at least `least` pixels apart from the
// background; says how many it last had if it never does.
::testing::AssertionResult seenEventually(const XTerminal& terminal, int row, int column,
                                          int least) {
    std::optional<int> last;
    pollUntil(
        [&] {
            last = pixelsApart(terminal, row, column);
            return last && *last >= least;
        },
        10s);
    if (last && *last >= least) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the cell at row " << row << ", column " << column << " has "
           << (last ? std::to_string(*last) : std::string("no picture, so no"))
           << " pixels apart from the background, want " << least;
}

class AlacrittyLightTheme : public Alacritty, public ::testing::WithParamInterface<Theme> {};

TEST_P(AlacrittyLightTheme, TheEditorsCursorShowsOverTheBlankAfterTheTypedLetter) {
    XTerminalOptions options;
    options.emulator = Emulator::Alacritty;
    options.rows = rows;
    options.resources = GetParam().options;
    XTerminal alacritty(server(), options);
    ASSERT_EQ(alacritty.failure(), "");
    const auto picture = alacritty.picture();
    ASSERT_TRUE(picture) << "no picture of the window (import)";

    ASSERT_TRUE(pressed(alacritty, {"F4"}));
    ASSERT_TRUE(pressed(alacritty, {"m"}));
    // The letter, and the block cursor after it over most of its cell.
    const int cellPixels = (picture->width / columns) * (picture->height / rows);
    EXPECT_TRUE(seenEventually(alacritty, questionRow, lineColumn, 1));
    EXPECT_TRUE(seenEventually(alacritty, questionRow, cursorColumn, cellPixels / 2));
    // Insert mode's cursor, a line along the cell's foot.
    ASSERT_TRUE(pressed(alacritty, {"Insert"}));
    EXPECT_TRUE(seenEventually(alacritty, questionRow, cursorColumn, picture->width / columns));

    ASSERT_TRUE(pressed(alacritty, {"Return"}));
    ASSERT_TRUE(pressed(alacritty, {"F2"}));
    EXPECT_EQ(pressUntilExit(alacritty, "space"), 0);
}

INSTANTIATE_TEST_SUITE_P(Themes, AlacrittyLightTheme,
                         ::testing::Values(Theme{"White", lightTheme},
                                           Theme{"WhiteWithItsOwnCursorColour",
                                                 with(lightTheme,
                                                      {"colors.cursor.cursor='#0000ff'"})}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace clc::e2e
