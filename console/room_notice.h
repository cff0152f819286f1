// The line that tells the user of a window too small for the display what
// it needs and how to go on: drawn on a picture of the screen, never in the
// screen itself, so that the program goes on from its own screen as soon as
// the window has room.
#pragma once

#include <string>

#include "console/text_screen.h"
#include "console/window_size.h"

namespace clc {

// "This window is 80x24; CLC needs 80x25. Make it larger to go on."
std::string roomNoticeText(WindowSize window, int rowsNeeded);

// The row the notice takes on a picture shown in `window`: the last row of
// the picture that the window shows, or the one above it where the cursor
// is shown on that row (the line editor's answer stays in sight).
int roomNoticeRow(const TextScreen& picture, WindowSize window);

// Draws the notice over that row, cut to the window's width, the rest of
// the row blank; the picture's cursor and colour stay as they were.
void drawRoomNotice(TextScreen& picture, WindowSize window, int rowsNeeded);

}  // namespace clc
