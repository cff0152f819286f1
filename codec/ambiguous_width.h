// Which characters a terminal may draw one cell wide or two: those whose
// East Asian Width is "ambiguous", which terminals set up for CJK text draw
// wide and all others narrow.
#pragma once

namespace clc {

// True for the characters of Unicode's East Asian Width "A" (Unicode 14)
// from U+00A0 to U+26FF, the range that every glyph of code page 437 lies
// in; false for every character outside it.
bool isAmbiguousWidth(char32_t character);

}  // namespace clc
