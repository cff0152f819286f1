// Code page 437, the character set of the screen cells: its glyphs in
// Unicode, the way back from a typed character, and the UTF-8 sent.
#include "codec/code_page_437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace clc {
namespace {

// Codes 0 and 32 both show as a blank, while 255 is the no-break space, a character of its own.
TEST(CodePage437, KnownGlyphs) {
    const struct {
        int code;
        char32_t glyph;
    } cases[] = {
        {0, U' '},   {1, U'☺'},   {13, U'♪'},  {31, U'▼'},  {32, U' '},
        {65, U'A'},  {126, U'~'}, {127, U'⌂'}, {128, U'Ç'}, {130, U'é'},
        {158, U'₧'}, {179, U'│'}, {186, U'║'}, {187, U'╗'}, {188, U'╝'},
        {196, U'─'}, {200, U'╚'}, {201, U'╔'}, {205, U'═'}, {218, U'┌'},
        {219, U'█'}, {225, U'ß'}, {250, U'·'}, {254, U'■'}, {255, U'\u00A0'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unicodeOf(static_cast<std::uint8_t>(c.code)), c.glyph) << c.code;
    }
}

// Starts at 1 because code 0 shares its blank with 32, and the way back can give only one of them:
// 32. The counter is an int, as an 8-bit one would wrap from 255 to 0 and never end the loop.
TEST(CodePage437, EveryCodeRoundTrips) {
    for (int code = 1; code <= 255; ++code) {
        EXPECT_EQ(codePage437Of(unicodeOf(static_cast<std::uint8_t>(code))), code) << code;
    }
}

// A character's number is not its code: U+0080 has none, though code 128 exists and is Ç, and the
// null character is not code 0.
TEST(CodePage437, CharactersWithoutACode) {
    EXPECT_EQ(codePage437Of(U'€'), std::nullopt);
    EXPECT_EQ(codePage437Of(U'\0'), std::nullopt);
    EXPECT_EQ(codePage437Of(U'\t'), std::nullopt);
    EXPECT_EQ(codePage437Of(U'\u0080'), std::nullopt);
    EXPECT_EQ(codePage437Of(U'\U0010FFFF'), std::nullopt);
}

TEST(CodePage437, Utf8Encoding) {
    const struct {
        char32_t character;
        std::string_view bytes;
    } cases[] = {
        {U'A', "A"},
        {U'é', "\xc3\xa9"},
        {U'■', "\xe2\x96\xa0"},
        {U'\U0001F600', "\xf0\x9f\x98\x80"},
        {U'\U0010FFFF', "\xf4\x8f\xbf\xbf"},
        {char32_t{0xD800}, "\xef\xbf\xbd"},  // a surrogate is replaced
    };
    for (const auto& c : cases) {
        // Text already there shows that the bytes are appended and do not replace it. The cases
        // cover lengths of one to four bytes.
        std::string out = "x";
        appendUtf8(out, c.character);
        EXPECT_EQ(out, "x" + std::string(c.bytes)) << static_cast<unsigned>(c.character);
    }
}

}  // namespace
}  // namespace clc
