#include "terminal/terminal_device.h"

#include <errno.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "codec/cursor_style.h"
#include "codec/display_modes.h"
#include "codec/escape_sequences.h"
#include "console/program_exit.h"
#include "terminal/bounded_write.h"
#include "terminal/milliseconds_until.h"

namespace clc {

namespace {

using Clock = std::chrono::steady_clock;

// tcsetattr, again when a signal cuts it short. TCSANOW: the output flags
// are never changed, so nothing needs draining, and waiting for a terminal
// that does not drain would never end.
bool setMode(int fd, const termios& mode) {
    for (;;) {
        if (::tcsetattr(fd, TCSANOW, &mode) == 0) return true;
        if (errno != EINTR) return false;
    }
}

}  // namespace

TerminalDevice::TerminalDevice(int inputFd, int outputFd, TerminalProfile profile)
    : inputFd_(inputFd),
      outputFd_(outputFd),
      profile_(profile),
      keys_(inputFd, signals_.watch()),
      questions_(keys_),
      writer_(outputFd, signals_),
      window_(outputFd, inputFd) {}

TerminalDevice::~TerminalDevice() {
    close();
}

// ---------------------------------------------------------------------------
// Opening and closing

bool TerminalDevice::open() {
    if (session_.display != Display::Closed)
        return hasRoom(session_.windowSize, TextScreen::normalRows);

    renderer_.setDialect(profile_.dialect);
    renderer_.setEraseFillsBackground(profile_.eraseFillsBackground);
    renderer_.setEncoding(profile_.encoding);
    renderer_.setColourForm(profile_.colours);
    renderer_.setCursorColour(profile_.setsCursorColour);
    renderer_.setCursorShapeGiveBack(cursorStyleGiveBack(profile_, std::nullopt));
    keys_.setEncoding(profile_.encoding);

    // Input that is not a terminal (redirected) has no mode to change; it is
    // read as the keyboard all the same.
    session_ = Session{};
    termios mode{};
    if (::tcgetattr(inputFd_, &mode) == 0) session_.savedMode = mode;
    session_.outputNonBlocking = isNonBlocking(outputFd_);
    window_.begin();
    session_.windowSize = window_.read();
    keys_.begin();
    questions_.forget();
    signals_.clear();

    // Without the handlers (another device owns them) the program still
    // runs; signals then take their default actions.
    signals_.watch().start();
    // The crash handler has the mode to give back before it is changed.
    changeDisplay(Display::Entered);
    enterRawMode();
    keys_.startWakeup();
    askAtOpen();
    takeSize();
    return askForRoom(TextScreen::normalRows);
}

void TerminalDevice::close() {
    if (session_.display != Display::Closed) {
        giveBack();
        changeDisplay(Display::Closed);
        window_.forget();
        signals_.clear();
    }
    signals_.watch().stop();
}

void TerminalDevice::enterRawMode() {
    if (!session_.savedMode) return;
    termios raw = *session_.savedMode;
    // Keys arrive byte by byte, unechoed and uninterpreted: Ctrl+C, Ctrl+Z
    // and Ctrl+Backslash are characters (no ISIG), so are Ctrl+S and Ctrl+Q
    // (no IXON, IXOFF), Ctrl+V and Ctrl+O (no IEXTEN); Enter stays 13 (no
    // ICRNL). The output side is left as it was.
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF | IXANY);
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    // A read returns as soon as one byte is there; reads happen only after
    // poll() has said so.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // TCSANOW, not TCSAFLUSH: keys typed before the program started stay.
    if (setMode(inputFd_, raw)) session_.rawMode = raw;
}

// The display's life: every change of its state comes through here, which
// refuses a change the life does not allow, does with the display's entry
// what the change means, and arms the crash handler's copy of the give-back
// for the state it leads to. Entering holds the display's modes, to go out
// with the first frame after them (which repaints everything, from the
// default rendition on): the first screen is one write, and a program that
// ends before it leaves the terminal untouched. Entered again, the states
// that another program may have changed meanwhile are set in front of them,
// and a continue while the terminal has the display keeps it shown. Showing
// puts the held modes in front of what goes out next; from then on the
// terminal has the display to be given back. Leaving drops them, and
// whatever was not written. Shown stays Shown with every frame, which may
// replace the terminal's cursor shape or colour: the copy follows.
void TerminalDevice::changeDisplay(Display next) {
    // From each state (a row) to each state (a column), in their order.
    static constexpr bool allowed[5][5] = {
        // to: Closed, Entered, Shown, ReEntered, Left
        {false, true, false, false, false},  // Closed: opened
        {false, true, true, false, true},    // Entered: continued, shown, given back
        {false, false, true, true, true},    // Shown: another frame, continued, given back
        {false, false, true, true, true},    // ReEntered: shown, continued, given back
        {true, true, false, false, true},    // Left: closed, resumed, given back again
    };
    const Display from = session_.display;
    if (next == Display::Entered && displayShown()) next = Display::ReEntered;
    // A change the life does not allow is a fault of the program's: it ends
    // as a crash does, the crash handler giving the terminal back.
    if (!allowed[static_cast<int>(from)][static_cast<int>(next)]) std::abort();
    switch (next) {
        case Display::Entered:
        case Display::ReEntered:
            writer_.holdEntry(from == Display::Closed ? setDisplayModes()
                                                      : setDisplayDefaults() + setDisplayModes());
            renderer_.invalidate();
            renderer_.assumeCursorHidden();
            break;
        case Display::Shown:
            if (from != Display::Shown) writer_.releaseEntry();
            break;
        case Display::Left:
            writer_.discard();
            break;
        case Display::Closed:
            break;
    }
    session_.display = next;
    if (next == Display::Closed) return;
    // What a frame can change of the give-back, looked at without building
    // it: the cursor's shape and colour, and the window's own size.
    Session::Armed armed{displayShown(), std::string(renderer_.cursorShapeReset()),
                         std::string(renderer_.cursorColourReset()), window_.givesSizeBack()};
    if (from == next && armed == session_.armed) return;
    session_.armed = std::move(armed);
    armEmergency();
}

void TerminalDevice::showDisplay() {
    changeDisplay(Display::Shown);
}

bool TerminalDevice::displayShown() const {
    return session_.display == Display::Shown || session_.display == Display::ReEntered;
}

// Leaving the display: the default rendition; the terminal's own cursor
// shape, only if a shape was ever sent; the display erased and the cursor at
// the top-left, which is what a terminal without an alternate screen is left
// with; the display's modes reset; the window's own size, if it was asked
// to grow.
std::string TerminalDevice::restoreBytes() const {
    std::string bytes(escape::defaultRendition);
    bytes += renderer_.cursorShapeReset();
    bytes += renderer_.cursorColourReset();
    bytes += escape::eraseDisplay;
    bytes += escape::cursorHome;
    bytes += resetDisplayModes();
    bytes += window_.giveBackRequest();
    return bytes;
}

// The crash handler's copy of what giveBack() does, armed again whenever
// that changes: the bytes to the output, the mode to the input, where it was
// read (with the output redirected to a file the two differ).
void TerminalDevice::armEmergency() {
    signals_.watch().armEmergency(outputFd_, session_.armed.shown ? restoreBytes() : std::string(),
                                  session_.outputNonBlocking, inputFd_,
                                  session_.savedMode ? &*session_.savedMode : nullptr);
}

// Leaves the display and the raw mode; the saved state stays for a resume.
// What needs no output comes first, the keyboard's mode and the input's
// flags, so that a terminal that takes nothing more still gets them back;
// then the bytes that leave the display, which wait only briefly for a
// terminal that does not drain. The display is left once; the rest every
// time.
void TerminalDevice::giveBack() {
    // A frame that a signal cut short may have stopped inside a control
    // sequence or a glyph's bytes. The bytes that leave the display begin
    // with ESC, which cancels a sequence half sent, and erase what half a
    // glyph drew: they are safe to follow it.
    // Answers still on their way are read while the keyboard is raw: in the
    // shell's mode they would be echoed and left for it to read.
    learn(questions_.settle());
    if (session_.savedMode) setMode(inputFd_, *session_.savedMode);
    keys_.stopWakeup();
    const bool shown = displayShown();
    const std::string bytes = shown ? restoreBytes() : std::string();
    changeDisplay(Display::Left);
    if (shown) {
        writeWithin(outputFd_, bytes.data(), bytes.size(), giveBackWaitMs,
                    session_.outputNonBlocking);
        renderer_.cursorShapeGivenBack();
        renderer_.cursorColourGivenBack();
    }
}

// ---------------------------------------------------------------------------
// Window size

// Tells the renderer the size it draws into; true if that changed, and the
// renderer then repaints everything next. An unchanged size keeps the
// picture: a window dragged about sends many SIGWINCHs. A window whose size
// cannot be read is drawn into as if it were the screen's own size
// (present).
bool TerminalDevice::takeSize() {
    session_.windowSize = window_.read();
    const std::optional<WindowSize>& size = session_.windowSize;
    return size && renderer_.setTerminalSize(size->rows, size->columns);
}

// A window without room for `rows` is asked to grow and given a moment to.
// A stop that cut that moment short is answered at once: the resume asks
// the window again. Whatever is wrong is the console's to say.
bool TerminalDevice::askForRoom(int rows) {
    session_.windowSize = window_.read();
    // The size as it stands: the grow request's moment reads it again.
    const std::optional<WindowSize>& size = session_.windowSize;
    if (hasRoom(size, rows)) return true;
    sendGrowRequest(window_.growRequest(*size, rows));
    const PendingSignals& pending = signals_.collect();
    if (!hasRoom(size, rows) && pending.stop && pending.terminate == 0) answerSignals();
    return hasRoom(size, rows);
}

// Sends a grow request, made just before, and gives the window its moment
// to grow. The display goes first, so that the window to be given back its
// size is one that was given the display; the crash handler's copy, armed
// again there, gives it back too.
void TerminalDevice::sendGrowRequest(const std::string& request) {
    showDisplay();
    writer_.writeRequest(request);
    window_.waitToGrow(signals_);
    takeSize();
}

// ---------------------------------------------------------------------------
// Signals

// Runs wherever the flow may meet a signal: at every take of keys, wait,
// pause and present. With nothing pending it costs one atomic load.
void TerminalDevice::answerSignals() {
    PendingSignals& pending = signals_.collect();
    while (pending.any()) {
        if (pending.terminate != 0) endForSignal(pending.terminate);
        if (pending.stop) {
            pending.stop = false;
            suspend();
            // The SIGCONT that woke the program is answered by the resume.
            signals_.collect();
            pending.resumed = false;
            session_.repaintDue = true;
            continue;
        }
        if (pending.resumed) {
            pending.resumed = false;
            resume();
            session_.repaintDue = true;
        }
        if (pending.resized) {
            pending.resized = false;
            if (takeSize()) session_.repaintDue = true;
        }
        signals_.collect();
    }
}

// SIGTSTP from outside (Ctrl+Z is a character here): the terminal is given
// back while the program is stopped, and taken again when it goes on.
void TerminalDevice::suspend() {
    if (session_.display == Display::Closed) {
        ::raise(SIGSTOP);
        return;
    }
    giveBack();
    // A terminating signal that came meanwhile ends the program instead.
    if (signals_.collect().terminate != 0) return;
    ::raise(SIGSTOP);
    resume();
}

// After a stop the shell may have changed the terminal's mode and screen:
// raw mode and the display are entered again and everything is repainted.
// Not when the program is about to end for a signal that came meanwhile.
void TerminalDevice::resume() {
    if (session_.display == Display::Closed) return;
    if (signals_.collect().terminate != 0) return;
    if (session_.savedMode)
        setMode(inputFd_, session_.rawMode ? *session_.rawMode : *session_.savedMode);
    keys_.startWakeup();
    // The stop gave the cursor shape back: no reset until one is sent again.
    changeDisplay(Display::Entered);
    // suspend() asked the window back to its own size, so it is asked to grow
    // again as it was before. If it stays small, the console's wait for room
    // or its notice says so: a failure here is no failure of open() or
    // askForRoom().
    if (const std::string again = window_.growRequestAgain(window_.read()); !again.empty()) {
        sendGrowRequest(again);
    }
    takeSize();
}

void TerminalDevice::endForSignal(int signal) {
    close();
    endProgram(128 + signal);
}

void TerminalDevice::endForLostTerminal() {
    close();
    endProgram(inputEndedStatus);
}

// ---------------------------------------------------------------------------
// Output

void TerminalDevice::present(const TextScreen& screen) {
    answerSignals();
    if (!session_.windowSize) renderer_.setTerminalSize(screen.rows(), TextScreen::columns);
    awaitFirstFrameAnswers();
    // Again, whole, after a stop that cut the frame short.
    do {
        session_.repaintDue = false;
        renderer_.render(screen, writer_.output());
        askWithFirstFrame();
        // A crash gives the terminal its own cursor shape and colour back
        // once they were replaced, and only then: showing the frame arms the
        // crash handler's copy for them.
        flush();
    } while (session_.repaintDue);
}

void TerminalDevice::bell() {
    writer_.output() += escape::bell;
}

void TerminalDevice::flush() {
    if (writer_.output().empty()) return;
    showDisplay();
    switch (writer_.writeFrame()) {
        case FrameWriter::Result::Done:
            return;
        case FrameWriter::Result::Failed:
            // Never returns: nothing runs on into the next case.
            endForLostTerminal();
        case FrameWriter::Result::Interrupted:
            answerSignals();
            return;
    }
}

// ---------------------------------------------------------------------------
// The terminal's answers

// What was typed before the questions is keys, complete as it stands (a
// lone Esc among it is the Esc key at once); whatever comes after them may
// hold their answers. The glyphs' width is asked with the display, before
// the program builds its first frame, so that the answer is on its way
// meanwhile; that frame draws over the question's row. In a window of one
// row the question's glyph would stand on row 1, whose answer tells nothing.
void TerminalDevice::askAtOpen() {
    keys_.gather();
    const bool glyphWidth = profile_.asksGlyphWidth && profile_.encoding == GlyphEncoding::Utf8 &&
                            !(session_.windowSize && session_.windowSize->rows < 2);
    if (!glyphWidth) return;
    showDisplay();
    writer_.writeRequest(questions_.ask(true, profile_.asksCursorStyle));
}

// Where nothing was asked before the first frame, what is still to ask goes
// out behind it, in the same write.
void TerminalDevice::askWithFirstFrame() {
    if (questions_.asked() || !profile_.asksCursorStyle) return;
    writer_.output() += questions_.ask(false, true);
}

// The first frame waits for the glyphs' width, no longer than
// TerminalQuestions::firstFrameWait from the question. Keys read meanwhile
// stay with the intake, in their order, for the next take.
void TerminalDevice::awaitFirstFrameAnswers() {
    while (questions_.firstFrameWaits()) {
        learn(questions_.waitForFirstFrame());
        answerSignals();
    }
}

// An answer for the question's row answers it, however late; the renderer
// repaints if the glyphs must go out otherwise. The style found is what every
// way out, the crash handler's among them, gives back.
void TerminalDevice::learn(const TerminalQuestions::Learned& learned) {
    if (learned.glyphWidth) renderer_.setAmbiguousWidth(*learned.glyphWidth);
    if (learned.cursorStyle) {
        renderer_.setCursorShapeGiveBack(cursorStyleGiveBack(profile_, learned.cursorStyle));
        // The crash handler's copy follows; a display still to be shown
        // arms it when the next frame shows it.
        if (session_.display == Display::Shown) changeDisplay(Display::Shown);
    }
}

// ---------------------------------------------------------------------------
// Input

void TerminalDevice::takeKeys(std::vector<KeyPress>& into) {
    answerSignals();
    // Answers no longer awaited: what was held back for one is keys again.
    // Nothing awaited and nothing come, a check point costs what it did.
    if (questions_.hasNews()) learn(questions_.collect());
    const bool more = keys_.take(into);
    if (questions_.hasNews()) learn(questions_.collect());
    // When the input has ended, the presses that came before the end were
    // given by the take before.
    if (!more) endForLostTerminal();
}

void TerminalDevice::waitForInput() {
    answerSignals();
    // Whatever this changed must be shown before the wait, which may be long:
    // the console presents on its way back.
    if (!session_.repaintDue) flush();
    if (session_.repaintDue || keys_.ended() || keys_.holdsKeys())
        return;  // at an end, the next takeKeys ends the program
    keys_.wait(questions_.msUntilGivenUp());
    answerSignals();
}

void TerminalDevice::pause(std::chrono::milliseconds length) {
    answerSignals();
    // A repaint that is due goes out whole with the next present.
    if (!session_.repaintDue) flush();
    const auto deadline = Clock::now() + length;
    while (Clock::now() < deadline) {
        signals_.sleep(millisecondsUntil(deadline));
        answerSignals();
    }
}

}  // namespace clc
