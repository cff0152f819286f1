// Every key sequence the decoder names, in every modifier form its encoding
// has. The expected codes are the PC keyboard's, written out here key by key;
// the modifier parameter is xterm's m = 1 + (Shift 1 | Alt 2 | Ctrl 4 | Meta 8),
// and with several held Alt (or Meta) wins over Ctrl and Ctrl over Shift.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "codec/key_decoder.h"
#include "tests/support/keys.h"

namespace clc {
namespace {

// A key's PC codes alone and with Shift, Ctrl or Alt.
struct PcKey {
    int plain, shift, ctrl, alt;
};

constexpr PcKey up{72, 72, 141, 152};
constexpr PcKey down{80, 80, 145, 160};
constexpr PcKey right{77, 77, 116, 157};
constexpr PcKey left{75, 75, 115, 155};
constexpr PcKey home{71, 71, 119, 151};
constexpr PcKey end{79, 79, 117, 159};
constexpr PcKey pgUp{73, 73, 132, 153};
constexpr PcKey pgDn{81, 81, 118, 161};
constexpr PcKey insert{82, 82, 146, 162};
constexpr PcKey del{83, 83, 147, 163};
constexpr PcKey centre{76, 76, 143, 76};  // keypad 5 without Num Lock
constexpr PcKey backTab{15, 15, 148, 165};
constexpr PcKey f[13] = {{},
                         {59, 84, 94, 104},
                         {60, 85, 95, 105},
                         {61, 86, 96, 106},
                         {62, 87, 97, 107},
                         {63, 88, 98, 108},
                         {64, 89, 99, 109},
                         {65, 90, 100, 110},
                         {66, 91, 101, 111},
                         {67, 92, 102, 112},
                         {68, 93, 103, 113},
                         {133, 135, 137, 139},
                         {134, 136, 138, 140}};

// The modifiers held, as letters: S Shift, C Ctrl, A Alt, M Meta.
struct Held {
    int parameter;
    std::string_view held;
};

// xterm's modifier parameters; 0 and 1 are no modifier, and the bits above
// Meta (lock keys) count for nothing.
constexpr Held parameters[] = {
    {0, ""},     {1, ""},     {2, "S"},     {3, "A"},   {4, "SA"},  {5, "C"},    {6, "SC"},
    {7, "AC"},   {8, "SAC"},  {9, "M"},     {10, "SM"}, {11, "AM"}, {12, "SAM"}, {13, "CM"},
    {14, "SCM"}, {15, "ACM"}, {16, "SACM"}, {17, ""},   {18, "S"},  {21, "C"},
};

int codeWith(const PcKey& key, std::string_view held) {
    const auto has = [held](char c) { return held.find(c) != std::string_view::npos; };
    if (has('A') || has('M')) return key.alt;
    if (has('C')) return key.ctrl;
    if (has('S')) return key.shift;
    return key.plain;
}

std::string join(std::string_view a, std::string_view b) {
    return std::string(a) + std::string(b);
}

std::string printable(std::string_view bytes) {
    std::string text;
    for (char c : bytes) text += c == '\x1b' ? std::string("ESC ") : std::string(1, c);
    return text;
}

// What the bytes give with the pause after them, as "C13 E72 ...".
std::string decoded(std::string_view bytes) {
    KeyDecoder decoder;
    std::vector<KeyPress> keys;
    decoder.feed(bytes, keys);
    decoder.timeout(keys);
    return testing::describe(keys);
}

std::string extended(int code) {
    return "E" + std::to_string(code);
}
const std::string unknownKey = extended(255);

// The key and, with ESC before it, the key with Alt.
void expectKey(const std::string& bytes, const PcKey& key, std::string_view held) {
    SCOPED_TRACE(printable(bytes));
    EXPECT_EQ(decoded(bytes), extended(codeWith(key, held)));
    EXPECT_EQ(decoded("\x1b" + bytes), extended(key.alt)) << "with ESC before it";
}

// xterm's CSI forms: CSI final, CSI m final, CSI 1;m final, CSI ;m final.
const struct {
    std::string_view final;
    PcKey key;
} csiKeys[] = {
    {"A", up},     {"B", down},   {"C", right},   {"D", left}, {"H", home}, {"F", end},
    {"E", centre}, {"G", centre}, {"Z", backTab}, {"P", f[1]}, {"Q", f[2]}, {"S", f[4]},
};

TEST(KeyDecoderModifiers, CsiFinalsTakeTheModifierAloneOrAfterOne) {
    for (const auto& row : csiKeys) {
        expectKey(join("\x1b[", row.final), row.key, "");
        for (const Held& m : parameters) {
            const std::string number = std::to_string(m.parameter);
            expectKey("\x1b[" + number + std::string(row.final), row.key, m.held);
            expectKey("\x1b[1;" + number + std::string(row.final), row.key, m.held);
            expectKey("\x1b[;" + number + std::string(row.final), row.key, m.held);
        }
        for (std::string_view misfit : {"2;5", "1;5;1", "?1", "1:5", ">1"}) {
            SCOPED_TRACE(misfit);
            EXPECT_EQ(decoded("\x1b[" + join(misfit, row.final)), unknownKey);
        }
    }
}

// F3 shares CSI R with the cursor position report: only row 1 with a
// modifier is the key.
TEST(KeyDecoderModifiers, CsiRIsF3OnlyWithoutParametersOrOnRowOneWithAModifier) {
    expectKey("\x1b[R", f[3], "");
    for (const Held& m : parameters) {
        if (m.parameter < 2) continue;
        expectKey("\x1b[1;" + std::to_string(m.parameter) + "R", f[3], m.held);
    }
    for (std::string_view report : {"1;1", "1;0", "12;40", "5", "2;5", "?3;7;1"}) {
        SCOPED_TRACE(report);
        EXPECT_EQ(decoded(join("\x1b[", report) + "R"), "");
    }
}

// rxvt's Shift with a cursor key, CSI a..d, takes no parameter.
TEST(KeyDecoderModifiers, RxvtShiftedArrowsTakeNoParameter) {
    const struct {
        std::string_view final;
        PcKey key;
    } rows[] = {{"a", up}, {"b", down}, {"c", right}, {"d", left}};
    for (const auto& row : rows) {
        expectKey(join("\x1b[", row.final), row.key, "S");
        for (std::string_view misfit : {"1", "1;5", "?"}) {
            EXPECT_EQ(decoded("\x1b[" + join(misfit, row.final)), unknownKey) << misfit;
        }
    }
}

// SS3 final, SS3 m final and SS3 ...;m final; rxvt's SS3 a..d hold Ctrl.
TEST(KeyDecoderModifiers, Ss3FinalsTakeTheirLastParameterAsTheModifier) {
    const struct {
        std::string_view final;
        PcKey key;
        std::string_view implied;
    } rows[] = {
        {"A", up, ""},   {"B", down, ""},   {"C", right, ""}, {"D", left, ""},   {"H", home, ""},
        {"F", end, ""},  {"E", centre, ""}, {"P", f[1], ""},  {"Q", f[2], ""},   {"R", f[3], ""},
        {"S", f[4], ""}, {"a", up, "C"},    {"b", down, "C"}, {"c", right, "C"}, {"d", left, "C"},
    };
    for (const auto& row : rows) {
        expectKey(join("\x1bO", row.final), row.key, row.implied);
        for (const Held& m : parameters) {
            const std::string number = std::to_string(m.parameter);
            const std::string held = join(m.held, row.implied);
            expectKey("\x1bO" + number + std::string(row.final), row.key, held);
            expectKey("\x1bO1;" + number + std::string(row.final), row.key, held);
            expectKey("\x1bO7;2;" + number + std::string(row.final), row.key, held);
        }
        for (std::string_view misfit : {"?1", "1:5", ">"}) {
            EXPECT_EQ(decoded("\x1bO" + join(misfit, row.final)), unknownKey) << misfit;
        }
    }
}

// The keypad's application forms are the characters on the keys, whatever
// parameters come with them.
TEST(KeyDecoderModifiers, KeypadFinalsAreTheCharactersOnTheKeys) {
    const struct {
        char final;
        char character;
    } rows[] = {
        {'M', '\r'}, {'I', '\t'}, {'X', '='}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'},
        {'n', '.'},  {'o', '/'},  {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'},
        {'u', '5'},  {'v', '6'},  {'w', '7'}, {'x', '8'}, {'y', '9'},
    };
    for (const auto& row : rows) {
        const std::string expected =
            "C" + std::to_string(static_cast<unsigned char>(row.character));
        for (std::string_view parameter : {"", "5", "1;3"}) {
            SCOPED_TRACE(join(parameter, std::string(1, row.final)));
            EXPECT_EQ(decoded("\x1bO" + join(parameter, std::string(1, row.final))), expected);
        }
        EXPECT_EQ(decoded("\x1bO?" + std::string(1, row.final)), unknownKey);
    }
}

// CSI n ~ with an optional modifier; rxvt's CSI n $, n ^, n @ hold Shift,
// Ctrl, Ctrl+Shift and take none. 25..34 (F13..F20) are Shift+F3..F10.
TEST(KeyDecoderModifiers, NumberedKeysTakeAModifierOrRxvtsFinal) {
    const struct {
        int number;
        PcKey key;
        std::string_view implied;
    } rows[] = {
        {1, home, ""},   {2, insert, ""}, {3, del, ""},     {4, end, ""},    {5, pgUp, ""},
        {6, pgDn, ""},   {7, home, ""},   {8, end, ""},     {11, f[1], ""},  {12, f[2], ""},
        {13, f[3], ""},  {14, f[4], ""},  {15, f[5], ""},   {17, f[6], ""},  {18, f[7], ""},
        {19, f[8], ""},  {20, f[9], ""},  {21, f[10], ""},  {23, f[11], ""}, {24, f[12], ""},
        {25, f[3], "S"}, {26, f[4], "S"}, {28, f[5], "S"},  {29, f[6], "S"}, {31, f[7], "S"},
        {32, f[8], "S"}, {33, f[9], "S"}, {34, f[10], "S"},
    };
    for (const auto& row : rows) {
        const std::string n = std::to_string(row.number);
        expectKey("\x1b[" + n + "~", row.key, row.implied);
        for (const Held& m : parameters) {
            expectKey("\x1b[" + n + ";" + std::to_string(m.parameter) + "~", row.key,
                      join(m.held, row.implied));
        }
        expectKey("\x1b[" + n + "$", row.key, join("S", row.implied));
        expectKey("\x1b[" + n + "^", row.key, join("C", row.implied));
        expectKey("\x1b[" + n + "@", row.key, join("CS", row.implied));
        for (std::string_view misfit : {";5;1~", ";5$", ";5^", ";2@", ":5~"}) {
            EXPECT_EQ(decoded("\x1b[" + n + std::string(misfit)), unknownKey) << n << misfit;
        }
    }
    for (int none : {0, 9, 10, 16, 22, 27, 30, 35, 99}) {
        EXPECT_EQ(decoded("\x1b[" + std::to_string(none) + "~"), unknownKey) << none;
        EXPECT_EQ(decoded("\x1b[" + std::to_string(none) + "^"), unknownKey) << none;
    }
}

// The Linux console's F1..F5, CSI [ A..E, take no modifier.
TEST(KeyDecoderModifiers, LinuxFunctionKeysAreCsiBracketLetters) {
    const struct {
        std::string_view final;
        PcKey key;
    } rows[] = {{"A", f[1]}, {"B", f[2]}, {"C", f[3]}, {"D", f[4]}, {"E", f[5]}};
    for (const auto& row : rows) expectKey(join("\x1b[[", row.final), row.key, "");
    EXPECT_EQ(decoded("\x1b[[F"), unknownKey);
}

}  // namespace
}  // namespace clc
