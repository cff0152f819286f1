/*
 * Runs the program on a pseudo-terminal and plays the terminal's part: its output is read from the
 * master side, kept whole in output_ and fed to an emulated screen, whose answers and size changes
 * go back to it. No thread does this in the background, so output is read only while the test is
 * inside pump, and the waits for a screen or an exit are loops around it. Size changes are kept
 * with their offsets in output_, which lets wasShown replay the session from its start. The slave
 * side stays open here too, so settings and unread input can be looked at once the program has
 * ended.
 */
#include "tests/e2e/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include "tests/support/pseudo_terminal.h"
#include "tests/support/test_terminfo.h"

#ifndef CLC_BINARY
#error "CLC_BINARY must name the program under test"
#endif

extern char** environ;

namespace clc::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Where the piece of `bytes` from `begin` ends: at the next ESC, which
// begins the next control sequence, except in a DCS string, which goes whole
// up to its ST (ESC \\): libvterm loses a DCS string fed in parts.
std::size_t pieceEnd(std::string_view bytes, std::size_t begin) {
    if (bytes.substr(begin, 2) == "\x1bP") {
        const std::size_t terminator = bytes.find("\x1b\\", begin + 2);
        if (terminator != std::string_view::npos) return terminator + 2;
    }
    // The search starts after `begin`, so a piece is never empty and the loops that cut by it
    // advance. "ab" ESC "[2J" gives pieces ending at 2 and 6; npos, the largest size, yields to
    // bytes.size().
    return std::min(bytes.find('\x1b', begin + 1), bytes.size());
}

// Never negative, as poll would take that for a wait without end. Part of a millisecond is cut
// off: 0.6 ms left gives 0, a poll that returns at once.
int millisecondsUntil(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

// Reads errno, so it must come straight after the call that failed.
[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// The environment of the test run, but the terminal type and the locale the
// program gets are the ones the session asks for (the type the harness
// emulates unless a test says otherwise), the type is read from the tests'
// own terminfo database, and what says how to colour is only what the
// session sets.
std::vector<std::string> childEnvironment(const SessionOptions& options) {
    std::vector<std::string> env;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        // With its "=" a prefix names one variable, so TERM= leaves TERM_PROGRAM alone; LC_ has
        // none and takes the whole family. LINES and COLUMNS would tell of the test run's window,
        // not the session's.
        if (text.starts_with("TERM=") || text.starts_with("LINES=") ||
            text.starts_with("COLUMNS=") || text.starts_with("LANG=") || text.starts_with("LC_") ||
            text.starts_with("COLORTERM=") || text.starts_with("NO_COLOR=") ||
            text.starts_with("CLC_COLOURS=") || text.starts_with("TERMINFO=")) {
            continue;
        }
        env.emplace_back(text);
    }
    // Without a type the program gets no TERM at all, the inherited one having been dropped above.
    if (options.term) env.emplace_back("TERM=" + *options.term);
    env.emplace_back(testing::testTerminfoVariable());
    env.emplace_back("LC_ALL=" + options.locale);
    env.insert(env.end(), options.environment.begin(), options.environment.end());
    return env;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ExitStatus& status) {
    switch (status.how) {
        case ExitStatus::How::Running:
            return out << "still running";
        case ExitStatus::How::Exited:
            return out << "exited with status " << status.value;
        case ExitStatus::How::Killed:
            return out << "killed by signal " << status.value << " (" << ::strsignal(status.value)
                       << ")";
    }
    return out;
}

// Compared member by member, as a termios may hold padding that a bytewise comparison would trip
// over. The speeds go through their accessors, since POSIX names no members for them.
bool sameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc) &&
           ::cfgetispeed(&a) == ::cfgetispeed(&b) && ::cfgetospeed(&a) == ::cfgetospeed(&b);
}

// For failure messages, not for comparing: settings that differ in speed or in another control
// character print alike.
std::string describeSettings(const termios& settings) {
    char text[128];
    std::snprintf(text, sizeof text, "iflag %#o oflag %#o cflag %#o lflag %#o VMIN %d VTIME %d",
                  settings.c_iflag, settings.c_oflag, settings.c_cflag, settings.c_lflag,
                  settings.c_cc[VMIN], settings.c_cc[VTIME]);
    return text;
}

// The size comes from options_, as the parameter has been moved from by then; options_ must
// therefore stay declared before terminal_.
TerminalSession::TerminalSession(SessionOptions options)
    : options_(std::move(options)), terminal_(options_.rows, options_.columns) {
    start(options_.typeAhead);
}

// SIGKILL can be neither caught nor blocked and ends a stopped program too, so the blocking reap
// returns and leaves no zombie behind.
TerminalSession::~TerminalSession() {
    if (running()) {
        ::kill(child_, SIGKILL);
        reap(true);
    }
}

// The order counts: the settings are saved before the program exists to change them, and the
// master turns non-blocking only after the typed-ahead keys are written.
void TerminalSession::start(const std::string& typeAhead) {
    testing::PseudoTerminal terminal = testing::openPseudoTerminal(options_.rows, options_.columns);
    const int master = terminal.master.get();
    const int slave = terminal.slave.get();
    master_ = std::move(terminal.master);
    slave_ = std::move(terminal.slave);
    if (::tcgetattr(slave, &settingsBefore_) != 0) fail("tcgetattr");

    // Goes to the emulated screen alone, not into output_, so whoever replays the output has to
    // feed this style again.
    if (options_.cursorStyle)
        terminal_.feed("\x1b[" + std::to_string(*options_.cursorStyle) + " q");

    // Still blocking, and into the terminal's input before the program
    // exists: keys typed ahead of it.
    testing::writeAll(master, typeAhead);

    // -1 stands for "no pipe": the launch below then gives the program the terminal itself.
    int inputEnds[2] = {-1, -1};
    if (options_.pipedInput) {
        // Small enough for the pipe to hold all of it before anyone reads.
        if (::pipe2(inputEnds, O_CLOEXEC) != 0) fail("pipe");
        const std::string& bytes = *options_.pipedInput;
        if (!bytes.empty() && ::write(inputEnds[1], bytes.data(), bytes.size()) < 0) {
            fail("write piped input");
        }
        // While this end is held open, the program finds no end of file after the piped bytes; a
        // read beyond them waits.
        inputPipe_.reset(inputEnds[1]);
    }
    int errorEnds[2] = {-1, -1};
    if (options_.errorsApart) {
        if (::pipe2(errorEnds, O_CLOEXEC) != 0) fail("pipe");
        errorPipe_.reset(errorEnds[0]);
    }

    std::vector<std::string> arguments{CLC_BINARY};
    arguments.insert(arguments.end(), options_.arguments.begin(), options_.arguments.end());
    child_ = testing::launchOnTerminal({
        .arguments = std::move(arguments),
        .environment = childEnvironment(options_),
        .terminal = slave,
        .input = inputEnds[0] >= 0 ? inputEnds[0] : slave,
        .output = slave,
        .errors = errorEnds[1] >= 0 ? errorEnds[1] : slave,
    });
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    // The program has its own copies by now. Were the error pipe's write end left open here,
    // errors() could never meet its end of file.
    if (inputEnds[0] >= 0) ::close(inputEnds[0]);
    if (errorEnds[1] >= 0) {
        ::close(errorEnds[1]);
        ::fcntl(errorEnds[0], F_SETFL, ::fcntl(errorEnds[0], F_GETFL) | O_NONBLOCK);
    }
}

// Takes what has arrived without waiting, the pipe being non-blocking, and returns all of it since
// the start. n begins at 1 just to enter the loop; 0 is the end of file, and an empty pipe
// (EAGAIN) leaves by the break.
const std::string& TerminalSession::errors() {
    char buffer[4096];
    for (ssize_t n = 1; errorPipe_.get() >= 0 && n != 0;) {
        n = ::read(errorPipe_.get(), buffer, sizeof buffer);
        if (n > 0) errors_.append(buffer, static_cast<std::size_t>(n));
        if (n < 0 && errno != EINTR) break;
    }
    return errors_;
}

// One turn of the terminal's work. True means that output was read; false may come before the
// timeout, as the wait is cut to the next size or answer due: with 50 ms asked and an answer due
// in 12, it polls for 12 at most. Callers therefore keep deadlines of their own.
bool TerminalSession::pump(std::chrono::milliseconds timeout) {
    if (const auto due = applyLateSize()) timeout = std::min(timeout, *due);
    deliverDueReplies();
    if (!dueReplies_.empty()) {
        timeout = std::min(timeout,
                           std::chrono::milliseconds(millisecondsUntil(dueReplies_.front().due)));
    }
    // The output is left in the terminal until its buffer is full and the program's write blocks.
    // Answers already due were still handed over above.
    if (!reading_) {
        std::this_thread::sleep_for(timeout);
        return false;
    }
    pollfd fd{master_.get(), POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(timeout.count())) <= 0 || (fd.revents & POLLIN) == 0) {
        // The wait may have ended because an answer fell due, so it goes out now rather than at
        // the next pump.
        deliverDueReplies();
        return false;
    }
    bool any = false;
    char buffer[4096];
    // Bounded, so that a program that never stops writing cannot hold the
    // test here.
    for (int reads = 0; reads < 64; ++reads) {
        // At most 64 times 4096 bytes, 256 KiB, in one turn; the rest waits for the next pump.
        const ssize_t n = ::read(master_.get(), buffer, sizeof buffer);
        if (n > 0) {
            show(std::string_view(buffer, static_cast<std::size_t>(n)));
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    return any;
}

// Fed up to each control sequence in turn, so that a window-size request
// takes effect before what follows it, as on a real terminal.
void TerminalSession::show(std::string_view bytes) {
    // Appended before it is fed, so that positions count from the start of the session, as the
    // offsets in resizes_ do.
    std::size_t begin = output_.size();
    output_.append(bytes);
    while (begin < output_.size()) {
        const std::size_t end = pieceEnd(output_, begin);
        terminal_.feed(std::string_view(output_).substr(begin, end - begin));
        begin = end;
        if (const auto request = terminal_.takeSizeRequest()) {
            // `begin` is already past the request, so a replay changes size exactly where the live
            // screen did.
            if (options_.sizeRequests == SizeRequests::Answer) applySize(*request, begin);
            if (options_.sizeRequests == SizeRequests::AnswerLate) {
                // Only noted here; pump applies it when due. A second request before then replaces
                // the first and its time.
                lateResize_ = LateResize{Clock::now() + lateSizeAnswer, *request};
            }
        }
    }
    if (std::string replies = terminal_.takeReplies(); !replies.empty()) reply(std::move(replies));
}

// Queues the answers with the delay and the cuts the test asked for.
void TerminalSession::reply(std::string replies) {
    const Replies& shape = options_.replies;
    if (!shape.cursorStyle) {
        // DECRQSS's answers, DCS ... ST, left out.
        for (std::size_t at; (at = replies.find("\x1bP")) != std::string::npos;) {
            const std::size_t end = replies.find("\x1b\\", at);
            // The 2 takes in the ST's own bytes. Without an ST everything from the DCS on goes, so
            // the search ends either way.
            replies.erase(at, end == std::string::npos ? std::string::npos : end + 2 - at);
        }
    }
    // Due times never go down along the queue, which lets deliverDueReplies stop at the first one
    // still to come.
    auto due = Clock::now() + shape.late;
    // After what is still due, in order.
    if (!dueReplies_.empty()) due = std::max(due, dueReplies_.back().due);
    if (shape.piecesApart == std::chrono::milliseconds::zero()) {
        dueReplies_.push_back({due, std::move(replies)});
    } else {
        // Each answer, from one ESC to the next, split in its middle.
        for (std::size_t at = 0; at < replies.size();) {
            // A DCS answer counts as two here, since its ST begins with an ESC: the ST itself is
            // split into ESC and the backslash.
            const std::size_t next = std::min(replies.find('\x1b', at + 1), replies.size());
            const std::size_t middle = at + (next - at) / 2;
            dueReplies_.push_back({due, replies.substr(at, middle - at)});
            // Added between the halves, not between answers. With 60 ms, answers of 8 and 6 bytes
            // go as 4 at once, 4 and 3 together at 60 ms, and the last 3 at 120.
            due += shape.piecesApart;
            dueReplies_.push_back({due, replies.substr(middle, next - middle)});
            at = next;
        }
    }
    // With no delay and nothing queued before, the answer is written before show returns.
    deliverDueReplies();
}

void TerminalSession::deliverDueReplies() {
    const auto now = Clock::now();
    std::size_t given = 0;
    for (; given < dueReplies_.size() && dueReplies_[given].due <= now; ++given) {
        const std::string& bytes = dueReplies_[given].bytes;
        // Best effort: a program that asks reads its answer promptly.
        [[maybe_unused]] const ssize_t n = ::write(master_.get(), bytes.data(), bytes.size());
    }
    dueReplies_.erase(dueReplies_.begin(), dueReplies_.begin() + static_cast<long>(given));
}

// Sleeps rather than pumps, so what the program writes meanwhile stays unread until the next pump.
// The front is due after each sleep, so each turn shortens the queue.
void TerminalSession::deliverReplies() {
    while (!dueReplies_.empty()) {
        std::this_thread::sleep_until(dueReplies_.front().due);
        deliverDueReplies();
    }
}

// Reads from the slave side, as the shell would after the program. The bytes are consumed: a
// second call returns only what came later.
std::string TerminalSession::unreadInput() {
    // Read as it stands, without waiting for a line or echoing it.
    termios mode{};
    if (::tcgetattr(slave_.get(), &mode) != 0) return {};
    termios raw = mode;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    // With both at 0 a read returns at once, with 0 when nothing is left, which ends the loop
    // below. The saved mode is put back afterwards, so settingsNow still shows what the program
    // left.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(slave_.get(), TCSANOW, &raw);
    std::string unread;
    char buffer[256];
    for (ssize_t n; (n = ::read(slave_.get(), buffer, sizeof buffer)) > 0;) {
        unread.append(buffer, static_cast<std::size_t>(n));
    }
    ::tcsetattr(slave_.get(), TCSANOW, &mode);
    return unread;
}

// Changes the kernel's idea of the size, which sends SIGWINCH to the foreground process group, and
// the emulated screen together. A size that is already set does neither and leaves no record.
void TerminalSession::applySize(testing::TerminalSize size, std::size_t offset) {
    if (size == testing::TerminalSize{terminal_.rows(), terminal_.columns()}) return;
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(size.rows);
    ws.ws_col = static_cast<unsigned short>(size.columns);
    ::ioctl(master_.get(), TIOCSWINSZ, &ws);
    terminal_.resize(size.rows, size.columns);
    // wasShown walks these in order, so offsets must not go down; callers pass a position at the
    // end of what has been fed.
    resizes_.push_back({offset, size});
}

// The time left until the late size is due, for pump to limit its wait; nothing if none is pending
// or it has just been applied.
std::optional<std::chrono::milliseconds> TerminalSession::applyLateSize() {
    if (!lateResize_) return std::nullopt;
    if (Clock::now() < lateResize_->due) {
        return std::chrono::milliseconds(millisecondsUntil(lateResize_->due));
    }
    applySize(lateResize_->size, output_.size());
    lateResize_.reset();
    return std::nullopt;
}

// True means that the terminal took the bytes, not that the program has read them. After false,
// part of them may have gone in.
bool TerminalSession::send(std::string_view bytes, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!bytes.empty()) {
        const ssize_t n = ::write(master_.get(), bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return false;
        // The program's input is full: let it write, and so read, meanwhile.
        if (Clock::now() >= deadline) return false;
        // Wakes for output as well as for room, and after 50 ms at the latest, so that pump can
        // hand over answers falling due.
        pollfd fd{master_.get(), POLLIN | POLLOUT, 0};
        ::poll(&fd, 1, std::min(50, millisecondsUntil(deadline)));
        pump(0ms);
    }
    pump(0ms);
    return true;
}

// Pumps before asking, so `done` judges the present screen. It is asked again at least about every
// 50 ms, which serves conditions that no output announces, such as a process's state.
bool TerminalSession::waitUntil(const std::function<bool()>& done,
                                std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        pump(0ms);
        if (done()) return true;
        if (!running()) {
            // An ended program can change the screen only by output still on its way, so that is
            // taken in and `done` asked a last time instead of waiting out the timeout.
            settle(100ms, 2s);
            return done();
        }
        if (Clock::now() >= deadline) return false;
        pump(std::chrono::milliseconds(std::min(50, millisecondsUntil(deadline))));
    }
}

bool TerminalSession::waitForText(int row, std::string_view text,
                                  std::chrono::milliseconds timeout) {
    return waitUntil([&] { return terminal_.rowContains(row, text); }, timeout);
}

bool TerminalSession::waitForTextAt(int row, int column, std::string_view text,
                                    std::chrono::milliseconds timeout) {
    // Bytes taken as a count of cells, so more may be read than the text fills: "─x" has 4 bytes
    // but 2 cells. Comparing the beginning alone passes over the surplus.
    const auto length = static_cast<int>(text.size());
    return waitUntil(
        [&] {
            // The text may hold multi-byte glyphs, which take one cell each.
            const std::string shown = terminal_.textAt(row, column, length);
            return shown.starts_with(text);
        },
        timeout);
}

bool TerminalSession::waitForTextAnywhere(std::string_view text,
                                          std::chrono::milliseconds timeout) {
    return waitUntil([&] { return terminal_.contains(text); }, timeout);
}

// Ends at the first pump that reads nothing, or at the deadline if the program keeps writing.
void TerminalSession::settle(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline &&
           pump(std::chrono::milliseconds(
               std::min(static_cast<int>(quiet.count()), millisecondsUntil(deadline))))) {
    }
}

// Replays the output on a fresh screen and asks after each piece, so a screen that was overwritten
// within a single read is still found.
bool TerminalSession::wasShown(
    const std::function<bool(const testing::VirtualTerminal&)>& shown) const {
    testing::VirtualTerminal replay(options_.rows, options_.columns);
    std::size_t nextResize = 0;
    const auto resizeUpTo = [&](std::size_t offset) {
        for (; nextResize < resizes_.size() && resizes_[nextResize].offset <= offset;
             ++nextResize) {
            replay.resize(resizes_[nextResize].size.rows, resizes_[nextResize].size.columns);
        }
    };
    // Sizes set before the first byte of output.
    resizeUpTo(0);
    if (shown(replay)) return true;
    for (std::size_t begin = 0; begin < output_.size();) {
        std::size_t end = pieceEnd(output_, begin);
        // A size may have changed in the middle of a piece: with a piece from 100 to 140 and a
        // change at 120, it feeds 100 to 120, resizes, then feeds the rest. Changes up to `begin`
        // are already done, so the piece is not empty.
        if (nextResize < resizes_.size()) end = std::min(end, resizes_[nextResize].offset);
        replay.feed(std::string_view(output_).substr(begin, end - begin));
        begin = end;
        resizeUpTo(begin);
        if (shown(replay)) return true;
    }
    return false;
}

// Pumps first, so that output already waiting is drawn at the old size and lies before the
// recorded offset.
void TerminalSession::resize(int rows, int columns) {
    pump(0ms);
    applySize({rows, columns}, output_.size());
}

void TerminalSession::signal(int signal) {
    // Once reaped, the process number may belong to another process, so nothing is sent then.
    if (running()) ::kill(child_, signal);
}

// Collects the status once; later calls keep the one recorded, as a reaped child cannot be waited
// for again.
void TerminalSession::reap(bool block) {
    if (child_ <= 0 || status_.how != ExitStatus::How::Running) return;
    int raw = 0;
    pid_t pid = 0;
    do {
        pid = ::waitpid(child_, &raw, block ? 0 : WNOHANG);
    } while (pid < 0 && errno == EINTR);
    // 0 means not ended yet and -1 an error; both leave the status at Running. Without WUNTRACED a
    // stopped program is not reported, so it counts as running.
    if (pid != child_) return;
    if (WIFEXITED(raw)) status_ = ExitStatus::exitedWith(WEXITSTATUS(raw));
    if (WIFSIGNALED(raw)) status_ = ExitStatus::killedBy(WTERMSIG(raw));
}

bool TerminalSession::running() {
    reap(false);
    return child_ > 0 && status_.how == ExitStatus::How::Running;
}

// Keeps pumping while it waits, as a program whose output nobody reads could block in a write and
// never end. If time runs out, the status returned is Running.
ExitStatus TerminalSession::waitExit(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (running() && Clock::now() < deadline) {
        pump(std::chrono::milliseconds(std::min(20, millisecondsUntil(deadline))));
    }
    // The last bytes written may still be on their way through the terminal.
    if (!running()) settle(100ms, 2s);
    return status_;
}

// The settings belong to the terminal, not to the process, so the slave end held here can still
// tell them after the program has stopped or ended.
termios TerminalSession::settingsNow() const {
    termios now{};
    ::tcgetattr(slave_.get(), &now);
    return now;
}

}  // namespace clc::e2e
