// The terminal back end over a real pseudo-terminal: the test holds the
// master side, as a terminal emulator would, and the device the slave side.
#include "terminal/terminal_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/program_exit.h"

namespace clc {
namespace {

using namespace std::chrono_literals;

// Bounds every wait of these tests: long enough never to cut a correct run
// short, short enough that a broken device fails instead of hanging.
constexpr auto patience = 10s;

// Owns one descriptor number and closes it once. It can't be copied, because two owners would both
// close the number, and by the second close the system may have given it to something else. -1
// stands for no descriptor.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Setting the number to -1 makes a second reset, or the destructor after one, do nothing.
    // Tests call it early to drop their write end of a pipe, as a reader sees the end of a pipe
    // only when no write end is left open.
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// Compares the four flag words and the control characters one by one; other fields of termios,
// such as the speeds, don't count.
bool sameMode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           a.c_cflag == b.c_cflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Rows come first, as in the window-size request CSI 8 ; rows ; columns t, so {25, 80} is 25 rows
// of 80 columns.
struct Size {
    int rows;
    int columns;
    friend bool operator==(const Size&, const Size&) = default;
};

// A pseudo-terminal with a thread that reads everything the device writes
// and, if told to, obeys window-size requests as a terminal emulator would.
class FakeTerminal {
public:
    // The size is given to openpty() itself, so the device finds it in place at its first look. If
    // openpty() fails, the constructor returns before the thread starts, and stopReading() then
    // has nothing to join.
    FakeTerminal(Size size, bool obeysResize) : obeysResize_(obeysResize) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(size.rows);
        ws.ws_col = static_cast<unsigned short>(size.columns);
        int master = -1;
        int slave = -1;
        if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
            ADD_FAILURE() << "openpty: " << std::strerror(errno);
            return;
        }
        master_ = std::make_unique<Fd>(master);
        slave_ = std::make_unique<Fd>(slave);
        // The reader polls without a timeout, so it needs something to wake it at the end: a byte
        // written into this pipe.
        int ends[2];
        if (::pipe(ends) != 0) ADD_FAILURE() << "pipe";
        stopRead_ = std::make_unique<Fd>(ends[0]);
        stopWrite_ = std::make_unique<Fd>(ends[1]);
        // Started last, as run() uses the master and the stop pipe from its first step.
        reader_ = std::thread([this] { run(); });
    }
    // The thread must be joined before the members it uses go away; destroying a std::thread that
    // is still joinable would also end the whole test program.
    ~FakeTerminal() { stopReading(); }
    FakeTerminal(const FakeTerminal&) = delete;
    FakeTerminal& operator=(const FakeTerminal&) = delete;

    int slave() const { return slave_->get(); }

    void type(std::string_view bytes) {
        // What is written to the master side arrives as typed input on the slave side, where it
        // passes through whatever input mode is set at that moment.
        ASSERT_EQ(::write(master_->get(), bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }

    // What the device wrote since the last call. A marker written behind it
    // on the same side shows when all of it has come through.
    std::string output() {
        // The number makes each marker new, so a call can't mistake an earlier marker for its own.
        const std::string marker = "<mark " + std::to_string(++marks_) + ">";
        EXPECT_EQ(::write(slave(), marker.data(), marker.size()),
                  static_cast<ssize_t>(marker.size()));
        // The wait gives up the mutex while it sleeps, so readSome() can add bytes. The predicate
        // is checked before the first sleep too, so a marker that has already arrived isn't
        // missed.
        std::unique_lock lock(mutex_);
        const bool seen = arrived_.wait_for(
            lock, patience, [&] { return seen_.find(marker) != std::string::npos; });
        EXPECT_TRUE(seen) << "the output never came through";
        // With "Hello<mark 3>" in the buffer, the marker is at 5: "Hello" is returned and 5 + 8 =
        // 13 bytes are erased, so the marker never reaches a test. If the wait timed out, whatever
        // has come so far is returned and erased.
        const std::size_t at = seen ? seen_.find(marker) : seen_.size();
        std::string taken = seen_.substr(0, at);
        seen_.erase(0, seen ? at + marker.size() : at);
        // The erase moved the rest of the buffer to the front, so the old scan position no longer
        // fits it.
        scanned_ = 0;
        return taken;
    }

    Size size() const {
        winsize ws{};
        ::ioctl(master_->get(), TIOCGWINSZ, &ws);
        return {ws.ws_row, ws.ws_col};
    }

    // The mode belongs to the terminal and not to a descriptor, so the test's own slave descriptor
    // shows what the device set, even from a child process and after that child has ended.
    termios mode() const {
        termios mode{};
        EXPECT_EQ(::tcgetattr(slave(), &mode), 0);
        return mode;
    }

    // The window is resized as a user would (no SIGWINCH: this is nobody's
    // controlling terminal).
    void resize(Size size) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(size.rows);
        ws.ws_col = static_cast<unsigned short>(size.columns);
        // Both sides of a pseudo-terminal share one window size, so the device reads the new
        // numbers on the slave side. A test that wants the device to be told raises SIGWINCH
        // itself.
        ASSERT_EQ(::ioctl(master_->get(), TIOCSWINSZ, &ws), 0);
    }

    // The terminal stops taking output, as on Scroll Lock: a write blocks
    // until it is released. output() needs it released.
    void holdOutput(bool held) { ASSERT_EQ(::tcflow(slave(), held ? TCOOFF : TCOON), 0); }

    // The terminal goes away: its side of the pseudo-terminal is closed.
    void hangUp() {
        // The reader has to be stopped first: it polls the master's descriptor and must not go on
        // using the number after it is closed.
        stopReading();
        master_->reset();
    }

private:
    // Body of the reader thread. It sleeps until the master has output or the stop pipe has a
    // byte, and it reads the master before it looks at the stop pipe. It ends on the stop byte, on
    // a failed read, or on a poll error other than an interruption.
    void run() {
        std::array<pollfd, 2> fds{{{master_->get(), POLLIN, 0}, {stopRead_->get(), POLLIN, 0}}};
        for (;;) {
            for (pollfd& fd : fds) fd.revents = 0;
            // The signals the tests send may land on this thread.
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if ((fds[0].revents & POLLIN) != 0 && !readSome()) return;
            if ((fds[1].revents & POLLIN) != 0) {
                // What was written before the stop is still taken in.
                pollfd master{master_->get(), POLLIN, 0};
                // With a timeout of 0 the poll reports only what is already there, so this loop
                // empties the terminal and ends as soon as nothing is waiting.
                while (::poll(&master, 1, 0) > 0 && readSome()) {
                }
                return;
            }
        }
    }

    bool readSome() {
        char buffer[4096];
        // The read is done without the mutex, as it may block and output() must be able to get at
        // the buffer meanwhile.
        const ssize_t n = ::read(master_->get(), buffer, sizeof buffer);
        if (n <= 0) return false;
        std::lock_guard lock(mutex_);
        seen_.append(buffer, static_cast<std::size_t>(n));
        // Requests are obeyed before the waiters are told, under the same lock. When output() has
        // seen its marker, the requests sent ahead of that marker have therefore already changed
        // the window.
        if (obeysResize_) obeyResizeRequests();
        arrived_.notify_all();
        return true;
    }

    // CSI 8 ; rows ; columns t, as xterm takes it.
    void obeyResizeRequests() {
        for (;;) {
            // One chunk can hold several requests, and one request can be split over two chunks.
            // While the closing "t" is missing, scanned_ stays where it was, so the next chunk
            // finds the same request again from its start.
            const std::size_t at = seen_.find("\x1b[8;", scanned_);
            if (at == std::string::npos) return;
            const std::size_t end = seen_.find('t', at);
            if (end == std::string::npos) return;  // the rest is still on its way
            // Moved on before the numbers are parsed, so a sequence that isn't a request is passed
            // over by the continue below and not found again for ever.
            scanned_ = end + 1;
            int rows = 0;
            int columns = 0;
            // "\x1b[8;25;80t" gives rows 25 and columns 80. Anything without two numbers matches
            // fewer fields and is skipped.
            if (std::sscanf(seen_.c_str() + at, "\x1b[8;%d;%dt", &rows, &columns) != 2) continue;
            winsize ws{};
            ws.ws_row = static_cast<unsigned short>(rows);
            ws.ws_col = static_cast<unsigned short>(columns);
            ::ioctl(master_->get(), TIOCSWINSZ, &ws);
        }
    }

    void stopReading() {
        // After hangUp() the thread has been joined already; this check lets the destructor call
        // the function again.
        if (!reader_.joinable()) return;
        const char byte = 0;
        EXPECT_EQ(::write(stopWrite_->get(), &byte, 1), 1);
        reader_.join();
    }

    const bool obeysResize_;
    std::unique_ptr<Fd> master_, slave_, stopRead_, stopWrite_;
    // Started in the constructor's body and not in its initialiser list, so the members declared
    // below this one exist by the time run() uses them.
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    // Bytes the reader has received and no output() has taken yet. The mutex guards it together
    // with scanned_, as both threads change them.
    std::string seen_;
    // Index in seen_ just behind the last window-size sequence dealt with; it must go back to 0
    // whenever bytes are erased from the front.
    std::size_t scanned_ = 0;
    int marks_ = 0;
};

// Wakes a wait that would otherwise never end, with a SIGWINCH (which the
// device's wait answers), and remembers that it had to.
class Watchdog {
public:
    // The thread first sleeps for the whole patience, unless the destructor ends it sooner. After
    // that it sends the signal every 50 ms until it is destroyed.
    Watchdog()
        : thread_([this] {
              std::unique_lock lock(mutex_);
              if (stopped_.wait_for(lock, patience, [this] { return done_; })) return;
              // Set before the first signal goes out, so a loop that the signal wakes finds
              // fired() true and can leave.
              fired_ = true;
              // One signal might arrive just before the device starts to wait and so wake nothing;
              // repeating it covers that gap.
              while (!stopped_.wait_for(lock, 50ms, [this] { return done_; })) {
                  ::kill(::getpid(), SIGWINCH);
              }
          }) {}
    ~Watchdog() {
        {
            // The flag changes under the mutex so that the change can't fall between the thread's
            // check of it and its going to sleep, where the notification would be lost.
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        stopped_.notify_all();
        thread_.join();
    }
    bool fired() const { return fired_; }

private:
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool done_ = false;
    // Atomic because tests read it through fired() without taking the mutex.
    std::atomic<bool> fired_{false};
    // Declared last on purpose: the thread starts in the initialiser list, and the mutex, the
    // condition and both flags must have been built before it runs.
    std::thread thread_;
};

// Takes keys, waiting in between, until `count` have come or the watchdog
// gives up.
std::vector<KeyPress> keysFrom(TerminalDevice& device, std::size_t count) {
    Watchdog watchdog;
    std::vector<KeyPress> keys;
    for (;;) {
        // The same vector goes into each take: the loop counts on takeKeys() adding to it, so keys
        // that arrive in several pieces are counted together.
        device.takeKeys(keys);
        // Checked between the take and the wait, so the loop doesn't wait for one more key when it
        // has enough. The result can be longer than count if one take brings more, and a test that
        // compares whole vectors then fails.
        if (keys.size() >= count || watchdog.fired()) break;
        device.waitForInput();
    }
    EXPECT_FALSE(watchdog.fired()) << "the keys never came";
    return keys;
}

// The smallest window that open() accepts without asking the terminal to grow, as the size cases
// below show.
constexpr Size standardSize{25, 80};

// The raw wait status of a child, waited for within the patience; a child
// that outlives it is killed.
std::optional<int> waitForChild(pid_t child) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        // WNOHANG keeps the call from blocking, so the deadline holds even for a child that hangs.
        // It returns 0 while the child runs, the child's number once it has ended, and a negative
        // value on an error.
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) return status;
        if (done < 0) return std::nullopt;
        std::this_thread::sleep_for(2ms);
    }
    // The late child is killed and then reaped so that it doesn't stay behind as a zombie. Its
    // status is dropped, since it would only tell of this kill.
    ADD_FAILURE() << "the child never ended";
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return std::nullopt;
}

std::string describeStatus(std::optional<int> status) {
    // Makes a wait status readable in a failure message. What is neither an exit nor a death by
    // signal is shown as the raw number.
    if (!status) return "not reaped";
    if (WIFEXITED(*status)) return "exited with " + std::to_string(WEXITSTATUS(*status));
    if (WIFSIGNALED(*status))
        return std::string("killed by SIG") + ::sigabbrev_np(WTERMSIG(*status));
    return "status " + std::to_string(*status);
}

// Everything a pipe holds until its last writer is gone.
std::string drain(int readEnd) {
    std::string all;
    char buffer[4096];
    // A read of 0 bytes means that no write end is open any more, so the caller must close its own
    // copy first or this loop never ends. An interrupted read is tried again; another error ends
    // the loop with what has come so far.
    for (ssize_t n; (n = ::read(readEnd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        all.append(buffer, static_cast<std::size_t>(n));
    }
    return all;
}

// No newline is typed, so the cooked terminal holds the four bytes as an unfinished line. open()
// has to change the mode without flushing the input, and the bytes must then come out as two keys:
// "q", and Up for the three bytes of "\x1b[A".
TEST(TerminalDeviceMode, KeysTypedBeforeOpenSurviveIt) {
    FakeTerminal terminal(standardSize, false);
    terminal.type("q\x1b[A");
    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());
    EXPECT_EQ(keysFrom(device, 2),
              (std::vector<KeyPress>{KeyPress::character('q'), KeyPress::extended(key::Up)}));
}

TEST(TerminalDeviceMode, EscTypedBeforeOpenIsTheEscKeyAtOnce) {
    FakeTerminal terminal(standardSize, false);
    terminal.type("\x1b");
    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());
    // Once raw, the byte counts as waiting; the first intake must give the
    // key itself, as a key typed ahead ends the program at its first poll.
    Watchdog watchdog;
    int waiting = 0;
    while (::ioctl(terminal.slave(), FIONREAD, &waiting) == 0 && waiting == 0 &&
           !watchdog.fired()) {
        ::usleep(1000);
    }
    std::vector<KeyPress> keys;
    // A single take with no wait around it: a device that held the byte back to see whether a
    // sequence follows would give an empty list here.
    device.takeKeys(keys);
    EXPECT_EQ(keys, std::vector<KeyPress>{KeyPress::character(27)});
}

TEST(TerminalDeviceMode, RawWhileOpenAndAsBeforeAfterClose) {
    FakeTerminal terminal(standardSize, false);
    const termios before = terminal.mode();
    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());

    // Read through the test's own descriptor, which shares the terminal with the device.
    const termios raw = terminal.mode();
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (IXON | IXOFF | ICRNL | INLCR | ISTRIP), 0u);
    EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    // With VMIN 1 and VTIME 0 a blocking read returns at the first byte and no timer runs.
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);

    // Characters that a cooked terminal would have turned into signals, flow
    // control or a newline.
    terminal.type("\x03\x1c\x1a\x13\x11\r");
    // The control bytes must arrive as plain numbers: 0x1c as 28, 0x1a as 26, and the carriage
    // return as 13, where ICRNL would have turned it into 10.
    EXPECT_EQ(keysFrom(device, 6),
              (std::vector<KeyPress>{KeyPress::character(3), KeyPress::character(28),
                                     KeyPress::character(26), KeyPress::character(19),
                                     KeyPress::character(17), KeyPress::character(13)}));

    device.close();
    EXPECT_TRUE(sameMode(terminal.mode(), before));
}

TEST(TerminalDeviceMode, DestructionGivesTheTerminalBack) {
    FakeTerminal terminal(standardSize, false);
    const termios before = terminal.mode();
    {
        // The inner block ends the device's life without a call to close(), so what is checked
        // after it is the destructor's work.
        TerminalDevice device(terminal.slave(), terminal.slave());
        ASSERT_TRUE(device.open());
    }
    EXPECT_TRUE(sameMode(terminal.mode(), before));
    EXPECT_NE(terminal.output().find("\x1b[?1049l"), std::string::npos);
}

// What each dialect sends for the cursor, and what it must never send: the
// Linux console prints the "q" of any DECSCUSR, and xterm takes the
// console's cursor size for something else.
struct DialectCase {
    const char* name;
    TerminalDialect dialect;
    // The bytes expected in the frame that first shows a block cursor.
    const char* block;
    // The bytes expected at close, and in the crash handler's output, that give the terminal its
    // own cursor back.
    const char* reset;
    // Pieces that must appear nowhere in the output. They can be fragments: " q" catches a
    // DECSCUSR whatever its number is.
    std::vector<const char*> foreign;
};

const DialectCase dialectCases[] = {
    {"Xterm", TerminalDialect::Xterm, "\x1b[2 q", "\x1b[0 q", {"\x1b[?6c", "\x1b[?0c"}},
    {"LinuxConsole", TerminalDialect::LinuxConsole, "\x1b[?6c", "\x1b[?0c", {" q"}},
};

// GoogleTest finds this overload through the type's namespace and uses it when it prints the
// parameter, so a failure names the case instead of dumping the bytes of the struct.
void PrintTo(const DialectCase& c, std::ostream* out) {
    *out << c.name;
}

class TerminalDeviceDialect : public ::testing::TestWithParam<DialectCase> {
protected:
    static void expectNothingForeign(const std::string& bytes) {
        for (const char* foreign : GetParam().foreign) {
            // The first character is left out of the message because it is mostly the escape byte,
            // which would act on the terminal that shows the test log.
            EXPECT_EQ(bytes.find(foreign), std::string::npos) << "sent " << foreign + 1;
        }
    }
};

// output() empties the buffer at each call, so the opening, the frame and the closing are three
// separate pieces, and each sequence is looked for in the phase that must send it.
TEST_P(TerminalDeviceDialect, OpenEntersAndCloseLeavesTheAlternateScreen) {
    FakeTerminal terminal(standardSize, false);
    TerminalDevice device(terminal.slave(), terminal.slave(), {.dialect = GetParam().dialect});
    ASSERT_TRUE(device.open());
    const std::string opening = terminal.output();
    // In order: enter the alternate screen, turn automatic wrapping off, hide the cursor.
    for (const char* sequence : {"\x1b[?1049h", "\x1b[?7l", "\x1b[?25l"}) {
        EXPECT_NE(opening.find(sequence), std::string::npos) << sequence + 1;
    }

    TextScreen screen;
    screen.write("Hello");
    screen.setCursorShape(CursorShape::Block);
    device.present(screen);
    const std::string frame = terminal.output();
    EXPECT_NE(frame.find(GetParam().block), std::string::npos);

    device.close();
    const std::string closing = terminal.output();
    // The order matters, not just the presence: erasing after the switch back would wipe the
    // user's own screen instead of the program's.
    const std::size_t clear = closing.find("\x1b[2J");
    const std::size_t leave = closing.find("\x1b[?1049l");
    ASSERT_NE(clear, std::string::npos);
    ASSERT_NE(leave, std::string::npos);
    EXPECT_LT(clear, leave) << "the screen left behind is blank";
    // The counterparts of what was sent at open: the cursor shown, wrapping on, the cursor's own
    // shape, and the cursor in the top left corner.
    for (const char* sequence : {"\x1b[?25h", "\x1b[?7h", GetParam().reset, "\x1b[1;1H"}) {
        EXPECT_NE(closing.find(sequence), std::string::npos) << sequence + 1;
    }
    EXPECT_EQ(closing.find("\x1b[8;"), std::string::npos) << "the window was never enlarged";
    // The pieces are joined so that the whole session is searched, from open to close.
    expectNothingForeign(opening + frame + closing);

    device.close();
    EXPECT_EQ(terminal.output(), "") << "a second close does nothing";
}

// A crash in a child process: the emergency handler gives the terminal back,
// in the terminal's dialect, before the default action ends the child.
TEST_P(TerminalDeviceDialect, CrashGivesTheTerminalBack) {
    FakeTerminal terminal(standardSize, false);
    const termios before = terminal.mode();
    // A fork copies only the calling thread. The fake terminal's reader therefore stays in the
    // parent and takes in what the child writes, and the child must leave without running the
    // terminal's destructor, which would try to join a thread it doesn't have.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The crash is deliberate, so it should leave no core file behind.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        TerminalDevice device(terminal.slave(), terminal.slave(), {.dialect = GetParam().dialect});
        device.open();
        TextScreen screen;
        screen.setCursorShape(CursorShape::Block);
        // The block cursor must really have been sent before the crash, or there would be no
        // reason to expect the reset in the output.
        device.present(screen);
        ::raise(SIGABRT);
        ::_exit(0);
    }
    int wstatus = 0;
    ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
    // The parent must see a death by SIGABRT and not an ordinary exit, so the handler may not
    // swallow the crash after it has tidied up.
    EXPECT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGABRT);
    EXPECT_TRUE(sameMode(terminal.mode(), before));
    const std::string output = terminal.output();
    EXPECT_NE(output.find("\x1b[?1049h"), std::string::npos);
    EXPECT_NE(output.find("\x1b[?1049l"), std::string::npos);
    EXPECT_NE(output.find(GetParam().reset), std::string::npos);
    expectNothingForeign(output);
}

// The case's name becomes the end of the test's name, so it may hold only letters, digits and
// underscores and must be unique in the table.
INSTANTIATE_TEST_SUITE_P(Dialects, TerminalDeviceDialect, ::testing::ValuesIn(dialectCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Kept from being optimised into a loop or warned about as endless.
volatile bool keepRecursing = true;

// Each level keeps at least 1024 bytes on the stack, so under the 4 MiB limit set by the crash
// test it takes at most 4096 levels to run out. The volatile array has to be written, so it can't
// be left out of the frame.
[[gnu::noinline]] int overflowStack(int depth) {
    if (!keepRecursing) return depth;
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    // Adding frame[0] after the call returns means the frame is still needed during the call,
    // which rules out turning the recursion into a jump.
    return overflowStack(depth + 1) + frame[0];
}

struct CrashCase {
    const char* name;
    bool shapeSent;     // the cursor was shown in a shape of the program's
    bool outputToPipe;  // `clc > file`: only the keyboard is the terminal
    int signal;         // SIGABRT by abort, SIGSEGV by a stack overflow
};

const CrashCase crashCases[] = {
    {"Abort", true, false, SIGABRT},
    {"AbortBeforeAnyCursorShape", false, false, SIGABRT},
    {"AbortWithTheOutputRedirected", true, true, SIGABRT},
    {"StackOverflow", true, false, SIGSEGV},
};

void PrintTo(const CrashCase& c, std::ostream* out) {
    *out << c.name;
}

class TerminalDeviceCrash : public ::testing::TestWithParam<CrashCase> {};

TEST_P(TerminalDeviceCrash, GivesBackTheModeWhereItWasReadAndTheDisplayWhereItWent) {
    const CrashCase& c = GetParam();
    FakeTerminal terminal(standardSize, false);
    const termios before = terminal.mode();
    int ends[2];
    // The pipe is made in each case, but the device writes to it only where the output counts as
    // redirected.
    ASSERT_EQ(::pipe(ends), 0);
    Fd readEnd(ends[0]);
    Fd writeEnd(ends[1]);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // A stack overflow is reached soon, whatever the shell allows.
        rlimit stack{};
        ::getrlimit(RLIMIT_STACK, &stack);
        // The soft limit becomes 4 << 20 = 4194304 bytes, or the hard limit if that is lower, as a
        // soft limit above the hard one would be refused. An unlimited hard limit is the largest
        // value, so 4 MiB wins there.
        stack.rlim_cur = std::min<rlim_t>(stack.rlim_max, 4 << 20);
        ::setrlimit(RLIMIT_STACK, &stack);
        // The input is the terminal in both cases, so the mode has to be restored there even when
        // the display bytes go into the pipe.
        TerminalDevice device(terminal.slave(), c.outputToPipe ? writeEnd.get() : terminal.slave(),
                              TerminalProfile{});
        device.open();
        if (c.shapeSent) {
            TextScreen screen;
            screen.setCursorShape(CursorShape::LowerHalf);
            device.present(screen);
        }
        // With the stack used up, a handler can run only on an alternate signal stack, so this
        // case also shows that the device has set one up.
        if (c.signal == SIGSEGV) ::_exit(overflowStack(0));
        ::raise(c.signal);
        ::_exit(0);
    }
    // The parent's copy has to go, or drain() would wait for ever for the end of the pipe after
    // the child's death.
    writeEnd.reset();
    const std::optional<int> status = waitForChild(child);
    EXPECT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal)
        << describeStatus(status);
    EXPECT_TRUE(sameMode(terminal.mode(), before));
    // The display sequences are looked for where they were sent: in the pipe, or on the terminal.
    const std::string output = c.outputToPipe ? drain(readEnd.get()) : terminal.output();
    EXPECT_NE(output.find("\x1b[?1049l"), std::string::npos);
    // Both sides are truth values, so this checks two things: the reset is there when a shape was
    // sent, and absent when none was.
    EXPECT_EQ(output.find("\x1b[0 q") != std::string::npos, c.shapeSent)
        << "the terminal's own cursor shape is put back only if it was changed";
}

INSTANTIATE_TEST_SUITE_P(Crashes, TerminalDeviceCrash, ::testing::ValuesIn(crashCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(TerminalDeviceCursor, OwnShapeOfTheTerminalIsLeftAloneIfNeverChanged) {
    for (const TerminalDialect dialect : {TerminalDialect::Xterm, TerminalDialect::LinuxConsole}) {
        SCOPED_TRACE(dialect == TerminalDialect::Xterm ? "Xterm" : "LinuxConsole");
        FakeTerminal terminal(standardSize, false);
        TerminalDevice device(terminal.slave(), terminal.slave(), {.dialect = dialect});
        ASSERT_TRUE(device.open());
        TextScreen screen;
        screen.write("no cursor shown");
        device.present(screen);
        device.close();
        // output() is called once, at the end, so this holds the whole session from open to close.
        const std::string all = terminal.output();
        EXPECT_NE(all.find("\x1b[?1049l"), std::string::npos);
        // Neither dialect's reset may appear in either round, whichever one the device speaks.
        EXPECT_EQ(all.find("\x1b[0 q"), std::string::npos);
        EXPECT_EQ(all.find("\x1b[?0c"), std::string::npos);
    }
}

// The cases fix the rule: the name is "linux" in lower case, either alone or followed by a hyphen.
// "linux16" goes on without a hyphen and "screen.linux" has it at the end, so both get the xterm
// dialect.
TEST(TerminalDeviceTerm, OnlyTheLinuxConsoleAndItsVariantsSpeakItsDialect) {
    const struct {
        const char* term;
        TerminalDialect dialect;
    } cases[] = {
        {"linux", TerminalDialect::LinuxConsole},
        {"linux-16color", TerminalDialect::LinuxConsole},
        {"linux-m", TerminalDialect::LinuxConsole},
        {"linux16", TerminalDialect::Xterm},
        {"Linux", TerminalDialect::Xterm},
        {"xterm", TerminalDialect::Xterm},
        {"xterm-256color", TerminalDialect::Xterm},
        {"screen.linux", TerminalDialect::Xterm},
        {"", TerminalDialect::Xterm},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(profileForTerm(c.term).dialect, c.dialect) << "TERM=" << c.term;
    }
}

// Here the name has to begin with "screen" in lower case, and either a hyphen or a dot may follow.
// "screen.linux" counts as screen in this table although it names the console too.
TEST(TerminalDeviceTerm, OnlyGnuScreenNamesEraseInTheirOwnColours) {
    const struct {
        const char* term;
        bool fills;
    } cases[] = {
        {"screen", false},
        {"screen-256color", false},
        {"screen.xterm-256color", false},
        {"screen.linux", false},
        {"xterm-256color", true},
        {"tmux-256color", true},
        {"linux", true},
        {"", true},
        {"Screen", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(profileForTerm(c.term).eraseFillsBackground, c.fills) << "TERM=" << c.term;
    }
}

// ECH or EL (CSI n X, CSI n K) anywhere in the bytes.
bool erases(std::string_view bytes) {
    // Walks from one "ESC [" to the next, steps over the digits and looks at the byte behind them.
    // In "\x1b[12X", end starts at 2 and stops at 4, on the X, so it is an erase; "\x1b[2;5H"
    // stops at the semicolon and is passed over.
    for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos;
         at = bytes.find("\x1b[", at + 1)) {
        std::size_t end = at + 2;
        while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') ++end;
        // The bound is checked again because the bytes may end in the middle of a sequence.
        if (end < bytes.size() && (bytes[end] == 'X' || bytes[end] == 'K')) return true;
    }
    return false;
}

TEST(TerminalDeviceTerm, GnuScreenGetsSpacesForBlanks) {
    for (const auto& [term, fills] : {std::pair{"xterm-256color", true}, {"screen.xterm", false}}) {
        SCOPED_TRACE(term);
        FakeTerminal terminal(standardSize, false);
        TerminalDevice device(terminal.slave(), terminal.slave(), profileForTerm(term));
        ASSERT_TRUE(device.open());
        TextScreen screen;
        screen.write("Hello");
        device.present(screen);
        // Throws away the opening and the first frame, so that blanking holds just what the
        // clearing sent.
        terminal.output();
        screen.clear();
        device.present(screen);
        const std::string blanking = terminal.output();
        EXPECT_EQ(erases(blanking), fills) << blanking.substr(1);
        if (!fills) {
            // Five spaces, one for each letter of "Hello" that has to disappear.
            EXPECT_NE(blanking.find("     "), std::string::npos);
        }
    }
}

TEST(TerminalDeviceDisplay, PresentSendsOnlyChangesAndBells) {
    FakeTerminal terminal(standardSize, false);
    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());
    TextScreen screen;
    screen.write("Hello");
    // Drops what open() sent, so that the checks below see the bytes of each present alone.
    terminal.output();

    device.present(screen);
    EXPECT_NE(terminal.output().find("Hello"), std::string::npos);
    device.present(screen);
    // The same screen again must cost no bytes at all, not even a cursor movement.
    EXPECT_EQ(terminal.output(), "");

    device.bell();
    device.present(screen);
    // The screen hasn't changed, so the bell is the only thing this present has to send, and it is
    // sent once.
    EXPECT_EQ(terminal.output(), "\a");
    device.bell();
    // No present follows the second bell, so the pause itself has to send it; a length of 0 ms is
    // enough to show that.
    device.pause(0ms);
    EXPECT_EQ(terminal.output(), "\a") << "a bell is heard before a pause";
}

// What may have cost the terminal its picture, and whether it did.
struct PictureEvent {
    const char* name;
    // Run by the test itself, after the first present and with the device open. The signals are
    // raised in the test's own thread, so their handler has run by the time raise() returns.
    std::function<void(FakeTerminal&)> happen;
    bool pictureLost;
};

const PictureEvent pictureEvents[] = {
    {"ResizedWindow",
     [](FakeTerminal& terminal) {
         // The size must change before the signal is raised, because a SIGWINCH with the old size
         // still in place counts as no loss.
         terminal.resize({30, 100});
         ASSERT_EQ(::raise(SIGWINCH), 0);
     },
     true},
    {"Continued", [](FakeTerminal&) { ASSERT_EQ(::raise(SIGCONT), 0); }, true},
    // Dragging a window about sends many of these without a new size.
    {"SignalledWithTheSameSize", [](FakeTerminal&) { ASSERT_EQ(::raise(SIGWINCH), 0); }, false},
};

void PrintTo(const PictureEvent& event, std::ostream* out) {
    *out << event.name;
}

// A device that has just presented "Hello".
struct PresentedScreen {
    // The body runs after the members below are built. It ends by throwing away the output so far,
    // so a test sees only what follows its event.
    PresentedScreen() {
        EXPECT_TRUE(device.open());
        screen.write("Hello");
        device.present(screen);
        terminal.output();
    }
    // The terminal is declared before the device, so the device is destroyed first, while the
    // slave descriptor it writes to is still open.
    FakeTerminal terminal{standardSize, false};
    TerminalDevice device{terminal.slave(), terminal.slave()};
    TextScreen screen;
};

class TerminalDevicePicture : public ::testing::TestWithParam<PictureEvent> {};

TEST_P(TerminalDevicePicture, IsRepaintedWholeOnlyWhenItMayBeLost) {
    PresentedScreen shown;
    GetParam().happen(shown.terminal);
    shown.device.present(shown.screen);
    const std::string sent = shown.terminal.output();
    if (GetParam().pictureLost) {
        // Clearing the screen and sending the unchanged text again together show a full repaint
        // and not a list of changes.
        EXPECT_NE(sent.find("\x1b[2J"), std::string::npos);
        EXPECT_NE(sent.find("Hello"), std::string::npos);
    } else {
        EXPECT_EQ(sent, "");
    }
}

// The wait must not block while the terminal shows a picture the screen no
// longer has: the console presents first.
TEST(TerminalDeviceInput, WaitEndsAtOnceWhenThePictureWasLostSinceThePresent) {
    for (const PictureEvent& event : pictureEvents) {
        if (!event.pictureLost) continue;  // that wait waits for a key
        SCOPED_TRACE(event.name);
        PresentedScreen shown;
        event.happen(shown.terminal);
        {
            // The block ends the watchdog before the present below, so no late SIGWINCH of its own
            // can add to the output that is checked.
            Watchdog watchdog;
            shown.device.waitForInput();
            EXPECT_FALSE(watchdog.fired()) << "the wait blocked with a lost picture";
        }
        shown.device.present(shown.screen);
        EXPECT_NE(shown.terminal.output().find("Hello"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Events, TerminalDevicePicture, ::testing::ValuesIn(pictureEvents),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct SizeCase {
    const char* name;
    Size initial;
    bool obeysResize;
    int rowsNeeded;  // 25 is what open() needs; more is a makeRoom()
    bool fits;
    const char* request;  // the window-size request sent, if any
    // The message expected from sizeProblem(), empty when the window is large enough.
    const char* problem;
};

// A request raises each side to what is needed and leaves a larger side alone: {20, 120} asks for
// 25 rows and keeps 120 columns. The request names rows first and the message columns first, so
// {20, 70} is reported as 70x20.
const SizeCase sizeCases[] = {
    {"StandardWindow", {25, 80}, false, 25, true, nullptr, ""},
    {"LargerWindowIsNotShrunk", {50, 200}, false, 25, true, nullptr, ""},
    {"ShortWindowGrows", {24, 80}, true, 25, true, "\x1b[8;25;80t", ""},
    {"OnlyTheShortSideGrows", {20, 120}, true, 25, true, "\x1b[8;25;120t", ""},
    {"OnlyTheNarrowSideGrows", {30, 70}, true, 25, true, "\x1b[8;30;80t", ""},
    {"ShortWindowThatCannotGrow",
     {24, 80},
     false,
     25,
     false,
     "\x1b[8;25;80t",
     "clc: the terminal is 80x24; it needs at least 80 columns and 25 rows"},
    {"SmallWindowThatCannotGrow",
     {20, 70},
     false,
     25,
     false,
     "\x1b[8;25;80t",
     "clc: the terminal is 70x20; it needs at least 80 columns and 25 rows"},
    {"RoomFor43Rows", {25, 80}, true, 43, true, "\x1b[8;43;80t", ""},
    {"RoomFor43RowsAlreadyThere", {50, 100}, false, 43, true, nullptr, ""},
    {"NoRoomFor43Rows",
     {25, 80},
     false,
     43,
     false,
     "\x1b[8;43;80t",
     "clc: the terminal is 80x25; it needs at least 80 columns and 43 rows"},
};

void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.name;
}

class TerminalDeviceSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(TerminalDeviceSize, GrowsWhatIsTooSmallAndGivesItBack) {
    const SizeCase& c = GetParam();
    FakeTerminal terminal(c.initial, c.obeysResize);
    TerminalDevice device(terminal.slave(), terminal.slave());
    const bool opened = device.open();
    // For 25 rows the answer of open() is the result. For 43 rows open() must succeed first, and
    // makeRoom() then asks for the rest.
    const bool fits = c.rowsNeeded == 25 ? opened : opened && device.makeRoom(c.rowsNeeded);
    EXPECT_EQ(fits, c.fits);
    EXPECT_EQ(device.sizeProblem(), c.problem);

    const std::string sent = terminal.output();
    if (c.request != nullptr) {
        EXPECT_NE(sent.find(c.request), std::string::npos);
    } else {
        EXPECT_EQ(sent.find("\x1b[8;"), std::string::npos);
    }

    device.close();
    const std::string closing = terminal.output();
    // The request that restores the first size: {24, 80} gives "\x1b[8;24;80t".
    const std::string giveBack =
        "\x1b[8;" + std::to_string(c.initial.rows) + ";" + std::to_string(c.initial.columns) + "t";
    // The old size is asked for exactly when a larger one had been, even if the terminal ignored
    // that request; a window that was never touched gets no request.
    EXPECT_EQ(closing.find(giveBack) != std::string::npos, c.request != nullptr);
    // output() has returned, so a terminal that obeys has already carried out the give-back and
    // the size can be compared at once.
    EXPECT_EQ(terminal.size(), c.initial);
}

INSTANTIATE_TEST_SUITE_P(Windows, TerminalDeviceSize, ::testing::ValuesIn(sizeCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(TerminalDeviceInput, WaitReturnsWhenAKeyArrives) {
    FakeTerminal terminal(standardSize, false);
    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());
    std::vector<KeyPress> keys;
    // A take with nothing typed must come back empty and not block; it also leaves the device with
    // no input pending before the wait.
    device.takeKeys(keys);
    EXPECT_TRUE(keys.empty());

    std::thread typist([&] {
        // The delay makes it likely that the device is already waiting when the key comes. If it
        // isn't, the wait must still return, as the key is then there already.
        std::this_thread::sleep_for(20ms);
        terminal.type("z");
    });
    {
        Watchdog watchdog;
        device.waitForInput();
        EXPECT_FALSE(watchdog.fired());
    }
    // Joined before the keys are taken, so the byte has been written for certain and the thread is
    // finished with the terminal.
    typist.join();
    EXPECT_EQ(keysFrom(device, 1), std::vector<KeyPress>{KeyPress::character('z')});
}

TEST(TerminalDeviceInput, LoneEscapeBecomesTheEscKeyAfterAPause) {
    FakeTerminal terminal(standardSize, false);
    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());
    terminal.type("\x1b");
    // The byte could be the start of a sequence such as "\x1b[A". Nothing follows it here, so the
    // wait inside keysFrom() has to end by itself and the next take has to give the key.
    EXPECT_EQ(keysFrom(device, 1), std::vector<KeyPress>{KeyPress::character(27)});
}

TEST(TerminalDeviceInput, HangUpEndsTheProgram) {
    FakeTerminal terminal(standardSize, false);
    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());
    terminal.hangUp();
    std::optional<int> status;
    Watchdog watchdog;
    try {
        // The end may show only after some turns, so the loop allows for several. The limit of
        // 1000 and the watchdog together keep a device that never notices from looping or waiting
        // for ever.
        for (int turn = 0; turn < 1000 && !watchdog.fired(); ++turn) {
            std::vector<KeyPress> keys;
            device.takeKeys(keys);
            device.waitForInput();
        }
    } catch (const ProgramExit& exit) {
        status = exit.status;
    }
    // 128 + 1, the status for SIGHUP, as if the signal itself had ended the program.
    EXPECT_EQ(status, 129);
}

TEST(TerminalDeviceInput, RedirectedInputIsTheKeyboardUntilItEnds) {
    FakeTerminal terminal(standardSize, false);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    Fd readEnd(ends[0]);
    Fd writeEnd(ends[1]);
    ASSERT_EQ(::write(writeEnd.get(), "ab", 2), 2);
    // With the only write end closed, the pipe gives its two bytes and then the end of the input.
    // The first take must deliver the bytes and leave the end for the next one.
    writeEnd.reset();

    TerminalDevice device(readEnd.get(), terminal.slave());
    ASSERT_TRUE(device.open());
    std::vector<KeyPress> keys;
    device.takeKeys(keys);
    EXPECT_EQ(keys, (std::vector<KeyPress>{KeyPress::character('a'), KeyPress::character('b')}));
    std::optional<int> status;
    try {
        device.takeKeys(keys);
    } catch (const ProgramExit& exit) {
        status = exit.status;
    }
    EXPECT_EQ(status, 129);
    // The device still exists here, as it was made outside the try block. The display was
    // therefore given back by the take that threw, not by the destructor.
    EXPECT_NE(terminal.output().find("\x1b[?1049l"), std::string::npos);
}

TEST(TerminalDeviceOutput, PipeWithoutAReaderEndsTheProgramAsAHangUp) {
    FakeTerminal terminal(standardSize, false);
    const termios before = terminal.mode();
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);  // `clc | something` whose reader has gone
    // Both processes are without a read end, as it was closed before the fork. A write to the pipe
    // then fails, and SIGPIPE has to be ignored for the program to live on and report it.
    Fd writeEnd(ends[1]);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int status = 0;
        try {
            // Made inside the try block, so when ProgramExit is thrown the device is destroyed on
            // the way to the catch, before _exit(), which runs no destructors.
            TerminalDevice device(terminal.slave(), writeEnd.get());
            device.open();
            TextScreen screen;
            screen.write("Hello");
            device.present(screen);
        } catch (const ProgramExit& exit) {
            status = exit.status;
        }
        ::_exit(status);
    }
    writeEnd.reset();
    const std::optional<int> status = waitForChild(child);
    EXPECT_TRUE(status && WIFEXITED(*status) &&
                WEXITSTATUS(*status) == TerminalDevice::inputEndedStatus)
        << describeStatus(status);
    EXPECT_TRUE(sameMode(terminal.mode(), before)) << "the keyboard was left raw";
}

struct sigaction currentAction(int signal) {
    // The word struct is needed because the function sigaction() has the same name. A null new
    // action makes the call read the present one without changing it.
    struct sigaction action {};
    ::sigaction(signal, nullptr, &action);
    return action;
}

TEST(TerminalDeviceSignals, TerminationClosesAndEndsWithItsStatus) {
    FakeTerminal terminal(standardSize, false);
    const termios before = terminal.mode();
    // Without the default in place beforehand, the check at the end couldn't tell a restored
    // handler from one left behind.
    ASSERT_EQ(currentAction(SIGTERM).sa_handler, SIG_DFL);
    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());
    // The raise returns, as the device's handler doesn't end the program on the spot; it is the
    // next take that closes the device and throws.
    ASSERT_EQ(::raise(SIGTERM), 0);

    std::optional<int> status;
    try {
        std::vector<KeyPress> keys;
        device.takeKeys(keys);
    } catch (const ProgramExit& exit) {
        status = exit.status;
    }
    // 128 + 15 = 143. The device is still alive at this point, so the checks below are on what the
    // take did and not on the destructor.
    EXPECT_EQ(status, 128 + SIGTERM);
    EXPECT_TRUE(sameMode(terminal.mode(), before));
    EXPECT_NE(terminal.output().find("\x1b[?1049l"), std::string::npos);
    EXPECT_EQ(currentAction(SIGTERM).sa_handler, SIG_DFL);
    EXPECT_EQ(currentAction(SIGWINCH).sa_handler, SIG_DFL);
}

bool sameStack(const stack_t& a, const stack_t& b) {
    return a.ss_sp == b.ss_sp && a.ss_size == b.ss_size && a.ss_flags == b.ss_flags;
}

stack_t currentStack() {
    // A null new stack only asks for the present one.
    stack_t stack{};
    ::sigaltstack(nullptr, &stack);
    return stack;
}

TEST(TerminalDeviceSignals, DispositionsAndTheCrashStackArePutBackAtClose) {
    FakeTerminal terminal(standardSize, false);
    // Compared with what was there, not with SIG_DFL: a sanitizer has its
    // own crash handlers and stack.
    const int caught[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT,  SIGUSR1, SIGUSR2,
                          SIGALRM, SIGTSTP, SIGCONT, SIGWINCH, SIGSEGV, SIGABRT};
    // Filled in the order of caught, so the same index pairs a signal with its earlier handler in
    // both loops below.
    std::vector<void (*)(int)> before;
    for (const int signal : caught) before.push_back(currentAction(signal).sa_handler);
    // Checked apart from the list because the device sets it to be ignored instead of giving it a
    // handler.
    ASSERT_EQ(currentAction(SIGPIPE).sa_handler, SIG_DFL);
    const stack_t stackBefore = currentStack();

    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());
    for (std::size_t i = 0; i < std::size(caught); ++i) {
        const auto handler = currentAction(caught[i]).sa_handler;
        EXPECT_TRUE(handler != before[i] && handler != SIG_DFL && handler != SIG_IGN)
            << sigabbrev_np(caught[i]);
    }
    EXPECT_EQ(currentAction(SIGPIPE).sa_handler, SIG_IGN);
    const stack_t stackWhileOpen = currentStack();
    // SS_DISABLE means that no alternate stack is set, so the flag must be clear while the device
    // is open.
    EXPECT_EQ(stackWhileOpen.ss_flags & SS_DISABLE, 0);
    EXPECT_FALSE(sameStack(stackWhileOpen, stackBefore));

    device.close();
    for (std::size_t i = 0; i < std::size(caught); ++i) {
        EXPECT_EQ(currentAction(caught[i]).sa_handler, before[i]) << sigabbrev_np(caught[i]);
    }
    EXPECT_EQ(currentAction(SIGPIPE).sa_handler, SIG_DFL);
    EXPECT_TRUE(sameStack(currentStack(), stackBefore));
}

TEST(TerminalDeviceSignals, OnlyOneDeviceOwnsTheSignals) {
    FakeTerminal first(standardSize, false);
    FakeTerminal second(standardSize, false);
    TerminalDevice owner(first.slave(), first.slave());
    TerminalDevice other(second.slave(), second.slave());
    ASSERT_TRUE(owner.open());
    const auto handler = currentAction(SIGTERM).sa_handler;
    // The second device must open although the signals are taken, and its close must not restore
    // handlers that it never replaced.
    ASSERT_TRUE(other.open());
    other.close();
    EXPECT_EQ(currentAction(SIGTERM).sa_handler, handler) << "the owner's handlers stay";
    owner.close();
    EXPECT_EQ(currentAction(SIGTERM).sa_handler, SIG_DFL);
}

// Output taken until it holds `wanted`, or the patience runs out.
std::string outputUntil(FakeTerminal& terminal, std::string_view wanted) {
    // Collected over several calls, so text that arrives in parts is still found; output() has cut
    // its markers out, so they can't split it.
    std::string taken;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (taken.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        taken += terminal.output();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_NE(taken.find(wanted), std::string::npos) << "never came: " << wanted.substr(1);
    return taken;
}

bool isRaw(const termios& mode) {
    // Looks at three flags only, which is enough to tell the device's mode from the cooked one;
    // the full check is in the raw mode test above.
    return (mode.c_lflag & (ICANON | ECHO | ISIG)) == 0;
}

// A device in a child process that shows "ready" and waits for keys, adding
// to the screen for each, until a signal ends it; for the signals that would
// stop or end the test itself.
class WaitingChild {
public:
    explicit WaitingChild(FakeTerminal& terminal) {
        pid_ = ::fork();
        // The parent goes on from here, also after a failed fork, which forked() reports. The
        // child never leaves this constructor: it ends through _exit(), so it doesn't run the rest
        // of the test or its destructors.
        if (pid_ != 0) return;
        ::alarm(30);  // a child that is never ended ends itself
        TerminalDevice device(terminal.slave(), terminal.slave());
        // A status below 128, so it can't be taken for the end by a signal that the tests expect.
        if (!device.open()) ::_exit(100);
        try {
            TextScreen screen;
            screen.write("ready");
            for (;;) {
                // Present, take, and wait only if nothing was taken: a key is shown before the
                // child goes to sleep, and so is a screen lost to a stop.
                device.present(screen);
                std::vector<KeyPress> keys;
                device.takeKeys(keys);
                // Each key gives the next present a frame to send.
                for (std::size_t i = 0; i < keys.size(); ++i) screen.write("+");
                if (keys.empty()) device.waitForInput();
            }
        } catch (const ProgramExit& exit) {
            ::_exit(exit.status);
        }
    }
    ~WaitingChild() {
        // A child that has been reaped must not be signalled, as its number may belong to another
        // process by now.
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    WaitingChild(const WaitingChild&) = delete;
    WaitingChild& operator=(const WaitingChild&) = delete;

    bool forked() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void send(int signal) { EXPECT_EQ(::kill(pid_, signal), 0); }
    bool waitStopped() {
        int status = 0;
        // WUNTRACED makes waitpid() report a stop as well; without it the call would return only
        // when the child ended.
        return ::waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status);
    }
    // The exit status, or -1 if it did not exit on its own within the patience.
    int waitExit() {
        const std::optional<int> status = reap(patience);
        if (!status) ADD_FAILURE() << "the child never ended";
        // An exit status lies between 0 and 255, so -1 can't be mistaken for one.
        return status.value_or(-1);
    }
    // Sends `signal` again and again until the child ends; its exit status,
    // or -1.
    int endWith(int signal) {
        // The signal is repeated because one may only cut short the frame, while the give-back
        // after it waits on the same blocked terminal. Between two signals the child has 20 ms to
        // end.
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < deadline) {
            ::kill(pid_, signal);
            if (const std::optional<int> status = reap(20ms)) return *status;
        }
        ADD_FAILURE() << "the child never ended";
        return -1;
    }

private:
    std::optional<int> reap(std::chrono::milliseconds within) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        // The child is checked at least once, however short the time allowed is.
        do {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                // Remembered for the destructor, which would otherwise kill and wait for a process
                // that is gone.
                reaped_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(1ms);
        } while (std::chrono::steady_clock::now() < deadline);
        return std::nullopt;
    }

    pid_t pid_ = -1;
    bool reaped_ = false;
};

// A test with a child program waiting for keys on a terminal of its own,
// and the terminal's mode from before the child took it.
template <class Base>
class WithWaitingChild : public Base {
protected:
    // A fatal failure here keeps GoogleTest from running the test's body, so no test sends a
    // signal to a process number that isn't a child's.
    void SetUp() override { ASSERT_TRUE(child.forked()); }

    // The order of these three members matters: the mode is read before the child is forked and
    // makes the terminal raw, and the child is destroyed before the terminal it writes to.
    FakeTerminal terminal{standardSize, false};
    const termios before = terminal.mode();
    WaitingChild child{terminal};
};

class TerminalDeviceChildSignals : public WithWaitingChild<::testing::Test> {};

// Every signal whose default action would end the program without giving
// the terminal back.
class TerminalDeviceEndingSignal : public WithWaitingChild<::testing::TestWithParam<int>> {};

TEST_P(TerminalDeviceEndingSignal, GivesTheTerminalBackAndEndsWithItsStatus) {
    // "ready" shows that open() is done and the handlers are in place; an earlier signal would
    // simply kill the child.
    outputUntil(terminal, "ready");
    child.send(GetParam());
    EXPECT_EQ(child.waitExit(), 128 + GetParam());
    EXPECT_TRUE(sameMode(terminal.mode(), before));
    EXPECT_NE(terminal.output().find("\x1b[?1049l"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalDeviceEndingSignal,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2,
                                           SIGALRM),
                         [](const auto& testCase) {
                             // sigabbrev_np() gives the name without its prefix, so SIGTERM comes
                             // as "TERM" and the test is called SIGTERM.
                             return std::string("SIG") + ::sigabbrev_np(testCase.param);
                         });

// Where a child process is, from its /proc entry: the number of the system
// call it is blocked in, or nothing while it runs.
std::optional<long> blockedIn(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
    long number = 0;
    // For a blocked process the entry starts with the number of the call; for a running one it
    // starts with a word, which can't be read as a number. A process that is gone has no entry,
    // and the read fails as well.
    if (file >> number) return number;
    return std::nullopt;
}

// Whether `signal` was sent to the process and is not yet taken.
bool signalQueued(pid_t pid, int signal) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(file, line);) {
        // The first line lists signals pending for the thread and the second those pending for the
        // process, which is where kill() puts them.
        if (!line.starts_with("SigPnd:") && !line.starts_with("ShdPnd:")) continue;
        // Both labels are seven characters long, and what follows is a hexadecimal mask.
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        // Signal n is bit n - 1: SIGTERM is 15, so it is bit 14, or 0x4000 in the mask.
        if (((mask >> (signal - 1)) & 1U) != 0) return true;
    }
    return false;
}

// Whether `done` comes true within the patience.
bool eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // The condition is tried before the clock is looked at, so one that already holds succeeds at
    // once.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A terminal that takes no output (Scroll Lock, a frozen window): a
// terminating signal stops the frame that waits on it, and another gives up
// on giving the display back to it; the keyboard is given back either way.
TEST_F(TerminalDeviceChildSignals, TerminalThatDoesNotDrainCannotHoldTheProgram) {
    outputUntil(terminal, "ready");
    terminal.holdOutput(true);
    // Holding the output doesn't stop the input: the child takes this key, adds a "+" and blocks
    // while it sends the new frame.
    terminal.type("x");
    EXPECT_EQ(child.endWith(SIGTERM), 128 + SIGTERM);
    terminal.holdOutput(false);
    EXPECT_TRUE(sameMode(terminal.mode(), before));
}

// One signal gives up the frame but not the give-back: a terminal that
// drains later still gets its own screen back.
TEST_F(TerminalDeviceChildSignals, TerminalThatDrainsLateStillGetsTheDisplayBack) {
    // The test needs to see which system call the child is blocked in, and not every kernel offers
    // that file.
    if (!std::ifstream("/proc/self/syscall")) GTEST_SKIP() << "no /proc/<pid>/syscall here";
    outputUntil(terminal, "ready");
    terminal.holdOutput(true);
    terminal.type("x");
    const auto inWrite = [&] { return blockedIn(child.pid()) == SYS_write; };
    // Waiting for the blocked write makes sure that the signal hits the frame and not the wait for
    // keys.
    ASSERT_TRUE(eventually(inWrite)) << "the frame never waited on the terminal";
    child.send(SIGTERM);
    // Taken, and blocked in a write again: the give-back's.
    EXPECT_TRUE(eventually([&] { return !signalQueued(child.pid(), SIGTERM) && inWrite(); }));
    // Releasing the output lets the blocked give-back finish, so the child can end without a
    // second signal.
    terminal.holdOutput(false);
    EXPECT_EQ(child.waitExit(), 128 + SIGTERM);
    EXPECT_TRUE(sameMode(terminal.mode(), before));
    outputUntil(terminal, "\x1b[?1049l");
}

TEST_F(TerminalDeviceChildSignals, StopGivesTheTerminalBackUntilContinued) {
    outputUntil(terminal, "ready");

    // SIGTSTP can be caught, unlike SIGSTOP, so the device has the chance to give the terminal
    // back before it stops.
    child.send(SIGTSTP);
    ASSERT_TRUE(child.waitStopped());
    // The child is stopped by now and writes nothing more, so one call gets everything it sent
    // before the stop.
    EXPECT_NE(terminal.output().find("\x1b[?1049l"), std::string::npos);
    EXPECT_TRUE(sameMode(terminal.mode(), before));

    child.send(SIGCONT);
    const std::string again = outputUntil(terminal, "ready");
    // The earlier output has been taken, so both finds are in bytes sent after the continue: the
    // alternate screen must be entered before the text is drawn, or the text would land on the
    // user's screen.
    EXPECT_LT(again.find("\x1b[?1049h"), again.find("ready")) << "repainted without a key";
    EXPECT_TRUE(isRaw(terminal.mode()));

    child.send(SIGTERM);
    EXPECT_EQ(child.waitExit(), 128 + SIGTERM);
    EXPECT_TRUE(sameMode(terminal.mode(), before));
}

// After a plain stop and continue the shell may have reset the mode.
TEST_F(TerminalDeviceChildSignals, ContinueTakesRawModeAgain) {
    // Takes the first entry into the alternate screen out of the way, so the same wait further
    // down can only be met by a second one.
    outputUntil(terminal, "\x1b[?1049h");

    // SIGSTOP can't be caught, so the device learns of the stop only from the SIGCONT after it.
    child.send(SIGSTOP);
    ASSERT_TRUE(child.waitStopped());
    // The test plays the part of the shell here and puts the cooked mode back while the child is
    // stopped.
    ASSERT_EQ(::tcsetattr(terminal.slave(), TCSANOW, &before), 0);
    child.send(SIGCONT);
    // Entering the alternate screen again is the sign that the device has dealt with the continue;
    // reading the mode sooner could still show the cooked one.
    outputUntil(terminal, "\x1b[?1049h");
    EXPECT_TRUE(isRaw(terminal.mode()));

    child.send(SIGHUP);
    EXPECT_EQ(child.waitExit(), 128 + SIGHUP);
}

}  // namespace
}  // namespace clc
