// A terminal's mode as the back end's tests compare it: the one the user had
// given back whole, and the raw one the display reads keys in.
#pragma once

#include <termios.h>

#include <cstring>

namespace clc::testing {

// The flags and control characters alike.
inline bool sameMode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           a.c_cflag == b.c_cflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// No line editing, no echo, no signals from keys.
inline bool isRaw(const termios& mode) {
    return (mode.c_lflag & (ICANON | ECHO | ISIG)) == 0;
}

}  // namespace clc::testing
