// The locale's character set as the back end speaks it: which set a locale
// names, the bytes that show each glyph, and the characters typed.
#include "codec/glyph_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "codec/code_page_437.h"
#include "codec/encoded_glyphs.h"
#include "codec/key_decoder.h"
#include "console/key_press.h"

namespace clc {
namespace {

constexpr GlyphEncoding allEncodings[] = {GlyphEncoding::Utf8, GlyphEncoding::Ascii,
                                          GlyphEncoding::Latin1, GlyphEncoding::Latin9};
constexpr GlyphEncoding singleByteEncodings[] = {GlyphEncoding::Ascii, GlyphEncoding::Latin1,
                                                 GlyphEncoding::Latin9};

const char* nameOf(GlyphEncoding encoding) {
    switch (encoding) {
        case GlyphEncoding::Utf8:
            return "UTF-8";
        case GlyphEncoding::Ascii:
            return "ASCII";
        case GlyphEncoding::Latin1:
            return "ISO-8859-1";
        case GlyphEncoding::Latin9:
            return "ISO-8859-15";
    }
    return "?";
}

TEST(GlyphEncodingCodeset, NamesAsLocalesGiveThem) {
    struct Case {
        std::string_view codeset;
        GlyphEncoding encoding;
    };
    const Case cases[] = {
        {"UTF-8", GlyphEncoding::Utf8},
        {"utf8", GlyphEncoding::Utf8},
        {"UTF_8", GlyphEncoding::Utf8},
        {"ISO-8859-1", GlyphEncoding::Latin1},
        {"iso88591", GlyphEncoding::Latin1},
        {"ISO-8859-15", GlyphEncoding::Latin9},
        {"ISO8859-15", GlyphEncoding::Latin9},
        // glibc's name for the set of the C and POSIX locales.
        {"ANSI_X3.4-1968", GlyphEncoding::Ascii},
        {"ASCII", GlyphEncoding::Ascii},
        // Sets this program does not speak get what every terminal shows.
        {"ISO-8859-2", GlyphEncoding::Ascii},
        {"ISO-8859-150", GlyphEncoding::Ascii},
        {"KOI8-R", GlyphEncoding::Ascii},
        {"UTF-16", GlyphEncoding::Ascii},
        {"", GlyphEncoding::Ascii},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(glyphEncodingForCodeset(c.codeset), c.encoding) << c.codeset;
    }
}

TEST(GlyphEncodingCodeset, IsTheNamePartOfALocale) {
    struct Case {
        std::string_view locale;
        std::string_view codeset;
    };
    const Case cases[] = {
        {"en_US.UTF-8", "UTF-8"},
        {"de_DE.ISO-8859-15@euro", "ISO-8859-15"},
        {"C.utf8", "utf8"},
        {"sr_RS@latin", ""},
        {"C", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(codesetOfLocaleName(c.locale), c.codeset) << c.locale;
    }
}

// The glyphs the program draws, and a few that show how each set differs.
TEST(EncodedGlyphs, EachEncodingShowsTheGlyphsItCan) {
    struct Case {
        std::uint8_t code;
        std::string_view utf8, ascii, latin1, latin9;
    };
    const Case cases[] = {
        {'A', "A", "A", "A", "A"},
        {254, "\u25A0", "*", "*", "*"},        // ■ the square bullet
        {205, "\u2550", "=", "=", "="},        // ═
        {196, "\u2500", "-", "-", "-"},        // ─
        {186, "\u2551", "|", "|", "|"},        // ║
        {179, "\u2502", "|", "|", "|"},        // │
        {201, "\u2554", "+", "+", "+"},        // ╔
        {187, "\u2557", "+", "+", "+"},        // ╗
        {200, "\u255A", "+", "+", "+"},        // ╚
        {188, "\u255D", "+", "+", "+"},        // ╝
        {197, "\u253C", "+", "+", "+"},        // ┼
        {219, "\u2588", "#", "#", "#"},        // █
        {250, "\u00B7", ".", "\xB7", "\xB7"},  // · the contact numbers' dot
        {249, "\u2219", ".", ".", "."},        // ∙
        {130, "\u00E9", "e", "\xE9", "\xE9"},  // é
        {171, "\u00BD", "/", "\xBD", "/"},     // ½, which ISO-8859-15 gave to œ
        {172, "\u00BC", "/", "\xBC", "/"},     // ¼, which ISO-8859-15 gave to Œ
        {248, "\u00B0", "o", "\xB0", "\xB0"},  // °
        {127, "\u2302", "^", "^", "^"},        // ⌂
        {3, "\u2665", "*", "*", "*"},          // ♥
    };
    const EncodedGlyphs utf8(GlyphEncoding::Utf8);
    const EncodedGlyphs ascii(GlyphEncoding::Ascii);
    const EncodedGlyphs latin1(GlyphEncoding::Latin1);
    const EncodedGlyphs latin9(GlyphEncoding::Latin9);
    for (const Case& c : cases) {
        EXPECT_EQ(utf8.of(c.code), c.utf8) << int(c.code);
        EXPECT_EQ(ascii.of(c.code), c.ascii) << int(c.code);
        EXPECT_EQ(latin1.of(c.code), c.latin1) << int(c.code);
        EXPECT_EQ(latin9.of(c.code), c.latin9) << int(c.code);
    }
}

// One byte per cell keeps the layout whatever the terminal makes of it, and
// no byte may be taken for a control.
TEST(EncodedGlyphs, SingleByteEncodingsSendOnePrintableByteForEveryCode) {
    for (const GlyphEncoding encoding : singleByteEncodings) {
        const EncodedGlyphs glyphs(encoding);
        for (unsigned code = 0; code < 256; ++code) {
            const std::string_view bytes = glyphs.of(static_cast<std::uint8_t>(code));
            ASSERT_EQ(bytes.size(), 1u) << nameOf(encoding) << " code " << code;
            const auto byte = static_cast<unsigned char>(bytes[0]);
            const bool printable =
                (byte >= 0x20 && byte < 0x7F) || (encoding != GlyphEncoding::Ascii && byte >= 0xA0);
            EXPECT_TRUE(printable) << nameOf(encoding) << " code " << code << " sends " << +byte;
        }
    }
}

TEST(EncodedGlyphs, Utf8SendsEveryGlyphAsItself) {
    const EncodedGlyphs glyphs(GlyphEncoding::Utf8);
    for (unsigned code = 1; code < 255; ++code) {
        std::string wanted;
        appendUtf8(wanted, unicodeOf(static_cast<std::uint8_t>(code)));
        EXPECT_EQ(glyphs.of(static_cast<std::uint8_t>(code)), wanted) << "code " << code;
    }
}

// A byte above 127 in a single-byte set is that set's own character: it must
// be the very glyph of the cell, never some other character of the set.
TEST(EncodedGlyphs, OwnCharactersOfASetAreTheGlyphItself) {
    for (const GlyphEncoding encoding : singleByteEncodings) {
        const EncodedGlyphs glyphs(encoding);
        for (unsigned code = 1; code < 256; ++code) {
            const auto byte =
                static_cast<std::uint8_t>(glyphs.of(static_cast<std::uint8_t>(code))[0]);
            if (byte < 0x80) continue;
            EXPECT_EQ(characterOfByte(encoding, byte), unicodeOf(static_cast<std::uint8_t>(code)))
                << nameOf(encoding) << " code " << code;
        }
    }
}

TEST(GlyphEncodingBytes, HighBytesAreTheCharactersOfTheSet) {
    struct Case {
        GlyphEncoding encoding;
        std::uint8_t byte;
        std::optional<char32_t> character;
    };
    const Case cases[] = {
        {GlyphEncoding::Latin1, 0xE9, U'é'},
        {GlyphEncoding::Latin9, 0xE9, U'é'},
        {GlyphEncoding::Latin1, 0xA4, U'¤'},
        // The eight bytes ISO-8859-15 gives to other characters.
        {GlyphEncoding::Latin9, 0xA4, U'€'},
        {GlyphEncoding::Latin9, 0xA6, U'Š'},
        {GlyphEncoding::Latin9, 0xA8, U'š'},
        {GlyphEncoding::Latin9, 0xB4, U'Ž'},
        {GlyphEncoding::Latin9, 0xB8, U'ž'},
        {GlyphEncoding::Latin9, 0xBC, U'Œ'},
        {GlyphEncoding::Latin9, 0xBD, U'œ'},
        {GlyphEncoding::Latin9, 0xBE, U'Ÿ'},
        {GlyphEncoding::Latin1, 0xBD, U'½'},
        {GlyphEncoding::Latin1, 0xBC, U'¼'},
        {GlyphEncoding::Latin1, 0xA0, U'\u00A0'},
        {GlyphEncoding::Latin1, 0xFF, U'ÿ'},
        // The C1 controls are no characters.
        {GlyphEncoding::Latin1, 0x85, std::nullopt},
        {GlyphEncoding::Latin9, 0x9F, std::nullopt},
        // Neither is anything above 127 in ASCII, nor any byte as UTF-8 reads it.
        {GlyphEncoding::Ascii, 0xE9, std::nullopt},
        {GlyphEncoding::Utf8, 0xE9, std::nullopt},
        {GlyphEncoding::Ascii, 'a', U'a'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(characterOfByte(c.encoding, c.byte), c.character)
            << nameOf(c.encoding) << " byte " << +c.byte;
        if (c.character && c.encoding != GlyphEncoding::Utf8) {
            EXPECT_EQ(byteOfCharacter(c.encoding, *c.character), c.byte) << nameOf(c.encoding);
        }
    }
    EXPECT_EQ(byteOfCharacter(GlyphEncoding::Latin9, U'¤'), std::nullopt);
    EXPECT_EQ(byteOfCharacter(GlyphEncoding::Latin1, U'€'), std::nullopt);
    EXPECT_EQ(byteOfCharacter(GlyphEncoding::Ascii, U'é'), std::nullopt);
}

std::vector<KeyPress> decode(GlyphEncoding encoding, std::string_view bytes) {
    KeyDecoder decoder;
    decoder.setEncoding(encoding);
    std::vector<KeyPress> keys;
    decoder.feed(bytes, keys);
    decoder.timeout(keys);
    return keys;
}

std::vector<KeyPress> characters(std::initializer_list<int> codes) {
    std::vector<KeyPress> keys;
    for (const int code : codes) keys.push_back(KeyPress::character(code));
    return keys;
}

// What a user types in each locale: the locale's character, as code page
// 437 has it, or nothing.
TEST(KeyDecoderEncoding, TypedCharactersAreTheLocalesOwn) {
    struct Case {
        const char* what;
        GlyphEncoding encoding;
        std::string_view bytes;
        std::vector<KeyPress> keys;
    };
    const Case cases[] = {
        {"é in UTF-8", GlyphEncoding::Utf8, "\xC3\xA9", characters({130})},
        {"é in ISO-8859-1", GlyphEncoding::Latin1, "\xE9", characters({130})},
        {"é in ISO-8859-15", GlyphEncoding::Latin9, "\xE9", characters({130})},
        {"é's byte in ASCII", GlyphEncoding::Ascii, "\xE9", {}},
        {"ß in ISO-8859-1", GlyphEncoding::Latin1, "\xDF", characters({225})},
        {"· in ISO-8859-1", GlyphEncoding::Latin1, "\xB7", characters({250})},
        {"½ in ISO-8859-1", GlyphEncoding::Latin1, "\xBD", characters({171})},
        {"œ in ISO-8859-15, not in code page 437", GlyphEncoding::Latin9, "\xBD", {}},
        {"¼ in ISO-8859-1", GlyphEncoding::Latin1, "\xBC", characters({172})},
        {"Œ in ISO-8859-15, not in code page 437", GlyphEncoding::Latin9, "\xBC", {}},
        {"€ in ISO-8859-15, not in code page 437", GlyphEncoding::Latin9, "\xA4", {}},
        {"¤ in ISO-8859-1, not in code page 437", GlyphEncoding::Latin1, "\xA4", {}},
        {"a C1 control in ISO-8859-1", GlyphEncoding::Latin1, "\x85", {}},
        // The bytes of UTF-8 are two characters in ISO-8859-1: Ã and ©,
        // neither in code page 437.
        {"UTF-8 é in ISO-8859-1", GlyphEncoding::Latin1, "\xC3\xA9", {}},
        // Every byte is a character of its own: none waits for another.
        {"ÿ then a in ISO-8859-1", GlyphEncoding::Latin1,
         "\xFF"
         "a",
         characters({152, 'a'})},
        {"a byte above 127 in ASCII, then a", GlyphEncoding::Ascii,
         "\xC3"
         "a",
         characters({'a'})},
        {"Alt+é in ISO-8859-1: Esc, then é", GlyphEncoding::Latin1, "\x1b\xE9",
         characters({27, 130})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.encoding, c.bytes), c.keys) << c.what;
    }
}

TEST(KeyDecoderEncoding, KeySequencesAreTheSameInEveryEncoding) {
    for (const GlyphEncoding encoding : allEncodings) {
        EXPECT_EQ(decode(encoding, "\x1bOPx\x1b[1;5D"),
                  (std::vector<KeyPress>{KeyPress::extended(key::F1), KeyPress::character('x'),
                                         KeyPress::extended(key::CtrlLeft)}))
            << nameOf(encoding);
    }
}

// A single-byte character is whole as it comes: nothing of it waits for a
// pause, so a key after it is never held back.
TEST(KeyDecoderEncoding, SingleByteCharactersNeverWait) {
    for (const GlyphEncoding encoding : singleByteEncodings) {
        KeyDecoder decoder;
        decoder.setEncoding(encoding);
        std::vector<KeyPress> keys;
        decoder.feed("\xE9", keys);
        EXPECT_FALSE(decoder.pending()) << nameOf(encoding);
    }
}

}  // namespace
}  // namespace clc
