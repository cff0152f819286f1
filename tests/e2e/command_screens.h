// The screens the function-key commands draw, as the user should see them:
// the help over the banner, the letter jump's question and the page it
// leads to, and the closing screen on its 43-row display.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tests/e2e/expected_screen.h"

namespace clc::e2e {

// The banner, the table of the four function keys and its syntax key, and
// the footer prompt; 25 by 80.
ExpectedScreen helpScreen();
// The letter jump's question on a blank frame, on row questionRow.
inline constexpr int questionRow = 12;
inline constexpr std::string_view jumpQuestion = "Enter a letter to jump to";
// The first cell of the typed line, after the question and its ':'.
inline constexpr int lineColumn = 27;
ExpectedScreen questionScreen();
// The question with `line` typed after it, in the answer's colour.
ExpectedScreen questionWithLine(std::string_view line);
// The frame as a jump leaves it: entries from `first` on rows 5 onward, as
// many as the first page after a frame holds or as the catalogue has left.
ExpectedScreen jumpPage(std::size_t first);
// The line the wait for room shows on the window's last row: the window's
// size and the rows the display needs.
std::string roomNotice(int columns, int rows, int rowsNeeded);
// How it opens, whatever the sizes: where it is shown at all.
inline constexpr std::string_view roomNoticeOpening = "This window is ";
// The row it stands on in a window of `rows`: the window's last, the
// screen's in a taller one.
int roomNoticeRow(int rows);
// The release notes, the boards and their numbers, and the framed thank-you;
// 43 by 80, so a smaller terminal never shows it.
ExpectedScreen closingScreen();

}  // namespace clc::e2e
