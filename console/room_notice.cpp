/*
 * Words the message that a window is too small and draws it over the bottom rows that the window
 * shows of a screen picture. The text is chosen first, since its number of rows decides where the
 * notice starts and how far the picture must move up to keep the cursor's row in view. The picture
 * is changed in place.
 */
#include "console/room_notice.h"

#include <algorithm>
#include <array>

namespace clc {

namespace {

// Bright white: the notice is no part of the program's own screens and must
// stand out from any of them.
constexpr int noticeColour = 15;

std::string sizeText(int columns, int rows) {
    return std::to_string(columns) + "x" + std::to_string(rows);
}

// The ways of saying it, from the friendliest to the shortest, each in one
// or two rows; the first that fits is shown.
std::array<std::vector<std::string>, 4> noticeForms(const std::string& window,
                                                    const std::string& needed) {
    // For a 60x20 window and 80x25 needed, the first form has 63 characters and fails; the second,
    // 38 and 24 on two rows, is taken.
    return {{
        {"This window is " + window + "; CLC needs " + needed + ". Make it larger to go on."},
        {"This window is " + window + "; CLC needs " + needed + ".", "Make it larger to go on."},
        {"Window " + window + "; CLC needs " + needed + "."},
        {"Window " + window + ";", "CLC needs " + needed + "."},
    }};
}

bool heldWhole(const std::vector<std::string>& lines, WindowSize window) {
    return static_cast<int>(lines.size()) <= window.rows &&
           std::all_of(lines.begin(), lines.end(), [&](const std::string& line) {
               return static_cast<int>(line.size()) <= window.columns;
           });
}

}  // namespace

std::vector<std::string> roomNoticeLines(WindowSize window, int rowsNeeded) {
    const std::string windowSize = sizeText(window.columns, window.rows);
    const std::string needed = sizeText(TextScreen::columns, rowsNeeded);
    // The shortest form that the window's rows hold, should none fit whole.
    std::vector<std::string> held;
    for (std::vector<std::string>& lines : noticeForms(windowSize, needed)) {
        if (heldWhole(lines, window)) return lines;
        // Later forms replace earlier ones: two rows or more end with the last form, one row with
        // the third. Counting no rows as one keeps the result from being empty.
        if (static_cast<int>(lines.size()) <= std::max(window.rows, 1)) held = std::move(lines);
    }
    for (std::string& line : held) {
        // A negative width must become 0 before the cast, which would turn it into a huge length.
        line.resize(std::min(line.size(), static_cast<std::size_t>(std::max(window.columns, 0))));
    }
    return held;
}

void drawRoomNotice(TextScreen& picture, WindowSize window, int rowsNeeded, bool promptShown) {
    const std::vector<std::string> lines = roomNoticeLines(window, rowsNeeded);
    const int lastRow = std::clamp(window.rows, 1, picture.rows());
    const int firstRow = std::max(1, lastRow + 1 - static_cast<int>(lines.size()));
    const bool cursorRead = promptShown || picture.cursorShape() != CursorShape::Hidden;
    // With the notice on rows 19 and 20 and the cursor on row 25, the shift is 25 - 18 = 7 rows.
    if (cursorRead && firstRow > 1 && picture.cursorRow() >= firstRow) {
        picture.moveRowsUp(picture.cursorRow() - (firstRow - 1));
    }

    const int cursorRow = picture.cursorRow();
    const int cursorColumn = picture.cursorColumn();
    const int foreground = picture.foreground();
    picture.setColours(noticeColour);
    for (int row = firstRow; row <= lastRow; ++row) {
        const std::string& line = lines[static_cast<std::size_t>(row - firstRow)];
        picture.placeCursor(row, 1);
        // Written to the full width, so that nothing of the old row shows beside a short line.
        for (int column = 1; column <= TextScreen::columns; ++column) {
            const auto at = static_cast<std::size_t>(column - 1);
            picture.putGlyph(at < line.size() ? static_cast<std::uint8_t>(line[at])
                                              : std::uint8_t{' '});
        }
    }
    picture.setColours(foreground);
    picture.placeCursor(cursorRow, cursorColumn);
}

}  // namespace clc
