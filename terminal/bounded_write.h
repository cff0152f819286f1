// A write that cannot be held up by a terminal that does not drain: what
// the terminal takes within a time budget goes out, the rest is given up.
// Used for the bytes that give the terminal back, on the program's way out
// and from the crash handler, so it calls only async-signal-safe functions.
#pragma once

#include <cstddef>

namespace clc {

// How long the bytes that give the terminal back may wait for room, in all:
// a terminal that drains at all takes them at once, and a stalled one holds
// the program's end no longer than a blink.
inline constexpr int giveBackWaitMs = 300;

// Writes `bytes` to `fd`, waiting for room at most `budgetMs` milliseconds
// in all, and gives the number of bytes written. The descriptor's open file
// description, which it shares with the shell, is non-blocking only for the
// while: afterwards its O_NONBLOCK is `leaveNonBlocking` (what the shell had
// there) and its other status flags are as they were.
std::size_t writeWithin(int fd, const char* bytes, std::size_t length, int budgetMs,
                        bool leaveNonBlocking);

// Whether the open file description of `fd` is non-blocking now; false if
// `fd` is no open descriptor.
bool isNonBlocking(int fd);

}  // namespace clc
