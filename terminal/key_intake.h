// The keyboard's side of the terminal device: reads what waits at the input
// without blocking, turns it into key presses, and waits for more. With the
// input wake-up enabled, a take asks the kernel only once SIGIO (or a wait)
// said that bytes came; see docs/input_wakeup.md.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "codec/glyph_encoding.h"
#include "codec/key_decoder.h"
#include "console/key_press.h"
#include "terminal/input_wakeup.h"
#include "terminal/signal_watch.h"

namespace clc {

class KeyIntake {
public:
    // The descriptor stays the caller's. `signals` catches SIGIO for the
    // wake-up and wakes the wait.
    KeyIntake(int inputFd, SignalWatch& signals) : inputFd_(inputFd), signals_(signals) {}
    KeyIntake(const KeyIntake&) = delete;
    KeyIntake& operator=(const KeyIntake&) = delete;

    void setEncoding(GlyphEncoding encoding) { decoder_.setEncoding(encoding); }

    // The input is taken anew: the next take reads what was typed before
    // the program started, complete as it stands, so that a lone Esc among
    // it is the Esc key at once, not after a pause.
    void begin() { input_ = Input::TypedAhead; }
    // Has SIGIO sent when bytes arrive, if the watch catches it (without the
    // handler the signal would end the program); the wake-up is given back
    // by stopWakeup() and, in a crash, by the watch.
    void startWakeup();
    // While the terminal is given back (a stop) the shell may read what a
    // wait saw arrive: nothing is taken to be readable any more.
    void stopWakeup();

    // Appends the presses of what waits at the input, after those that
    // gather() held. False once the input has ended (a hang-up, the end of
    // redirected input) and no press came before the end.
    bool take(std::vector<KeyPress>& into);
    // Reads what waits at the input as take() does, but holds its presses,
    // in their order, for the next take: for a wait that is after the
    // terminal's answers, not the keys.
    void gather();
    // Whether presses are held for the next take.
    bool holdsKeys() const { return !held_.empty(); }
    bool ended() const { return input_ == Input::Ended; }

    // While answers are awaited, the decoder takes what may be one as an
    // answer (KeyDecoder::expectAnswers); at the input's end nothing more
    // can come, and what waits is taken as it stands.
    void expectAnswers(bool expected) { decoder_.expectAnswers(expected); }
    bool answersExpected() const { return decoder_.answersExpected(); }
    // The answers among what the takes and gathers read since the last call.
    std::vector<TerminalAnswer> takeAnswers() { return decoder_.takeAnswers(); }
    bool holdsAnswers() const { return decoder_.holdsAnswers(); }

    // Blocks, costing no CPU, until the input is readable, a signal arrives,
    // a lone Esc has waited long enough to be the Esc key, or `limitMs` (if
    // not negative) has passed.
    void wait(int limitMs = -1);
    // Blocks until the input is readable or `limitMs` has passed, whatever
    // signal comes: for the way out, where the signals are being answered.
    void waitForBytes(int limitMs);

private:
    // What the intake knows of the bytes at the input.
    enum class Input {
        TypedAhead,   // nothing taken since begin(): look
        Unannounced,  // bytes may wait that no SIGIO announces (a take cut
                      // short, a full buffer, a stop): look
        Readable,     // a wait saw the input readable: a read cannot block
        Quiet,        // whatever comes raises SIGIO
        Ended,        // end of file or a hang-up: no key will come again
    };

    // Reads and decodes what waits; its presses are appended to `into`.
    void readInto(std::vector<KeyPress>& into);
    bool mustRead();
    void readWaiting(std::vector<KeyPress>& into);
    bool pollReadable();
    void noteWaitResult(int ready, short revents, bool muted);

    int inputFd_;
    SignalWatch& signals_;
    InputWakeup wakeup_;
    KeyDecoder decoder_;
    Input input_ = Input::TypedAhead;
    // Presses read and not yet taken.
    std::vector<KeyPress> held_;
    std::chrono::steady_clock::time_point lastInput_{};
};

}  // namespace clc
