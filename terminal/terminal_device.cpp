#include "terminal/terminal_device.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <utility>

#include "codec/display_modes.h"
#include "codec/escape_sequences.h"
#include "console/program_exit.h"
#include "terminal/bounded_write.h"

namespace clc {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int minimumColumns = TextScreen::columns;
constexpr int minimumRows = TextScreen::normalRows;

// How long a window is given to grow after the request (a slow link needs
// some of it), and how often its size is looked at meanwhile (a
// pseudo-terminal that is not the program's controlling terminal sends no
// SIGWINCH).
constexpr std::chrono::milliseconds growWait{1000};
constexpr int growPollMs = 20;

// Reads per takeKeys: a flood of input is taken in over several check
// points instead of holding one of them up.
constexpr int maxReadsPerTake = 16;

// tcsetattr, again when a signal cuts it short. TCSANOW: the output flags
// are never changed, so nothing needs draining, and waiting for a terminal
// that does not drain would never end.
bool setMode(int fd, const termios& mode) {
    for (;;) {
        if (::tcsetattr(fd, TCSANOW, &mode) == 0) return true;
        if (errno != EINTR) return false;
    }
}

int millisecondsUntil(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Rounded up so that a wait never ends just before its deadline.
    return static_cast<int>(std::max<long long>(0, left + 1));
}

}  // namespace

TerminalDevice::TerminalDevice(int inputFd, int outputFd, TerminalProfile profile)
    : inputFd_(inputFd), outputFd_(outputFd), profile_(profile) {}

TerminalDevice::~TerminalDevice() {
    close();
}

// ---------------------------------------------------------------------------
// Opening and closing

bool TerminalDevice::open() {
    if (displayEntered_) return sizeProblem_.empty();

    renderer_.setDialect(profile_.dialect);
    renderer_.setEraseFillsBackground(profile_.eraseFillsBackground);
    renderer_.setEncoding(profile_.encoding);
    renderer_.setColourForm(profile_.colours);
    decoder_.setEncoding(profile_.encoding);

    // Input that is not a terminal (redirected) has no mode to change; it is
    // read as the keyboard all the same.
    savedMode_.reset();
    rawMode_.reset();
    termios mode{};
    if (::tcgetattr(inputFd_, &mode) == 0) savedMode_ = mode;
    outputNonBlocking_ = isNonBlocking(outputFd_);
    savedSize_ = readSize();
    size_ = savedSize_;
    neededRows_ = minimumRows;
    enlarged_ = false;
    sizeProblem_.clear();
    inputEnded_ = false;
    readingTypeAhead_ = true;
    pending_ = {};

    // Without the handlers (another device owns them) the program still
    // runs; signals then take their default actions.
    signals_.start();
    displayEntered_ = true;
    armEmergency();
    enterRawMode();
    startWakeup();
    enterDisplay();
    takeSize();
    return ensureSize(minimumRows);
}

void TerminalDevice::close() {
    if (!displayEntered_) {
        signals_.stop();
        return;
    }
    giveBack();
    displayEntered_ = false;
    enlarged_ = false;
    pending_ = {};
    signals_.stop();
}

void TerminalDevice::enterRawMode() {
    if (!savedMode_) return;
    termios raw = *savedMode_;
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
    if (setMode(inputFd_, raw)) rawMode_ = raw;
}

// The display's modes, sent with the first frame after them (which repaints
// everything, from the default rendition on): the first screen is one
// write, and a program that ends before it leaves the terminal untouched.
void TerminalDevice::enterDisplay() {
    pendingDisplay_ = setDisplayModes();
    renderer_.invalidate();
    renderer_.assumeCursorHidden();
}

// Puts the display's modes, if they are still to be sent, in front of what
// goes out next; from then on the terminal has the display to be given back.
void TerminalDevice::showPendingDisplay() {
    if (pendingDisplay_.empty()) return;
    output_.insert(0, pendingDisplay_);
    pendingDisplay_.clear();
    displayShown_ = true;
    armEmergency();
}

// Leaving the display: the default rendition; the terminal's own cursor
// shape, only if a shape was ever sent; the display erased and the cursor at
// the top-left, which is what a terminal without an alternate screen is left
// with; the display's modes reset; the window's own size, if it was asked
// to grow.
std::string TerminalDevice::restoreBytes() const {
    std::string bytes(escape::defaultRendition);
    bytes += renderer_.cursorShapeReset();
    bytes += escape::eraseDisplay;
    bytes += escape::cursorHome;
    bytes += resetDisplayModes();
    if (enlarged_ && savedSize_) {
        bytes += escape::windowSizeRequest(savedSize_->rows, savedSize_->columns);
    }
    return bytes;
}

// The crash handler's copy of what giveBack() does, armed again whenever
// that changes: the bytes to the output, the mode to the input, where it was
// read (with the output redirected to a file the two differ).
void TerminalDevice::armEmergency() {
    signals_.armEmergency(outputFd_, displayShown_ ? restoreBytes() : std::string(),
                          outputNonBlocking_, inputFd_, savedMode_ ? &*savedMode_ : nullptr);
}

// Leaves the display and the raw mode; the saved state stays for a resume.
// What needs no output comes first, the keyboard's mode and the input's
// flags, so that a terminal that takes nothing more still gets them back;
// then the bytes that leave the display, which wait only briefly for a
// terminal that does not drain. The display is left once; the rest every
// time.
void TerminalDevice::giveBack() {
    output_.clear();
    pendingDisplay_.clear();
    if (savedMode_) setMode(inputFd_, *savedMode_);
    stopWakeup();
    if (displayShown_) {
        displayShown_ = false;
        const std::string bytes = restoreBytes();
        writeWithin(outputFd_, bytes.data(), bytes.size(), giveBackWaitMs, outputNonBlocking_);
        renderer_.cursorShapeGivenBack();
    }
}

// ---------------------------------------------------------------------------
// Window size

std::optional<WindowSize> TerminalDevice::readSize() const {
    for (const int fd : {outputFd_, inputFd_}) {
        winsize ws{};
        int result = 0;
        do {
            result = ::ioctl(fd, TIOCGWINSZ, &ws);
        } while (result != 0 && errno == EINTR);
        if (result == 0 && ws.ws_row > 0 && ws.ws_col > 0) return WindowSize{ws.ws_row, ws.ws_col};
    }
    return std::nullopt;
}

// A window whose size cannot be read (output that is not a terminal) is
// taken to fit: there is nothing to ask it.
bool TerminalDevice::fits(const std::optional<WindowSize>& size, int rows) const {
    return !size || (size->columns >= minimumColumns && size->rows >= rows);
}

// Tells the renderer the size it draws into; true if that changed, and the
// renderer then repaints everything next. An unchanged size keeps the
// picture: a window dragged about sends many SIGWINCHs.
bool TerminalDevice::takeSize() {
    size_ = readSize();
    const WindowSize drawn = size_.value_or(WindowSize{neededRows_, minimumColumns});
    return renderer_.setTerminalSize(drawn.rows, drawn.columns);
}

bool TerminalDevice::ensureSize(int rows) {
    neededRows_ = rows;
    size_ = readSize();
    if (fits(size_, rows)) {
        if (!size_) takeSize();
        return true;
    }

    // Only the dimensions that are too small grow.
    const WindowSize before = *size_;
    // The display goes first, so that the window to be given back its size
    // is one that was given the display.
    showPendingDisplay();
    std::string request = std::exchange(output_, {});
    request += escape::windowSizeRequest(std::max(before.rows, rows),
                                         std::max(before.columns, minimumColumns));
    writeAll(request, Output::Setup);
    enlarged_ = true;
    armEmergency();

    // A terminating signal cuts the wait short: the program ends at once.
    const auto deadline = Clock::now() + growWait;
    while (!fits(size_, rows) && Clock::now() < deadline && pending_.terminate == 0) {
        waitOnWakeFd(std::min(growPollMs, millisecondsUntil(deadline)));
        size_ = readSize();
    }
    takeSize();
    if (fits(size_, rows)) return true;

    const WindowSize now = size_.value_or(before);
    sizeProblem_ = "clc: the terminal is " + std::to_string(now.columns) + "x" +
                   std::to_string(now.rows) + "; it needs at least " +
                   std::to_string(minimumColumns) + " columns and " + std::to_string(rows) +
                   " rows";
    return false;
}

bool TerminalDevice::makeRoom(int rows) {
    return ensureSize(std::max(rows, minimumRows));
}

// ---------------------------------------------------------------------------
// Signals

void TerminalDevice::collectSignals() {
    pending_.merge(signals_.take());
}

// Runs wherever the flow may meet a signal: at every take of keys, wait,
// pause and present. With nothing pending it costs one atomic load.
bool TerminalDevice::answerSignals() {
    collectSignals();
    bool presentAgain = false;
    while (pending_.any()) {
        if (pending_.terminate != 0) endForSignal(pending_.terminate);
        if (pending_.stop) {
            pending_.stop = false;
            suspend();
            // The SIGCONT that woke the program is answered by the resume.
            collectSignals();
            pending_.resumed = false;
            presentAgain = true;
            continue;
        }
        if (pending_.resumed) {
            pending_.resumed = false;
            resume();
            presentAgain = true;
        }
        if (pending_.resized) {
            pending_.resized = false;
            if (takeSize()) presentAgain = true;
        }
        collectSignals();
    }
    return presentAgain;
}

// SIGTSTP from outside (Ctrl+Z is a character here): the terminal is given
// back while the program is stopped, and taken again when it goes on.
void TerminalDevice::suspend() {
    if (!displayEntered_) {
        ::raise(SIGSTOP);
        return;
    }
    giveBack();
    // A terminating signal that came meanwhile ends the program instead.
    collectSignals();
    if (pending_.terminate != 0) return;
    ::raise(SIGSTOP);
    resume();
}

// After a stop the shell may have changed the terminal's mode and screen:
// raw mode and the display are entered again and everything is repainted.
// Not when the program is about to end for a signal that came meanwhile.
void TerminalDevice::resume() {
    if (!displayEntered_) return;
    collectSignals();
    if (pending_.terminate != 0) return;
    if (savedMode_) setMode(inputFd_, rawMode_ ? *rawMode_ : *savedMode_);
    startWakeup();
    enterDisplay();
    // The stop gave the cursor shape back: no reset until one is sent again.
    armEmergency();
    // suspend() asked the window back to its own size, so it is asked to grow
    // again. If it stays small the program goes on, clipped: a failure here
    // is no failure of open() or makeRoom().
    const std::string problem = sizeProblem_;
    ensureSize(neededRows_);
    sizeProblem_ = problem;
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

// Sleeps until a signal arrives or the time is up; takes in no keys.
void TerminalDevice::waitOnWakeFd(int timeoutMs) {
    pollfd wake{signals_.wakeFd(), POLLIN, 0};
    if (wake.fd < 0) {
        ::poll(nullptr, 0, timeoutMs);
        return;
    }
    if (::poll(&wake, 1, timeoutMs) > 0) collectSignals();
}

// ---------------------------------------------------------------------------
// Output

void TerminalDevice::present(const TextScreen& screen) {
    answerSignals();
    // Again, whole, after a stop that cut the frame short.
    do {
        const bool ownShape = renderer_.cursorShapeReset().empty();
        renderer_.render(screen, output_);
        // From the first shape sent on, a crash gives the terminal its own back.
        if (ownShape && !renderer_.cursorShapeReset().empty()) armEmergency();
    } while (flush());
}

void TerminalDevice::bell() {
    output_ += escape::bell;
}

bool TerminalDevice::flush() {
    if (output_.empty()) return false;
    showPendingDisplay();
    const WriteResult result = writeAll(output_, Output::Frame);
    output_.clear();
    if (result == WriteResult::Failed) endForLostTerminal();
    return result == WriteResult::Interrupted && answerSignals();
}

// One write loop for frames and setups. A frame's error means the terminal
// is gone; a setup ignores errors, and waits at most briefly for a full
// non-blocking output. A write blocked on a terminal that does not drain
// returns when a terminating signal or a stop arrives (their handlers have
// no SA_RESTART), and so does a wait for room.
TerminalDevice::WriteResult TerminalDevice::writeAll(std::string_view bytes, Output kind) {
    const bool quiet = kind != Output::Frame;
    while (!bytes.empty()) {
        // Looked at before every write, not only after an interrupted one:
        // a signal that came just before would find nothing to interrupt.
        if (givesUp()) return WriteResult::Interrupted;
        const ssize_t n = ::write(outputFd_, bytes.data(), bytes.size());
        if (n > 0) {
            // A short count is a write cut short by a signal, or a full
            // non-blocking output.
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            std::array<pollfd, 2> fds{{{outputFd_, POLLOUT, 0}, {signals_.wakeFd(), POLLIN, 0}}};
            const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
            const int ready = ::poll(fds.data(), count, quiet ? 100 : -1);
            if (ready < 0 && errno != EINTR) return WriteResult::Failed;
            if (ready == 0) return WriteResult::Failed;
            if (ready > 0 && (fds[0].revents & (POLLERR | POLLNVAL)) != 0) {
                return WriteResult::Failed;
            }
            continue;  // room, or a signal: looked at above
        }
        // EPIPE among them: SIGPIPE is ignored while the device is open.
        return WriteResult::Failed;
    }
    return WriteResult::Done;
}

// Whether the rest of a write is given up: for a terminating signal or a
// stop, which must not wait on the terminal. With nothing arrived it costs
// one atomic load.
bool TerminalDevice::givesUp() {
    collectSignals();
    return pending_.terminate != 0 || pending_.stop;
}

// ---------------------------------------------------------------------------
// Input

// Only with the SIGIO handler in place: without it the signal would end the
// program.
void TerminalDevice::startWakeup() {
    lookAtInput_ = true;
    if (!signals_.catchesInputSignal() || !wakeup_.enable(inputFd_)) return;
    signals_.armInputGiveBack(wakeup_.saved());
}

// While the terminal is given back (a stop) the shell may read what a wait
// saw arrive: nothing is taken to be readable any more.
void TerminalDevice::stopWakeup() {
    signals_.disarmInputGiveBack();
    wakeup_.disable();
    lookAtInput_ = true;
    inputReady_ = false;
}

// Whether a take of keys must ask the kernel: always without the wake-up;
// with it, only once something said that bytes came. The SIGIO flag is
// cleared before the bytes are read, so bytes that come meanwhile raise it
// again and are never missed, only looked for once more than needed.
bool TerminalDevice::inputMayWait() {
    const bool arrived = signals_.inputArrived();
    const bool look = std::exchange(lookAtInput_, false);
    return !wakeup_.enabled() || look || arrived;
}

void TerminalDevice::takeKeys(std::vector<KeyPress>& into) {
    answerSignals();
    if (inputEnded_) endForLostTerminal();

    const std::size_t before = into.size();
    // The first intake reads what was typed before the program started: it
    // is complete as it stands, so a lone Esc among it is the Esc key now,
    // not after a pause.
    const bool typedAhead = std::exchange(readingTypeAhead_, false);
    // After a wait that saw the input readable, the first read needs no
    // poll() to know that it will not block.
    bool readable = std::exchange(inputReady_, false);
    const bool look = inputMayWait() || readable;
    std::array<char, 4096> buffer;
    for (int reads = 0; look && reads < maxReadsPerTake; ++reads) {
        if (!std::exchange(readable, false)) {
            pollfd input{inputFd_, POLLIN, 0};
            const int ready = ::poll(&input, 1, 0);
            if (ready == 0) break;  // nothing there
            if (ready < 0) {        // interrupted: look again next time
                lookAtInput_ = true;
                break;
            }
            if ((input.revents & POLLNVAL) != 0) {
                inputEnded_ = true;
                break;
            }
        }
        const ssize_t n = ::read(inputFd_, buffer.data(), buffer.size());
        if (n > 0) {
            decoder_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)), into);
            lastInput_ = Clock::now();
            if (static_cast<std::size_t>(n) < buffer.size()) break;
            // A full buffer: more may wait, which no SIGIO announces if it
            // is left for the next take.
            lookAtInput_ = true;
            continue;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            lookAtInput_ = true;
            break;
        }
        // End of file, or EIO after a hang-up: no key will ever come again.
        inputEnded_ = true;
        break;
    }

    if (decoder_.pending() &&
        (inputEnded_ || typedAhead || Clock::now() - lastInput_ >= KeyDecoder::escapeTimeout)) {
        decoder_.timeout(into);
    }
    // Presses that came just before the end are given first; the next call
    // ends the program.
    if (inputEnded_ && into.size() == before) endForLostTerminal();
}

void TerminalDevice::waitForInput() {
    // Whatever this changed must be shown before the wait, which may be long:
    // the console presents on its way back.
    if (answerSignals() || flush()) return;
    if (inputEnded_) return;  // the next takeKeys ends the program

    int timeoutMs = -1;
    if (decoder_.pending()) {
        timeoutMs = millisecondsUntil(lastInput_ + KeyDecoder::escapeTimeout);
    }
    std::array<pollfd, 2> fds{{{inputFd_, POLLIN, 0}, {signals_.wakeFd(), POLLIN, 0}}};
    const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
    // The wait watches the input itself; see muteInputSignal().
    const bool muted = wakeup_.enabled();
    if (muted) signals_.muteInputSignal();
    if (::poll(fds.data(), count, timeoutMs) > 0) {
        // Readable, or at its end: either way a read returns at once.
        inputReady_ = fds[0].revents != 0;
        if (count == 2 && (fds[1].revents & POLLIN) != 0) collectSignals();
    }
    if (muted) {
        signals_.unmuteInputSignal();
        // Bytes that came after the poll returned and before SIGIO was
        // caught again raised no flag: the next take looks, unless it reads
        // anyway because the wait saw the input readable.
        if (!inputReady_) lookAtInput_ = true;
    }
    answerSignals();
}

void TerminalDevice::pause(std::chrono::milliseconds length) {
    answerSignals();
    flush();
    const auto deadline = Clock::now() + length;
    while (Clock::now() < deadline) {
        waitOnWakeFd(millisecondsUntil(deadline));
        answerSignals();
    }
}

}  // namespace clc
