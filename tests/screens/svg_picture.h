// A terminal's screen drawn as an SVG picture: each cell's character in its
// colour from the 16 of the PC text palette, on the screen's background, with
// the cursor where it stands if it is shown. The same screen gives the same
// text byte for byte, so a committed picture can be compared with a new one.
#pragma once

#include <string>
#include <string_view>

#include "tests/support/virtual_terminal.h"

namespace clc::screens {

// A cell's size in the picture, in pixels.
inline constexpr int cellWidth = 10;
inline constexpr int cellHeight = 20;

// "#RRGGBB" of a PC palette index, 0 to 15.
std::string_view rgbOfPcColour(int colour);

// Throws std::runtime_error for a cell in a colour outside the 16.
std::string svgPicture(const testing::VirtualTerminal& terminal, std::string_view title);

}  // namespace clc::screens
