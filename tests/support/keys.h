// Key presses as the console takes them in, written the short way in tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/key_press.h"

namespace clc::testing {

constexpr KeyPress ch(int code) {
    return KeyPress::character(code);
}
constexpr KeyPress ext(int code) {
    return KeyPress::extended(code);
}
inline constexpr KeyPress space = ch(' ');
inline constexpr KeyPress enter = ch(13);
// F1..F10 by number, unmodified and with Shift, Ctrl or Alt held.
constexpr KeyPress fKey(int n) {
    return ext(key::F1 + n - 1);
}
constexpr KeyPress shiftFKey(int n) {
    return ext(key::ShiftF1 + n - 1);
}
constexpr KeyPress ctrlFKey(int n) {
    return ext(key::CtrlF1 + n - 1);
}
constexpr KeyPress altFKey(int n) {
    return ext(key::AltF1 + n - 1);
}

// One character key per byte of the text.
inline std::vector<KeyPress> typed(std::string_view text) {
    std::vector<KeyPress> keys;
    for (const char character : text) keys.push_back(ch(static_cast<unsigned char>(character)));
    return keys;
}

// "C13 E72": readable in a failure message, and equal exactly when the keys are.
inline std::string describe(const std::vector<KeyPress>& keys) {
    std::string text;
    for (const KeyPress& k : keys) {
        if (!text.empty()) text += ' ';
        text += (k.kind == KeyKind::Character ? 'C' : 'E') + std::to_string(k.code);
    }
    return text;
}

}  // namespace clc::testing
