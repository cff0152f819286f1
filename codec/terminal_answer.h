// What a terminal answers to the questions the program asks it. Answers come
// among the bytes of the keys typed, and the key decoder keeps them apart:
// an answer is never a key press.
#pragma once

#include <optional>
#include <variant>

namespace clc {

// Where the terminal says its cursor is: CPR (CSI row ; column R), the
// answer to DSR 6, or DECXCPR (CSI ? row ; column [; page] R), the answer to
// DSR ? 6. Rows and columns count from 1.
struct CursorPosition {
    int row = 0;
    int column = 0;
    friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

// DECRQSS's answer for DECSCUSR (DCS 1 $ r Ps SP q ST): the cursor style the
// terminal has, as DECSCUSR's parameter; none where the terminal does not
// know the question (DCS 0 $ r ST).
struct CursorStyleAnswer {
    std::optional<int> style;
    friend bool operator==(const CursorStyleAnswer&, const CursorStyleAnswer&) = default;
};

// The primary device attributes (DA1, CSI ? Ps ; ... c). Every terminal
// answers DA1, and answers in the order it was asked: asked last, its
// answer says that no other answer is on its way.
struct DeviceAttributes {
    friend bool operator==(const DeviceAttributes&, const DeviceAttributes&) = default;
};

using TerminalAnswer = std::variant<CursorPosition, CursorStyleAnswer, DeviceAttributes>;

}  // namespace clc
