#include "codec/code_page_437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace clc {

namespace {

// The glyph of every code. 0 and 255 show as blanks (255 is the no-break
// space); 1..31 and 127 are the graphic forms of the PC's display, not the
// control characters of the same numbers.
constexpr std::array<char32_t, 256> glyphs = {
    // 0..15
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    // 16..31
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    // 32..47
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    // 48..63
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    // 64..79
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    // 80..95
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    // 96..111
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    // 112..127
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    // 128..143
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    // 144..159
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    // 160..175
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    // 176..191
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    // 192..207
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    // 208..223
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    // 224..239
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    // 240..255
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■',
    U'\u00A0'};

struct GlyphCode {
    char32_t glyph;
    std::uint8_t code;
};

// The glyphs in order, for the reverse lookup. Code 0 is left out: its blank
// is the space, which belongs to code 32, and no typed character is code 0.
constexpr std::array<GlyphCode, 255> byGlyph = [] {
    std::array<GlyphCode, 255> table{};
    for (std::size_t code = 1; code < glyphs.size(); ++code) {
        table[code - 1] = {glyphs[code], static_cast<std::uint8_t>(code)};
    }
    std::sort(table.begin(), table.end(),
              [](const GlyphCode& a, const GlyphCode& b) { return a.glyph < b.glyph; });
    return table;
}();

static_assert(std::adjacent_find(byGlyph.begin(), byGlyph.end(),
                                 [](const GlyphCode& a, const GlyphCode& b) {
                                     return a.glyph == b.glyph;
                                 }) == byGlyph.end(),
              "every code has a glyph of its own");

}  // namespace

char32_t unicodeOf(std::uint8_t code) {
    return glyphs[code];
}

std::optional<std::uint8_t> codePage437Of(char32_t character) {
    auto found = std::lower_bound(
        byGlyph.begin(), byGlyph.end(), character,
        [](const GlyphCode& entry, char32_t wanted) { return entry.glyph < wanted; });
    if (found == byGlyph.end() || found->glyph != character) return std::nullopt;
    return found->code;
}

void appendUtf8(std::string& out, char32_t character) {
    // A surrogate or a value past U+10FFFF has no encoding; it shows as the
    // replacement character rather than as bytes a terminal would misread.
    if ((character >= 0xD800 && character <= 0xDFFF) || character > 0x10FFFF) {
        character = 0xFFFD;
    }
    auto put = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (character < 0x80) {
        put(character);
    } else if (character < 0x800) {
        put(0xC0 | (character >> 6));
        put(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        put(0xE0 | (character >> 12));
        put(0x80 | ((character >> 6) & 0x3F));
        put(0x80 | (character & 0x3F));
    } else {
        put(0xF0 | (character >> 18));
        put(0x80 | ((character >> 12) & 0x3F));
        put(0x80 | ((character >> 6) & 0x3F));
        put(0x80 | (character & 0x3F));
    }
}

}  // namespace clc
