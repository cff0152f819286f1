/*
 * Words the notice for a window that is too small, picks its row and paints it into the picture.
 * The row is chosen before the drawing moves the cursor, because the choice depends on where the
 * cursor stands.
 */
#include "console/room_notice.h"

#include <algorithm>

namespace clc {

namespace {

// Bright white: the notice is no part of the program's own screens and must
// stand out from any of them.
constexpr int noticeColour = 15;

std::string sizeText(int columns, int rows) {
    return std::to_string(columns) + "x" + std::to_string(rows);
}

}  // namespace

std::string roomNoticeText(WindowSize window, int rowsNeeded) {
    return "This window is " + sizeText(window.columns, window.rows) + "; CLC needs " +
           sizeText(TextScreen::columns, rowsNeeded) + ". Make it larger to go on.";
}

int roomNoticeRow(const TextScreen& picture, WindowSize window) {
    // A 24-row window on a 25-row picture gives 24; a height of 0 gives row 1.
    const int last = std::clamp(window.rows, 1, picture.rows());
    const bool cursorThere =
        picture.cursorShape() != CursorShape::Hidden && picture.cursorRow() == last;
    // With only one row in sight there is none above it, so the notice covers the cursor's row.
    return cursorThere && last > 1 ? last - 1 : last;
}

void drawRoomNotice(TextScreen& picture, WindowSize window, int rowsNeeded) {
    const std::string text = roomNoticeText(window, rowsNeeded);
    const int width = std::clamp(window.columns, 0, TextScreen::columns);
    const int row = roomNoticeRow(picture, window);
    const int cursorRow = picture.cursorRow();
    const int cursorColumn = picture.cursorColumn();
    const int foreground = picture.foreground();

    picture.setColours(noticeColour);
    picture.placeCursor(row, 1);
    // Runs past the window's width to the picture's last column, so nothing of the old row stays
    // beside the text.
    for (int column = 1; column <= TextScreen::columns; ++column) {
        const auto at = static_cast<std::size_t>(column - 1);
        const bool inText = column <= width && at < text.size();
        picture.putGlyph(inText ? static_cast<std::uint8_t>(text[at]) : std::uint8_t{' '});
    }
    picture.setColours(foreground);
    picture.placeCursor(cursorRow, cursorColumn);
}

}  // namespace clc
