// The console device over a POSIX terminal. It keeps the keyboard's mode
// (termios), the display's life in the terminal's alternate screen, the
// window size and the give-back, and answers the signals that stop, resize
// or end the program; its parts do the rest: KeyIntake reads and decodes
// the keys, TerminalQuestions asks the terminal and takes its answers,
// FrameWriter writes the frames, SizeNegotiation asks the window for room.
// The only place that knows termios; what it sends comes from
// escape_sequences.h, as the renderer's does.
#pragma once

#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "codec/screen_renderer.h"
#include "codec/terminal_profile.h"
#include "console/console_device.h"
#include "terminal/frame_writer.h"
#include "terminal/key_intake.h"
#include "terminal/signal_inbox.h"
#include "terminal/size_negotiation.h"
#include "terminal/terminal_questions.h"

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
// does SIGWINCH when the size really changed. SIGPIPE is ignored while open:
// a terminal that can no longer be written to (a pipe whose reader went away
// among them) ends the program as a hang-up does. A window whose size cannot be read is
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
    bool askForRoom(int rows) override;
    std::optional<WindowSize> windowSize() const override { return session_.windowSize; }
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

    // The status the program ends with when its input ends.
    static constexpr int inputEndedStatus = 129;

private:
    // The display's life on the terminal.
    enum class Display {
        Closed,     // not opened, or closed
        Entered,    // its modes held, nothing of it sent yet
        Shown,      // the terminal has it: it must be left
        ReEntered,  // the terminal has it, and its modes go out again with
                    // the next output (continued without a stop of ours)
        Left,       // given back for a stop; entered again when continued
    };

    // Display and mode changes, each with its undo. Entering the display
    // again (from any state but Closed) sets the states that a program that
    // ran meanwhile may have changed (displayDefaults).
    void enterRawMode();
    void changeDisplay(Display next);
    void showDisplay();
    bool displayShown() const;
    void giveBack();
    std::string restoreBytes() const;
    void armEmergency();

    // Window size: taking it in, and the request to grow with its moment.
    bool takeSize();
    void sendGrowRequest(const std::string& request);

    // Signals and input end, answered in the flow.
    void answerSignals();
    void suspend();
    void resume();
    [[noreturn]] void endForSignal(int signal);
    [[noreturn]] void endForLostTerminal();

    // Writes what is collected; answers the signal that cut it short.
    void flush();

    // The terminal's answers: asked at open() (with the first frame where
    // nothing needs asking before it), waited for by the first frame and
    // at every way out, and what they teach put to use.
    void askAtOpen();
    void askWithFirstFrame();
    void awaitFirstFrameAnswers();
    void learn(const TerminalQuestions::Learned& learned);

    int inputFd_;
    int outputFd_;
    TerminalProfile profile_;
    ScreenRenderer renderer_;
    SignalInbox signals_;
    KeyIntake keys_;
    TerminalQuestions questions_;
    FrameWriter writer_;
    SizeNegotiation window_;

    // The state of one open(), made anew by the next: what it found (given
    // back by close() and kept across a stop), the window's size, the
    // display's life and the repaint that is due.
    struct Session {
        std::optional<termios> savedMode;
        std::optional<termios> rawMode;
        // The output's O_NONBLOCK as the shell left it, for every way out.
        bool outputNonBlocking = false;
        // The window's size as last read (at open, a request for room, a
        // resize); none where it cannot be read.
        std::optional<WindowSize> windowSize;
        Display display = Display::Closed;
        // What the crash handler's copy of the give-back was made for.
        struct Armed {
            bool shown = false;
            std::string shapeReset;
            std::string colourReset;
            // The window asked back to its own size, whose bytes are fixed
            // for the session.
            bool windowGivenBack = false;
            friend bool operator==(const Armed&, const Armed&) = default;
        };
        Armed armed;
        // The picture on the terminal may be lost (a stop, a continue, a
        // new size): the present repaints it, and the wait and the pause
        // leave it to the present.
        bool repaintDue = false;
    };
    Session session_;
};

}  // namespace clc
