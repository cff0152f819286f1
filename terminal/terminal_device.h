// The console device over a POSIX terminal: raw key input through termios,
// the display in the terminal's alternate screen, the window size, and the
// signals that stop, resize or end the program. The only place that knows
// termios; what it sends comes from escape_sequences.h, as the renderer's does.
#pragma once

#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_device.h"
#include "terminal/input_wakeup.h"
#include "codec/key_decoder.h"
#include "codec/screen_renderer.h"
#include "terminal/signal_watch.h"
#include "codec/terminal_profile.h"

namespace clc {

// Signals are answered in the flow, at the next takeKeys, waitForInput,
// pause or present. SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2 and
// SIGALRM give the terminal back and end the program with 128 plus the
// signal's number; SIGTSTP gives the terminal back until the program is
// continued. Both hold also while a write waits on a terminal that does not
// drain (Scroll Lock, a frozen window, a stalled link): the write is given
// up, the keyboard's mode is given back (it needs no output), and the bytes
// that leave the display wait for room only briefly (giveBackWaitMs), so
// that a stalled terminal never holds the program. SIGCONT repaints, and so
// does SIGWINCH when the size really changed. SIGPIPE is ignored while open: a terminal that can
// no longer be written to (a pipe whose reader went away among them) ends
// the program as a hang-up does. A window whose size cannot be read is
// taken to be large enough.
class TerminalDevice final : public ConsoleDevice {
public:
    // The descriptors stay the caller's (the program passes 0 and 1); tests
    // pass the two sides of their own pseudo-terminal. `profile` says how the
    // terminal is spoken to.
    TerminalDevice(int inputFd, int outputFd, TerminalProfile profile = {});
    ~TerminalDevice() override;
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;

    // Takes the keyboard raw without dropping keys typed ahead, enters the
    // alternate screen, and asks a window smaller than 80x25 to grow.
    bool open() override;
    bool makeRoom(int rows) override;
    std::optional<WindowSize> windowSize() const override { return size_; }
    void present(const TextScreen& screen) override;
    void bell() override;
    // When the input ends (a hang-up, or the end of redirected input), the
    // presses that came before the end are given, then the next call gives
    // the terminal back and ends the program with status 129, as a hang-up
    // signal would: no key can ever reach one of the program's own ends.
    void takeKeys(std::vector<KeyPress>& into) override;
    void waitForInput() override;
    void pause(std::chrono::milliseconds length) override;
    void close() override;

    // Why the last open() or makeRoom() found the window too small, ready
    // for the standard error once the terminal is given back; empty if not.
    std::string sizeProblem() const { return sizeProblem_; }

    // The status the program ends with when its input ends.
    static constexpr int inputEndedStatus = 129;

private:
    enum class WriteResult { Done, Failed, Interrupted };
    // What a write carries, which decides how it fails: a frame (a failure
    // loses the terminal) or a setup (a window request: failures ignored).
    // Either is given up for a terminating signal or a stop pending. The
    // bytes that give the terminal back are no such write: they go out
    // through writeWithin(), which never waits long.
    enum class Output { Frame, Setup };

    // Display and mode changes, each with its undo.
    void enterRawMode();
    void enterDisplay();
    void showPendingDisplay();
    void giveBack();
    std::string restoreBytes() const;
    void armEmergency();

    // Window size.
    std::optional<WindowSize> readSize() const;
    bool fits(const std::optional<WindowSize>& size, int rows) const;
    bool ensureSize(int rows);
    bool takeSize();

    // Signals and input end, answered in the flow. answerSignals() is true
    // if what it did must be presented again (a resume, a new size).
    bool answerSignals();
    void suspend();
    void resume();
    [[noreturn]] void endForSignal(int signal);
    [[noreturn]] void endForLostTerminal();
    void collectSignals();
    void waitOnWakeFd(int timeoutMs);

    // Input.
    void startWakeup();
    void stopWakeup();
    bool inputMayWait();

    // Output. flush() is true if what it answered meanwhile (a stop and a
    // resume) must be presented again.
    bool flush();
    WriteResult writeAll(std::string_view bytes, Output kind);
    bool givesUp();

    int inputFd_;
    int outputFd_;
    TerminalProfile profile_;
    ScreenRenderer renderer_;
    KeyDecoder decoder_;
    SignalWatch signals_;
    PendingSignals pending_;
    // While enabled, a take of keys asks the kernel only after SIGIO (or a
    // wait) said that bytes came; see docs/input_wakeup.md.
    InputWakeup wakeup_;
    // The last wait saw the input readable: the next read cannot block.
    bool inputReady_ = false;
    // Input may be waiting that no SIGIO announces (the first intake, one
    // cut short, one after a stop): the next take of keys looks.
    bool lookAtInput_ = true;

    // What open() found, given back by close(); kept across a stop.
    std::optional<termios> savedMode_;
    std::optional<WindowSize> savedSize_;
    std::optional<termios> rawMode_;
    // The output's O_NONBLOCK as the shell left it, for every way out.
    bool outputNonBlocking_ = false;
    bool displayEntered_ = false;
    // The terminal was sent the display and not yet the bytes that leave it
    // (giveBack() sends them once, even across a stop).
    bool displayShown_ = false;
    // A window-size request was sent, so close() asks for savedSize_ again.
    bool enlarged_ = false;
    int neededRows_ = TextScreen::normalRows;
    std::optional<WindowSize> size_;

    std::string output_;  // bells and frames not yet written
    // The display's modes, entered and not yet sent: they go out in front of
    // the next output.
    std::string pendingDisplay_;
    bool inputEnded_ = false;
    bool readingTypeAhead_ = false;
    std::chrono::steady_clock::time_point lastInput_{};
    std::string sizeProblem_;
};

}  // namespace clc
