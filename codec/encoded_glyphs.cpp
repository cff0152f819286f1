#include "codec/encoded_glyphs.h"

#include <string>

#include "codec/ambiguous_width.h"
#include "codec/ascii_stand_ins.h"
#include "codec/code_page_437.h"

namespace clc {

EncodedGlyphs::EncodedGlyphs(GlyphEncoding encoding, AmbiguousWidth ambiguous)
    : encoding_(encoding), ambiguous_(ambiguous) {
    const bool wideAmbiguous = ambiguous == AmbiguousWidth::Wide;
    // Wider than the cell code, since an 8-bit counter would wrap before reaching 256.
    for (unsigned code = 0; code < glyphs_.size(); ++code) {
        const auto cell = static_cast<std::uint8_t>(code);
        char32_t character = unicodeOf(cell);
        // Cell content must never reach the terminal as a control character.
        if (character < 0x20 || (character >= 0x7F && character < 0xA0)) character = U'?';
        std::string bytes;
        if (encoding == GlyphEncoding::Utf8 && !(wideAmbiguous && isAmbiguousWidth(character))) {
            appendUtf8(bytes, character);
        } else if (const auto own = byteOfCharacter(encoding, character)) {
            bytes.push_back(static_cast<char>(*own));
        } else {
            bytes.push_back(asciiStandIn(cell));
        }
        Bytes& glyph = glyphs_[code];
        // Four bytes hold the longest UTF-8 form, so nothing is cut and length stays true.
        bytes.copy(glyph.bytes.data(), glyph.bytes.size());
        glyph.length = static_cast<std::uint8_t>(bytes.size());
    }
}

}  // namespace clc
