// The terminal back end over a real pseudo-terminal: the test holds the
// master side, as a terminal emulator would, and the device the slave side.
#include "console/terminal_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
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

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

bool sameMode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           a.c_cflag == b.c_cflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

struct Size {
    int rows;
    int columns;
    friend bool operator==(const Size&, const Size&) = default;
};

// A pseudo-terminal with a thread that reads everything the device writes
// and, if told to, obeys window-size requests as a terminal emulator would.
class FakeTerminal {
public:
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
        int ends[2];
        if (::pipe(ends) != 0) ADD_FAILURE() << "pipe";
        stopRead_ = std::make_unique<Fd>(ends[0]);
        stopWrite_ = std::make_unique<Fd>(ends[1]);
        reader_ = std::thread([this] { run(); });
    }
    ~FakeTerminal() { stopReading(); }
    FakeTerminal(const FakeTerminal&) = delete;
    FakeTerminal& operator=(const FakeTerminal&) = delete;

    int slave() const { return slave_->get(); }

    void type(std::string_view bytes) {
        ASSERT_EQ(::write(master_->get(), bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }

    // What the device wrote since the last call. A marker written behind it
    // on the same side shows when all of it has come through.
    std::string output() {
        const std::string marker = "<mark " + std::to_string(++marks_) + ">";
        EXPECT_EQ(::write(slave(), marker.data(), marker.size()),
                  static_cast<ssize_t>(marker.size()));
        std::unique_lock lock(mutex_);
        const bool seen = arrived_.wait_for(
            lock, patience, [&] { return seen_.find(marker) != std::string::npos; });
        EXPECT_TRUE(seen) << "the output never came through";
        const std::size_t at = seen ? seen_.find(marker) : seen_.size();
        std::string taken = seen_.substr(0, at);
        seen_.erase(0, seen ? at + marker.size() : at);
        scanned_ = 0;
        return taken;
    }

    Size size() const {
        winsize ws{};
        ::ioctl(master_->get(), TIOCGWINSZ, &ws);
        return {ws.ws_row, ws.ws_col};
    }

    termios mode() const {
        termios mode{};
        EXPECT_EQ(::tcgetattr(slave(), &mode), 0);
        return mode;
    }

    // The terminal goes away: its side of the pseudo-terminal is closed.
    void hangUp() {
        stopReading();
        master_->reset();
    }

private:
    void run() {
        std::array<pollfd, 2> fds{{{master_->get(), POLLIN, 0}, {stopRead_->get(), POLLIN, 0}}};
        while (::poll(fds.data(), fds.size(), -1) >= 0) {
            if ((fds[0].revents & POLLIN) != 0 && !readSome()) return;
            if ((fds[1].revents & POLLIN) != 0) {
                // What was written before the stop is still taken in.
                pollfd master{master_->get(), POLLIN, 0};
                while (::poll(&master, 1, 0) > 0 && readSome()) {
                }
                return;
            }
        }
    }

    bool readSome() {
        char buffer[4096];
        const ssize_t n = ::read(master_->get(), buffer, sizeof buffer);
        if (n <= 0) return false;
        std::lock_guard lock(mutex_);
        seen_.append(buffer, static_cast<std::size_t>(n));
        if (obeysResize_) obeyResizeRequests();
        arrived_.notify_all();
        return true;
    }

    // CSI 8 ; rows ; columns t, as xterm takes it.
    void obeyResizeRequests() {
        for (;;) {
            const std::size_t at = seen_.find("\x1b[8;", scanned_);
            if (at == std::string::npos) return;
            const std::size_t end = seen_.find('t', at);
            if (end == std::string::npos) return;  // the rest is still on its way
            scanned_ = end + 1;
            int rows = 0;
            int columns = 0;
            if (std::sscanf(seen_.c_str() + at, "\x1b[8;%d;%dt", &rows, &columns) != 2) continue;
            winsize ws{};
            ws.ws_row = static_cast<unsigned short>(rows);
            ws.ws_col = static_cast<unsigned short>(columns);
            ::ioctl(master_->get(), TIOCSWINSZ, &ws);
        }
    }

    void stopReading() {
        if (!reader_.joinable()) return;
        const char byte = 0;
        EXPECT_EQ(::write(stopWrite_->get(), &byte, 1), 1);
        reader_.join();
    }

    const bool obeysResize_;
    std::unique_ptr<Fd> master_, slave_, stopRead_, stopWrite_;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::string seen_;
    std::size_t scanned_ = 0;
    int marks_ = 0;
};

// Wakes a wait that would otherwise never end, with a SIGWINCH (which the
// device's wait answers), and remembers that it had to.
class Watchdog {
public:
    Watchdog()
        : thread_([this] {
              std::unique_lock lock(mutex_);
              if (stopped_.wait_for(lock, patience, [this] { return done_; })) return;
              fired_ = true;
              while (!stopped_.wait_for(lock, 50ms, [this] { return done_; })) {
                  ::kill(::getpid(), SIGWINCH);
              }
          }) {}
    ~Watchdog() {
        {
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
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

// Takes keys, waiting in between, until `count` have come or the watchdog
// gives up.
std::vector<KeyPress> keysFrom(TerminalDevice& device, std::size_t count) {
    Watchdog watchdog;
    std::vector<KeyPress> keys;
    for (;;) {
        device.takeKeys(keys);
        if (keys.size() >= count || watchdog.fired()) break;
        device.waitForInput();
    }
    EXPECT_FALSE(watchdog.fired()) << "the keys never came";
    return keys;
}

constexpr Size standardSize{25, 80};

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
    device.takeKeys(keys);
    EXPECT_EQ(keys, std::vector<KeyPress>{KeyPress::character(27)});
}

TEST(TerminalDeviceMode, RawWhileOpenAndAsBeforeAfterClose) {
    FakeTerminal terminal(standardSize, false);
    const termios before = terminal.mode();
    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());

    const termios raw = terminal.mode();
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (IXON | IXOFF | ICRNL | INLCR | ISTRIP), 0u);
    EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);

    // Characters that a cooked terminal would have turned into signals, flow
    // control or a newline.
    terminal.type("\x03\x1c\x1a\x13\x11\r");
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
    const char* block;
    const char* reset;
    std::vector<const char*> foreign;
};

const DialectCase dialectCases[] = {
    {"Xterm", TerminalDialect::Xterm, "\x1b[2 q", "\x1b[0 q", {"\x1b[?6c", "\x1b[?0c"}},
    {"LinuxConsole", TerminalDialect::LinuxConsole, "\x1b[?6c", "\x1b[?0c", {" q"}},
};

void PrintTo(const DialectCase& c, std::ostream* out) {
    *out << c.name;
}

class TerminalDeviceDialect : public ::testing::TestWithParam<DialectCase> {
protected:
    static void expectNothingForeign(const std::string& bytes) {
        for (const char* foreign : GetParam().foreign) {
            EXPECT_EQ(bytes.find(foreign), std::string::npos) << "sent " << foreign + 1;
        }
    }
};

TEST_P(TerminalDeviceDialect, OpenEntersAndCloseLeavesTheAlternateScreen) {
    FakeTerminal terminal(standardSize, false);
    TerminalDevice device(terminal.slave(), terminal.slave(), GetParam().dialect);
    ASSERT_TRUE(device.open());
    const std::string opening = terminal.output();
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
    const std::size_t clear = closing.find("\x1b[2J");
    const std::size_t leave = closing.find("\x1b[?1049l");
    ASSERT_NE(clear, std::string::npos);
    ASSERT_NE(leave, std::string::npos);
    EXPECT_LT(clear, leave) << "the screen left behind is blank";
    for (const char* sequence : {"\x1b[?25h", "\x1b[?7h", GetParam().reset, "\x1b[1;1H"}) {
        EXPECT_NE(closing.find(sequence), std::string::npos) << sequence + 1;
    }
    EXPECT_EQ(closing.find("\x1b[8;"), std::string::npos) << "the window was never enlarged";
    expectNothingForeign(opening + frame + closing);

    device.close();
    EXPECT_EQ(terminal.output(), "") << "a second close does nothing";
}

// A crash in a child process: the emergency handler gives the terminal back,
// in the terminal's dialect, before the default action ends the child.
TEST_P(TerminalDeviceDialect, CrashGivesTheTerminalBack) {
    FakeTerminal terminal(standardSize, false);
    const termios before = terminal.mode();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        TerminalDevice device(terminal.slave(), terminal.slave(), GetParam().dialect);
        device.open();
        ::raise(SIGABRT);
        ::_exit(0);
    }
    int wstatus = 0;
    ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
    EXPECT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGABRT);
    EXPECT_TRUE(sameMode(terminal.mode(), before));
    const std::string output = terminal.output();
    EXPECT_NE(output.find("\x1b[?1049h"), std::string::npos);
    EXPECT_NE(output.find("\x1b[?1049l"), std::string::npos);
    EXPECT_NE(output.find(GetParam().reset), std::string::npos);
    expectNothingForeign(output);
}

INSTANTIATE_TEST_SUITE_P(Dialects, TerminalDeviceDialect, ::testing::ValuesIn(dialectCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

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
        EXPECT_EQ(TerminalDevice::dialectFor(c.term), c.dialect) << "TERM=" << c.term;
    }
}

TEST(TerminalDeviceDisplay, PresentSendsOnlyChangesAndBells) {
    FakeTerminal terminal(standardSize, false);
    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());
    TextScreen screen;
    screen.write("Hello");
    terminal.output();

    device.present(screen);
    EXPECT_NE(terminal.output().find("Hello"), std::string::npos);
    device.present(screen);
    EXPECT_EQ(terminal.output(), "");

    device.bell();
    device.present(screen);
    EXPECT_EQ(terminal.output(), "\a");
    device.bell();
    device.pause(0ms);
    EXPECT_EQ(terminal.output(), "\a") << "a bell is heard before a pause";

    // A resized window is repainted whole.
    ASSERT_EQ(::raise(SIGWINCH), 0);
    device.present(screen);
    EXPECT_NE(terminal.output().find("Hello"), std::string::npos);
}

struct SizeCase {
    const char* name;
    Size initial;
    bool obeysResize;
    int rowsNeeded;  // 25 is what open() needs; more is a makeRoom()
    bool fits;
    const char* request;  // the window-size request sent, if any
    const char* problem;
};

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
    const std::string giveBack =
        "\x1b[8;" + std::to_string(c.initial.rows) + ";" + std::to_string(c.initial.columns) + "t";
    EXPECT_EQ(closing.find(giveBack) != std::string::npos, c.request != nullptr);
    EXPECT_EQ(terminal.size(), c.initial);
}

INSTANTIATE_TEST_SUITE_P(Windows, TerminalDeviceSize, ::testing::ValuesIn(sizeCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(TerminalDeviceInput, WaitReturnsWhenAKeyArrives) {
    FakeTerminal terminal(standardSize, false);
    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());
    std::vector<KeyPress> keys;
    device.takeKeys(keys);
    EXPECT_TRUE(keys.empty());

    std::thread typist([&] {
        std::this_thread::sleep_for(20ms);
        terminal.type("z");
    });
    {
        Watchdog watchdog;
        device.waitForInput();
        EXPECT_FALSE(watchdog.fired());
    }
    typist.join();
    EXPECT_EQ(keysFrom(device, 1), std::vector<KeyPress>{KeyPress::character('z')});
}

TEST(TerminalDeviceInput, LoneEscapeBecomesTheEscKeyAfterAPause) {
    FakeTerminal terminal(standardSize, false);
    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());
    terminal.type("\x1b");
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
        for (int turn = 0; turn < 1000 && !watchdog.fired(); ++turn) {
            std::vector<KeyPress> keys;
            device.takeKeys(keys);
            device.waitForInput();
        }
    } catch (const ProgramExit& exit) {
        status = exit.status;
    }
    EXPECT_EQ(status, 129);
}

TEST(TerminalDeviceInput, RedirectedInputIsTheKeyboardUntilItEnds) {
    FakeTerminal terminal(standardSize, false);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    Fd readEnd(ends[0]);
    Fd writeEnd(ends[1]);
    ASSERT_EQ(::write(writeEnd.get(), "ab", 2), 2);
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
    EXPECT_NE(terminal.output().find("\x1b[?1049l"), std::string::npos);
}

struct sigaction currentAction(int signal) {
    struct sigaction action {};
    ::sigaction(signal, nullptr, &action);
    return action;
}

TEST(TerminalDeviceSignals, TerminationClosesAndEndsWithItsStatus) {
    FakeTerminal terminal(standardSize, false);
    const termios before = terminal.mode();
    ASSERT_EQ(currentAction(SIGTERM).sa_handler, SIG_DFL);
    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());
    ASSERT_EQ(::raise(SIGTERM), 0);

    std::optional<int> status;
    try {
        std::vector<KeyPress> keys;
        device.takeKeys(keys);
    } catch (const ProgramExit& exit) {
        status = exit.status;
    }
    EXPECT_EQ(status, 128 + SIGTERM);
    EXPECT_TRUE(sameMode(terminal.mode(), before));
    EXPECT_NE(terminal.output().find("\x1b[?1049l"), std::string::npos);
    EXPECT_EQ(currentAction(SIGTERM).sa_handler, SIG_DFL);
    EXPECT_EQ(currentAction(SIGWINCH).sa_handler, SIG_DFL);
}

TEST(TerminalDeviceSignals, OnlyOneDeviceOwnsTheSignals) {
    FakeTerminal first(standardSize, false);
    FakeTerminal second(standardSize, false);
    TerminalDevice owner(first.slave(), first.slave());
    TerminalDevice other(second.slave(), second.slave());
    ASSERT_TRUE(owner.open());
    const auto handler = currentAction(SIGTERM).sa_handler;
    ASSERT_TRUE(other.open());
    other.close();
    EXPECT_EQ(currentAction(SIGTERM).sa_handler, handler) << "the owner's handlers stay";
    owner.close();
    EXPECT_EQ(currentAction(SIGTERM).sa_handler, SIG_DFL);
}

// Output taken until it holds `wanted`, or the patience runs out.
std::string outputUntil(FakeTerminal& terminal, std::string_view wanted) {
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
    return (mode.c_lflag & (ICANON | ECHO | ISIG)) == 0;
}

// A device in a child process that waits for keys until a signal ends it,
// for the signals that would stop or end the test itself.
class WaitingChild {
public:
    explicit WaitingChild(FakeTerminal& terminal) {
        pid_ = ::fork();
        if (pid_ != 0) return;
        ::alarm(30);  // a child that is never ended ends itself
        TerminalDevice device(terminal.slave(), terminal.slave());
        if (!device.open()) ::_exit(100);
        try {
            for (;;) {
                std::vector<KeyPress> keys;
                device.takeKeys(keys);
                device.waitForInput();
            }
        } catch (const ProgramExit& exit) {
            ::_exit(exit.status);
        }
    }
    ~WaitingChild() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    WaitingChild(const WaitingChild&) = delete;
    WaitingChild& operator=(const WaitingChild&) = delete;

    bool forked() const { return pid_ > 0; }
    void send(int signal) { EXPECT_EQ(::kill(pid_, signal), 0); }
    bool waitStopped() {
        int status = 0;
        return ::waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status);
    }
    // The exit status, or -1 if it did not exit on its own.
    int waitExit() {
        int status = 0;
        reaped_ = ::waitpid(pid_, &status, 0) == pid_;
        return reaped_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};

TEST(TerminalDeviceSignals, StopGivesTheTerminalBackUntilContinued) {
    FakeTerminal terminal(standardSize, false);
    const termios before = terminal.mode();
    WaitingChild child(terminal);
    ASSERT_TRUE(child.forked());
    outputUntil(terminal, "\x1b[?1049h");

    child.send(SIGTSTP);
    ASSERT_TRUE(child.waitStopped());
    EXPECT_NE(terminal.output().find("\x1b[?1049l"), std::string::npos);
    EXPECT_TRUE(sameMode(terminal.mode(), before));

    child.send(SIGCONT);
    outputUntil(terminal, "\x1b[?1049h");
    EXPECT_TRUE(isRaw(terminal.mode()));

    child.send(SIGTERM);
    EXPECT_EQ(child.waitExit(), 128 + SIGTERM);
    EXPECT_TRUE(sameMode(terminal.mode(), before));
}

// After a plain stop and continue the shell may have reset the mode.
TEST(TerminalDeviceSignals, ContinueTakesRawModeAgain) {
    FakeTerminal terminal(standardSize, false);
    const termios before = terminal.mode();
    WaitingChild child(terminal);
    ASSERT_TRUE(child.forked());
    outputUntil(terminal, "\x1b[?1049h");

    child.send(SIGSTOP);
    ASSERT_TRUE(child.waitStopped());
    ASSERT_EQ(::tcsetattr(terminal.slave(), TCSANOW, &before), 0);
    child.send(SIGCONT);
    outputUntil(terminal, "\x1b[?1049h");
    EXPECT_TRUE(isRaw(terminal.mode()));

    child.send(SIGHUP);
    EXPECT_EQ(child.waitExit(), 128 + SIGHUP);
}

}  // namespace
}  // namespace clc
