// F2, and the end of the list: release notes, contact lines and a framed
// thank-you on the 43-row display; one more key ends the program.
#pragma once

#include <array>
#include <string_view>

namespace clc {

class Lister;

// The boards' numbers, ddd·ddd·dddd with the code page 437 middle dot. They
// lie in the range set aside for fiction, so no real subscriber answers.
inline constexpr std::array<std::string_view, 3> contactNumbers = {
    "212\xFA"
    "555\xFA"
    "0142",
    "313\xFA"
    "555\xFA"
    "0167",
    "503\xFA"
    "555\xFA"
    "0119"};

[[noreturn]] void closingScreen(Lister& lister);
// Registers the closing screen as the command of F2.
void registerClosingScreen(Lister& lister);

}  // namespace clc
