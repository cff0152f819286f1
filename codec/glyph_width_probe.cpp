#include "codec/glyph_width_probe.h"

#include <string_view>

#include "codec/code_page_437.h"
#include "codec/escape_sequences.h"

namespace clc {

namespace {

constexpr int questionRow = 2;
// The middle dot, one of the glyphs of ambiguous width that the display
// shows most.
constexpr char32_t questionGlyph = U'\u00B7';
// Blanks over the glyph, as many as the cells it may take; an erase would be
// an erased row under the first frame's text.
constexpr std::string_view glyphErased = "  ";

}  // namespace

std::string glyphWidthQuestion() {
    std::string bytes(escape::csi);
    bytes += std::to_string(questionRow);
    bytes += escape::cursorPosition;
    appendUtf8(bytes, questionGlyph);
    bytes += escape::extendedCursorPositionRequest;
    bytes += escape::cursorPositionRequest;
    bytes += escape::carriageReturn;
    bytes += glyphErased;
    return bytes;
}

std::optional<AmbiguousWidth> glyphWidthOfAnswer(CursorPosition answer) {
    if (answer.row != questionRow) return std::nullopt;
    // Column 2 after a glyph of one cell, 3 after one of two.
    return answer.column > 2 ? AmbiguousWidth::Wide : AmbiguousWidth::Narrow;
}

}  // namespace clc
