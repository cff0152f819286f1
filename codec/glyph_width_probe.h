// How the program learns whether the terminal draws the glyphs of ambiguous
// width one cell wide or two: it writes one such glyph at the start of a row
// and asks for the cursor's position (DSR 6); the column of the answer says
// how far the glyph moved the cursor.
#pragma once

#include <optional>
#include <string>

#include "codec/encoded_glyphs.h"
#include "codec/key_decoder.h"

namespace clc {

// The bytes of the question, in UTF-8: the cursor to column 1 of row 2 (a
// report for row 1 would read as F3 with modifiers), the middle dot, DSR 6.
// They leave a glyph for the next frame to draw over.
std::string glyphWidthQuestion();

// The width the answer says; nothing if the report answers no such question
// (it is for another row).
std::optional<AmbiguousWidth> glyphWidthOfAnswer(KeyDecoder::CursorPosition answer);

}  // namespace clc
