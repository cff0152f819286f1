// How the program learns whether the terminal draws the glyphs of ambiguous
// width one cell wide or two: it writes one such glyph at the start of a row
// and asks for the cursor's position; the column of the answer says how far
// the glyph moved the cursor.
#pragma once

#include <optional>
#include <string>

#include "codec/encoded_glyphs.h"
#include "codec/terminal_answer.h"

namespace clc {

// The bytes of the question, in UTF-8: the cursor to column 1 of row 2 (a
// plain report for row 1 would read as F3 with modifiers once no answer is
// awaited), the middle dot, the question in both its forms (DECXCPR first,
// whose answer no key can be taken for, then DSR 6 for the terminals that
// know only that), and the glyph erased again, so that nothing of the
// question stays on a screen the first frame does not draw over.
std::string glyphWidthQuestion();

// The width the answer says; nothing if the report answers no such question
// (it is for another row).
std::optional<AmbiguousWidth> glyphWidthOfAnswer(CursorPosition answer);

}  // namespace clc
