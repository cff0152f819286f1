// One key press as the program sees it: a character of code page 437, or an
// extended key in the PC keyboard convention (the scan code that comes with
// character code 0).
#pragma once

#include <cstdint>

namespace clc {

enum class KeyKind : std::uint8_t { Character, Extended };

struct KeyPress {
    KeyKind kind = KeyKind::Character;
    int code = 0;  // Character: 1..255; Extended: the extended code (Break is 0)

    static constexpr KeyPress character(int code) { return {KeyKind::Character, code}; }
    static constexpr KeyPress extended(int code) { return {KeyKind::Extended, code}; }

    constexpr bool isCharacter(int c) const { return kind == KeyKind::Character && code == c; }
    constexpr bool isExtended(int c) const { return kind == KeyKind::Extended && code == c; }
    friend constexpr bool operator==(const KeyPress&, const KeyPress&) = default;
};

// Extended codes the program names.
namespace key {
inline constexpr int Break = 0;  // Ctrl+Break
inline constexpr int F1 = 59;    // F1..F10 are 59..68
inline constexpr int F11 = 133;
inline constexpr int F12 = 134;
inline constexpr int ShiftF1 = 84;  // Shift+F1..F10: 84..93
inline constexpr int CtrlF1 = 94;   // Ctrl+F1..F10: 94..103
inline constexpr int AltF1 = 104;   // Alt+F1..F10: 104..113
inline constexpr int ShiftF11 = 135, ShiftF12 = 136;
inline constexpr int CtrlF11 = 137, CtrlF12 = 138;
inline constexpr int AltF11 = 139, AltF12 = 140;
inline constexpr int Home = 71;
inline constexpr int Up = 72;
inline constexpr int PgUp = 73;
inline constexpr int Left = 75;
inline constexpr int Right = 77;
inline constexpr int End = 79;
inline constexpr int Down = 80;
inline constexpr int PgDn = 81;
inline constexpr int Insert = 82;
inline constexpr int Delete = 83;
inline constexpr int CtrlLeft = 115;
inline constexpr int CtrlRight = 116;
inline constexpr int CtrlEnd = 117;
inline constexpr int CtrlPgDn = 118;
inline constexpr int CtrlHome = 119;
inline constexpr int CtrlPgUp = 132;
inline constexpr int ShiftTab = 15;
inline constexpr int CtrlUp = 141, CtrlDown = 145, CtrlInsert = 146, CtrlDelete = 147;
inline constexpr int AltHome = 151, AltUp = 152, AltPgUp = 153, AltLeft = 155, AltRight = 157,
                     AltEnd = 159, AltDown = 160, AltPgDn = 161, AltInsert = 162, AltDelete = 163;
inline constexpr int CtrlAt = 3;     // Ctrl+@ (Ctrl+2, Ctrl+Space): character code 0
inline constexpr int Unknown = 255;  // a key sequence this program cannot name
}  // namespace key

// The function-key number 1..4 of F1..F4 pressed with any of Shift, Ctrl or
// Alt, or 0 for every other key.
constexpr int functionKeyNumber(KeyPress k) {
    if (k.kind != KeyKind::Extended) return 0;
    for (int base : {key::F1, key::ShiftF1, key::CtrlF1, key::AltF1}) {
        if (k.code >= base && k.code < base + 4) return k.code - base + 1;
    }
    return 0;
}

}  // namespace clc
