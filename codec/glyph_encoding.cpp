#include "codec/glyph_encoding.h"

#include <array>
#include <string>

namespace clc {

namespace {

// ISO-8859-15 is ISO-8859-1 with these eight bytes given to other
// characters (the euro sign, and letters of French, Finnish and Estonian).
struct Replaced {
    std::uint8_t byte;
    char32_t character;
};
constexpr std::array<Replaced, 8> latin9Replacements = {{
    {0xA4, U'€'},
    {0xA6, U'Š'},
    {0xA8, U'š'},
    {0xB4, U'Ž'},
    {0xB8, U'ž'},
    {0xBC, U'Œ'},
    {0xBD, U'œ'},
    {0xBE, U'Ÿ'},
}};

// The characters both ISO-8859 sets share with Unicode's first 256 start at
// the no-break space; below it lie the C1 controls.
constexpr std::uint8_t firstHighCharacter = 0xA0;

// Upper case, with '-' and '_' left out: "utf8", "UTF-8" and "UTF_8" are one name.
std::string normalised(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (c == '-' || c == '_') continue;
        out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return out;
}

}  // namespace

GlyphEncoding glyphEncodingForCodeset(std::string_view codeset) {
    const std::string name = normalised(codeset);
    if (name == "UTF8") return GlyphEncoding::Utf8;
    if (name == "ISO88591" || name == "LATIN1") return GlyphEncoding::Latin1;
    if (name == "ISO885915" || name == "LATIN9") return GlyphEncoding::Latin9;
    return GlyphEncoding::Ascii;
}

std::string_view codesetOfLocaleName(std::string_view locale) {
    const std::size_t dot = locale.find('.');
    if (dot == std::string_view::npos) return {};
    const std::string_view rest = locale.substr(dot + 1);
    return rest.substr(0, rest.find('@'));
}

std::optional<char32_t> characterOfByte(GlyphEncoding encoding, std::uint8_t byte) {
    if (byte < 0x80) return byte;
    if (encoding != GlyphEncoding::Latin1 && encoding != GlyphEncoding::Latin9) return std::nullopt;
    if (byte < firstHighCharacter) return std::nullopt;
    if (encoding == GlyphEncoding::Latin9) {
        for (const Replaced& replaced : latin9Replacements) {
            if (replaced.byte == byte) return replaced.character;
        }
    }
    return byte;
}

std::optional<std::uint8_t> byteOfCharacter(GlyphEncoding encoding, char32_t character) {
    if (character < 0x80) return static_cast<std::uint8_t>(character);
    // The inverse of characterOfByte, so the two can never disagree; it is
    // asked once per glyph when the renderer learns the encoding.
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        if (characterOfByte(encoding, static_cast<std::uint8_t>(byte)) == character) {
            return static_cast<std::uint8_t>(byte);
        }
    }
    return std::nullopt;
}

}  // namespace clc
