// The character set the terminal speaks, as the user's locale names it, and
// what a byte means in each of the single-byte sets. The screen's cells hold
// code page 437; this says how its glyphs can reach the terminal and how the
// terminal's bytes come back as characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace clc {

enum class GlyphEncoding : std::uint8_t {
    Utf8,    // every glyph as itself
    Ascii,   // 7-bit only: every glyph beyond it as a printable stand-in
    Latin1,  // ISO-8859-1: its own characters, stand-ins for the rest
    Latin9,  // ISO-8859-15: likewise
};

// The encoding for a locale's character set name (what nl_langinfo(CODESET)
// gives, "UTF-8", "ISO-8859-15", ..., in any case and with or without the
// dashes). A set this program does not speak, or none, is taken as ASCII,
// which every terminal shows.
GlyphEncoding glyphEncodingForCodeset(std::string_view codeset);

// The locale's name for the character set (the part between '.' and '@' of
// a value such as "de_DE.ISO-8859-15@euro"), for a locale the system does not
// have; empty if the name says none.
std::string_view codesetOfLocaleName(std::string_view locale);

// What a byte of 128 or more is in a single-byte encoding: the Unicode
// character, if the set has one there (ASCII has none; the C1 controls of
// 128..159 are no characters). Bytes below 128 are ASCII in every encoding.
std::optional<char32_t> characterOfByte(GlyphEncoding encoding, std::uint8_t byte);

// The byte of a character in a single-byte encoding, if the set has it.
std::optional<std::uint8_t> byteOfCharacter(GlyphEncoding encoding, char32_t character);

}  // namespace clc
