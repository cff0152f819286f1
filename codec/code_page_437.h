// Code page 437, the character set of the screen cells, and its published
// mapping to Unicode (with the graphic forms of the codes below 32 and 127).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace clc {

char32_t unicodeOf(std::uint8_t code);
// The code whose glyph is this character, if code page 437 has it.
std::optional<std::uint8_t> codePage437Of(char32_t character);
void appendUtf8(std::string& out, char32_t character);

}  // namespace clc
