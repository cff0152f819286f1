// The bytes that show each glyph of code page 437 on a terminal of a given
// encoding, worked out once when the encoding is known, so that drawing a
// cell is one look-up.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "codec/glyph_encoding.h"

namespace clc {

// How wide the terminal draws the characters whose East Asian Width is
// ambiguous (ambiguous_width.h): one cell, or two, as terminals set up for
// CJK text do. Only UTF-8 can send them; the single-byte sets' glyphs are one
// cell each.
enum class AmbiguousWidth : std::uint8_t { Narrow, Wide };

class EncodedGlyphs {
public:
    // UTF-8: every glyph as its Unicode character, but where the terminal
    // draws the ambiguous ones wide, those as their ASCII stand-ins, so that
    // every glyph keeps its one cell. ISO-8859-1 and -15: the set's own
    // character where it has the glyph, else the ASCII stand-in. ASCII: the
    // stand-in. Whatever the encoding, no glyph goes out as a control
    // character, and in the single-byte encodings every glyph is one byte.
    explicit EncodedGlyphs(GlyphEncoding encoding = GlyphEncoding::Utf8,
                           AmbiguousWidth ambiguous = AmbiguousWidth::Narrow);

    GlyphEncoding encoding() const { return encoding_; }
    AmbiguousWidth ambiguousWidth() const { return ambiguous_; }
    std::string_view of(std::uint8_t code) const {
        const Bytes& glyph = glyphs_[code];
        return {glyph.bytes.data(), glyph.length};
    }

private:
    struct Bytes {
        std::array<char, 4> bytes{};
        std::uint8_t length = 0;
    };
    GlyphEncoding encoding_;
    AmbiguousWidth ambiguous_;
    std::array<Bytes, 256> glyphs_{};
};

}  // namespace clc
