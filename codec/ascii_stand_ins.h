// One printable ASCII character for every glyph of code page 437, for a
// terminal that shows nothing beyond ASCII: one byte per cell, so the layout
// stays exact, and each chosen to keep the picture.
#pragma once

#include <cstdint>

namespace clc {

// The stand-in of the glyph of `code`: the glyph itself for printable ASCII,
// a space for the blanks (0 and the no-break space 255).
char asciiStandIn(std::uint8_t code);

}  // namespace clc
