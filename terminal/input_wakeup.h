// A terminal that says when a key has come: with O_ASYNC set on the input
// and this process as its owner, the kernel sends SIGIO whenever bytes
// arrive, and the signal watch turns that into a flag. A check point with
// nothing arrived then reads the flag instead of asking the kernel.
//
// The file status flags and the owner belong to the open file description,
// which the shell and the other programs of the session share; they are
// given back on every way out (close, stop, the crash handler's copy), and
// the terminal is never left sending SIGIO to a process that would die of
// it. Anything that is not a terminal is left alone: it is polled instead.
#pragma once

#include <fcntl.h>

namespace clc {

// What enable() changed, for the one who gives it back.
struct InputOwnership {
    int fd = -1;
    int statusFlags = 0;  // before O_ASYNC was added
    f_owner_ex owner{};   // the owner before ours
};

class InputWakeup {
public:
    InputWakeup() = default;
    ~InputWakeup() { disable(); }
    InputWakeup(const InputWakeup&) = delete;
    InputWakeup& operator=(const InputWakeup&) = delete;

    // Asks for SIGIO to this process when bytes arrive at `fd`. Only for a
    // terminal, and only once SIGIO is caught (its default action ends the
    // process). False, with everything as it was, if the kernel refuses.
    bool enable(int fd);
    // Puts the flags and the owner back. Does nothing if not enabled.
    void disable();
    bool enabled() const { return saved_.fd >= 0; }
    // What disable() puts back, for the crash handler.
    const InputOwnership& saved() const { return saved_; }

    // Puts `saved` back; async-signal-safe.
    static void giveBack(const InputOwnership& saved);

private:
    InputOwnership saved_;
};

}  // namespace clc
