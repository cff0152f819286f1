// What tells the user of a window too small for the display what it needs
// and how to go on: drawn on a picture of the screen, never in the screen
// itself, so that the program goes on from its own screen as soon as the
// window has room.
#pragma once

#include <string>
#include <vector>

#include "console/text_screen.h"
#include "console/window_size.h"

namespace clc {

// The notice's lines in `window`, whole: the first of its forms whose lines
// all fit the window's width and rows, from the sentence on one row
// ("This window is 80x24; CLC needs 80x25. Make it larger to go on.") to
// two short rows ("Window 20x3;", "CLC needs 80x25."). Every form names both
// sizes. A window too small for any of them gets the last that its rows
// hold, cut at its width.
std::vector<std::string> roomNoticeLines(WindowSize window, int rowsNeeded);

// Draws the notice on the last rows of the picture that the window shows,
// each of its lines from column 1 and the rest of those rows blank; the
// picture's cursor and colour stay as they were. Where the cursor's row is
// what the user must read (the cursor is shown, or `promptShown`: the prompt
// whose key ends the program stands there) and the notice or the window's
// end would hide it, the whole picture is moved up first, just far enough
// to show that row above the notice.
void drawRoomNotice(TextScreen& picture, WindowSize window, int rowsNeeded,
                    bool promptShown = false);

}  // namespace clc
