#include "console/terminal_device.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "console/program_exit.h"

namespace clc {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int minimumColumns = TextScreen::columns;
constexpr int minimumRows = 25;

// How long a window is given to grow after the request, and how often its
// size is looked at meanwhile (a pseudo-terminal that is not the program's
// controlling terminal sends no SIGWINCH).
constexpr std::chrono::milliseconds growWait{300};
constexpr int growPollMs = 20;

// Reads per takeKeys: a flood of input is taken in over several check
// points instead of holding one of them up.
constexpr int maxReadsPerTake = 16;

// Entering the display, in this order:
//   CSI ? 1049 h  DECSET 1049, xterm's alternate screen (saves the cursor)
//   CSI ? 7 l     DECRST 7, DECAWM autowrap off (column 80 fills no further)
//   CSI ? 25 l    DECRST 25, DECTCEM cursor hidden
//   CSI 0 m       SGR 0, ECMA-48 default rendition
constexpr std::string_view enterDisplayBytes = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[0m";

// Giving the display back, in this order:
//   CSI 0 m       SGR 0, ECMA-48 default rendition
//   the dialect's default cursor shape: CSI 0 SP q (DECSCUSR 0) for xterm,
//                 CSI ? 0 c (the cursor size) for the Linux console
//   CSI 2 J       ED 2, ECMA-48 erase the display
//   CSI 1 ; 1 H   CUP, ECMA-48 cursor to the top-left
//   CSI ? 25 h    DECSET 25, DECTCEM cursor shown
//   CSI ? 7 h     DECSET 7, DECAWM autowrap on
//   CSI ? 1049 l  DECRST 1049, the user's own screen back
// A terminal without an alternate screen is left blank with the cursor at
// the top-left.
constexpr std::string_view leaveRenditionBytes = "\x1b[0m";
constexpr std::string_view leaveDisplayBytes = "\x1b[2J\x1b[1;1H\x1b[?25h\x1b[?7h\x1b[?1049l";

// BEL, ECMA-48 C0.
constexpr char bellByte = '\a';

// xterm window manipulation 8 (CSI 8 ; rows ; columns t): resize the text
// area. Terminals that do not support it ignore it.
std::string sizeRequest(int rows, int columns) {
    return "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(columns) + "t";
}

int millisecondsUntil(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Rounded up so that a wait never ends just before its deadline.
    return static_cast<int>(std::max<long long>(0, left + 1));
}

}  // namespace

TerminalDevice::TerminalDevice(int inputFd, int outputFd)
    : inputFd_(inputFd), outputFd_(outputFd) {}

TerminalDevice::TerminalDevice(int inputFd, int outputFd, TerminalDialect dialect)
    : inputFd_(inputFd), outputFd_(outputFd), dialect_(dialect) {}

TerminalDevice::~TerminalDevice() {
    close();
}

// ---------------------------------------------------------------------------
// Opening and closing

bool TerminalDevice::open() {
    if (displayEntered_) return sizeProblem_.empty();

    // TERM is how a terminal tells its dialect; nothing else of the
    // environment is read.
    if (dialect_) {
        renderer_.setDialect(*dialect_);
    } else {
        const char* term = std::getenv("TERM");
        renderer_.setDialect(dialectFor(term != nullptr ? term : ""));
    }

    // Input that is not a terminal (redirected) has no mode to change; it is
    // read as the keyboard all the same.
    savedMode_.reset();
    rawMode_.reset();
    termios mode{};
    if (::tcgetattr(inputFd_, &mode) == 0) savedMode_ = mode;
    savedSize_ = readSize();
    size_ = savedSize_;
    neededRows_ = minimumRows;
    enlarged_ = false;
    sizeProblem_.clear();
    inputEnded_ = false;
    readingTypeAhead_ = true;

    // Without the handlers (another device owns them) the program still
    // runs; signals then take their default actions.
    signals_.start();
    displayEntered_ = true;
    armEmergency();
    enterRawMode();
    enterDisplay();
    takeSize();
    return ensureSize(minimumRows);
}

TerminalDialect TerminalDevice::dialectFor(std::string_view term) {
    const bool linuxConsole = term == "linux" || term.starts_with("linux-");
    return linuxConsole ? TerminalDialect::LinuxConsole : TerminalDialect::Xterm;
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
    if (::tcsetattr(inputFd_, TCSANOW, &raw) == 0) rawMode_ = raw;
}

void TerminalDevice::enterDisplay() {
    writeAll(enterDisplayBytes, true);
    renderer_.invalidate();
}

std::string TerminalDevice::restoreBytes() const {
    std::string bytes(leaveRenditionBytes);
    bytes += renderer_.cursorShapeReset();
    bytes += leaveDisplayBytes;
    if (enlarged_ && savedSize_) bytes += sizeRequest(savedSize_->rows, savedSize_->columns);
    return bytes;
}

// The crash handler's copy of what giveBack() does.
void TerminalDevice::armEmergency() {
    signals_.armEmergency(outputFd_, restoreBytes(), savedMode_ ? &*savedMode_ : nullptr);
}

// Leaves the display and the raw mode; the saved state stays for a resume.
void TerminalDevice::giveBack() {
    output_.clear();
    writeAll(restoreBytes(), true);
    if (savedMode_) ::tcsetattr(inputFd_, TCSADRAIN, &*savedMode_);
}

// ---------------------------------------------------------------------------
// Window size

std::optional<TerminalDevice::WindowSize> TerminalDevice::readSize() const {
    for (const int fd : {outputFd_, inputFd_}) {
        winsize ws{};
        if (::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
            return WindowSize{ws.ws_row, ws.ws_col};
        }
    }
    return std::nullopt;
}

// A window whose size cannot be read (output that is not a terminal) is
// taken to fit: there is nothing to ask it.
bool TerminalDevice::fits(const std::optional<WindowSize>& size, int rows) const {
    return !size || (size->columns >= minimumColumns && size->rows >= rows);
}

// Tells the renderer the size it draws into; it repaints everything next.
void TerminalDevice::takeSize() {
    size_ = readSize();
    if (size_) {
        renderer_.setTerminalSize(size_->rows, size_->columns);
    } else {
        renderer_.setTerminalSize(neededRows_, minimumColumns);
    }
    renderer_.invalidate();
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
    writeAll(sizeRequest(std::max(before.rows, rows), std::max(before.columns, minimumColumns)),
             true);
    enlarged_ = true;
    armEmergency();

    const auto deadline = Clock::now() + growWait;
    while (!fits(size_, rows) && Clock::now() < deadline) {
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
void TerminalDevice::answerSignals() {
    collectSignals();
    while (pending_.any()) {
        if (pending_.terminate != 0) endForSignal(pending_.terminate);
        if (pending_.stop) {
            pending_.stop = false;
            suspend();
            // The SIGCONT that woke the program is answered by the resume.
            collectSignals();
            pending_.resumed = false;
            continue;
        }
        if (pending_.resumed) {
            pending_.resumed = false;
            resume();
        }
        if (pending_.resized) {
            pending_.resized = false;
            sizeChanged_ = true;
        }
        collectSignals();
    }
}

// SIGTSTP from outside (Ctrl+Z is a character here): the terminal is given
// back while the program is stopped, and taken again when it goes on.
void TerminalDevice::suspend() {
    if (!displayEntered_) {
        ::raise(SIGSTOP);
        return;
    }
    giveBack();
    ::raise(SIGSTOP);
    resume();
}

// After a stop the shell may have changed the terminal's mode and screen:
// raw mode and the display are entered again and everything is repainted.
void TerminalDevice::resume() {
    if (!displayEntered_) return;
    if (savedMode_) ::tcsetattr(inputFd_, TCSANOW, rawMode_ ? &*rawMode_ : &*savedMode_);
    enterDisplay();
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
    if (sizeChanged_) {
        sizeChanged_ = false;
        takeSize();
    }
    renderer_.render(screen, output_);
    flush();
}

void TerminalDevice::bell() {
    output_ += bellByte;
}

void TerminalDevice::flush() {
    if (output_.empty()) return;
    const WriteResult result = writeAll(output_, false);
    output_.clear();
    if (result == WriteResult::Failed) endForLostTerminal();
    if (result == WriteResult::Interrupted) answerSignals();
}

// One write loop for everything sent. A quiet write (entering, leaving,
// window requests) ignores errors and waits at most briefly for a full
// terminal; otherwise an error means the terminal is gone, and a wait for
// room is cut short by a signal that ends the program.
TerminalDevice::WriteResult TerminalDevice::writeAll(std::string_view bytes, bool quiet) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(outputFd_, bytes.data(), bytes.size());
        if (n > 0) {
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
            if (count == 2 && (fds[1].revents & POLLIN) != 0) {
                collectSignals();
                if (!quiet && pending_.terminate != 0) return WriteResult::Interrupted;
            }
            if ((fds[0].revents & (POLLERR | POLLNVAL)) != 0) return WriteResult::Failed;
            continue;
        }
        return WriteResult::Failed;
    }
    return WriteResult::Done;
}

// ---------------------------------------------------------------------------
// Input

void TerminalDevice::takeKeys(std::vector<KeyPress>& into) {
    answerSignals();
    if (inputEnded_) endForLostTerminal();

    const std::size_t before = into.size();
    // The first intake reads what was typed before the program started: it
    // is complete as it stands, so a lone Esc among it is the Esc key now,
    // not after a pause.
    const bool typedAhead = std::exchange(readingTypeAhead_, false);
    std::array<char, 4096> buffer;
    for (int reads = 0; reads < maxReadsPerTake; ++reads) {
        pollfd input{inputFd_, POLLIN, 0};
        const int ready = ::poll(&input, 1, 0);
        if (ready <= 0) break;  // nothing there, or interrupted: look again next time
        if ((input.revents & POLLNVAL) != 0) {
            inputEnded_ = true;
            break;
        }
        const ssize_t n = ::read(inputFd_, buffer.data(), buffer.size());
        if (n > 0) {
            decoder_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)), into);
            lastInput_ = Clock::now();
            if (static_cast<std::size_t>(n) < buffer.size()) break;
            continue;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) break;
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
    answerSignals();
    flush();
    if (inputEnded_) return;  // the next takeKeys ends the program

    int timeoutMs = -1;
    if (decoder_.pending()) {
        timeoutMs = millisecondsUntil(lastInput_ + KeyDecoder::escapeTimeout);
    }
    std::array<pollfd, 2> fds{{{inputFd_, POLLIN, 0}, {signals_.wakeFd(), POLLIN, 0}}};
    const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
    if (::poll(fds.data(), count, timeoutMs) > 0 && count == 2 && (fds[1].revents & POLLIN) != 0) {
        collectSignals();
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
