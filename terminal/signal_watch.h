// The signals the terminal back end answers, turned into flags that the
// program's flow reads at its own pace. The handlers only set a flag and
// write a byte to a self-pipe, so that a blocked poll() wakes up; the real
// work happens in the flow. The one exception is a crash, which has no flow
// left to come back to: its handler, on a stack of its own so that a stack
// overflow still reaches it, restores the terminal's mode and writes a byte
// string prepared in advance, waiting only briefly for a terminal that takes
// nothing, before the default action runs.
#pragma once

#include <signal.h>
#include <termios.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

#include "terminal/input_wakeup.h"

namespace clc {

// What arrived since the last look.
struct PendingSignals {
    // SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2 or SIGALRM: the
    // number of the first to come.
    int terminate = 0;
    bool stop = false;     // SIGTSTP
    bool resumed = false;  // SIGCONT
    bool resized = false;  // SIGWINCH

    bool any() const { return terminate != 0 || stop || resumed || resized; }
    void merge(const PendingSignals& other);
};

// Owns the process's handlers for the signals above and for the crash
// signals while it is started, ignores SIGPIPE meanwhile (a write to a
// closed pipe then fails with EPIPE instead of ending the program), and
// gives the crash handler an alternate signal stack. Signal handlers get no
// context, so the state they touch is process-wide; therefore only one
// watch can be started at a time, and a second start() is refused instead
// of stealing the handlers.
//
// The handlers of the terminating signals and of SIGTSTP are installed
// without SA_RESTART: a write() blocked on a terminal that does not drain
// then returns (EINTR, or the count written so far), and the flow can act on
// the signal. The others restart what they interrupt.
class SignalWatch {
public:
    SignalWatch() = default;
    ~SignalWatch() { stop(); }
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // Makes the self-pipe and installs the handlers and the alternate stack.
    // False, with nothing installed, if another watch is started or no pipe
    // can be made.
    bool start();
    // Puts every previous disposition and the previous alternate stack back
    // and closes the self-pipe. Does nothing if not started.
    void stop();
    bool started() const { return started_; }

    // Readable when a signal has arrived; -1 if not started.
    int wakeFd() const { return pipe_.readEnd; }
    // The signals that arrived since the last call, clearing them. When none
    // did, it costs one atomic load and no system call.
    PendingSignals take();

    // SIGIO, which an InputWakeup has the kernel send when bytes arrive, is
    // caught while started (and only then may one be enabled): its handler
    // only sets a flag, which this reads and clears. It writes nothing to
    // the self-pipe, since every wait that must end for a key watches the
    // input itself.
    bool catchesInputSignal() const;
    // Whether bytes arrived since the last call; one atomic load.
    bool inputArrived();
    // SIGIO ignored, and so never generated, while a wait watches the input
    // itself: the key that ends the wait then costs no signal delivery (a
    // frame built, the handler run, rt_sigreturn), which on a page advance
    // took longer than the rest of the program's work. Until unmuted,
    // inputArrived() misses what comes. Both do nothing unless SIGIO is caught.
    void muteInputSignal();
    void unmuteInputSignal();

    // What a crash signal does before the default action: first, if `mode`
    // is given, applies it to `modeFd` with tcsetattr (the mode belongs to
    // the descriptor it was read from, which is not the output when that is
    // redirected), which needs no output; then writes `restore` to
    // `outputFd` as writeWithin() does, leaving the output's O_NONBLOCK as
    // `outputNonBlocking`. The bytes are copied (up to a fixed limit) so the
    // handler needs no allocation.
    void armEmergency(int outputFd, std::string_view restore, bool outputNonBlocking, int modeFd,
                      const termios* mode);
    void disarmEmergency();
    // And gives the input's flags and owner back first (InputWakeup).
    void armInputGiveBack(const InputOwnership& saved);
    void disarmInputGiveBack();

private:
    // The self-pipe: both ends non-blocking and close-on-exec.
    struct SelfPipe {
        int readEnd = -1;
        int writeEnd = -1;
        SelfPipe() = default;
        ~SelfPipe() { reset(); }
        SelfPipe(const SelfPipe&) = delete;
        SelfPipe& operator=(const SelfPipe&) = delete;
        bool make();
        void reset();
    };

    void installStack();
    void restoreStack();

    static constexpr std::size_t watchedCount = 17;
    SelfPipe pipe_;
    std::array<struct sigaction, watchedCount> previous_{};
    std::array<bool, watchedCount> installed_{};
    // The crash handler's stack, kept for the watch's lifetime: it must
    // outlive its installation.
    std::unique_ptr<std::byte[]> stack_;
    std::size_t stackSize_ = 0;
    stack_t previousStack_{};
    bool stackInstalled_ = false;
    bool started_ = false;
};

}  // namespace clc
