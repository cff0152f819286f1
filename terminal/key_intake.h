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

    // Appends the presses of what waits at the input. False once the input
    // has ended (a hang-up, the end of redirected input) and no press came
    // before the end.
    bool take(std::vector<KeyPress>& into);
    bool ended() const { return input_ == Input::Ended; }
    // The last cursor position report among what the takes read since the
    // last call; reports are no key presses.
    std::optional<KeyDecoder::CursorPosition> takeCursorReport() {
        return decoder_.takeCursorReport();
    }
    // While a report is expected, a sequence begun among the keys typed
    // ahead may be that report, still on its way: it is not cut short as
    // the typed-ahead Esc is.
    void expectReport(bool expected) { reportExpected_ = expected; }
    // Blocks, costing no CPU, until the input is readable, a signal arrives,
    // a lone Esc has waited long enough to be the Esc key, or `limitMs` (if
    // not negative) has passed.
    void wait(int limitMs = -1);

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

    bool mustRead();
    void readWaiting(std::vector<KeyPress>& into);
    bool pollReadable();

    int inputFd_;
    SignalWatch& signals_;
    InputWakeup wakeup_;
    KeyDecoder decoder_;
    Input input_ = Input::TypedAhead;
    bool reportExpected_ = false;
    std::chrono::steady_clock::time_point lastInput_{};
};

}  // namespace clc
