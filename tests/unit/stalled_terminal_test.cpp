// A terminal that stops reading (a frozen emulator, Scroll Lock, a stalled
// link) must never hold the program: a signal that ends or stops it gives
// the keyboard back at once and leaves within a short wait, whatever became
// of the bytes that leave the display. The terminal here is a
// pseudo-terminal whose master side nobody reads, so that once its buffer is
// full every write to it blocks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "console/program_exit.h"
#include "console/text_screen.h"
#include "terminal/terminal_device.h"
#include "tests/support/eventually.h"
#include "tests/support/process_state.h"
#include "tests/support/terminal_mode.h"

namespace clc {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How long the program may take to end or stop once the signal is sent:
// the device waits only briefly for a terminal that takes nothing, so a
// second is ample even under a sanitizer, and a program held by the
// terminal fails here instead of hanging the test.
constexpr auto endsWithin = 1s;

using ::clc::testing::isRaw;
using ::clc::testing::sameMode;

// A pseudo-terminal that nobody reads.
class StalledTerminal {
public:
    StalledTerminal() {
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) {
            ADD_FAILURE() << "openpty: " << std::strerror(errno);
        }
    }
    ~StalledTerminal() {
        closeMaster();
        if (slave_ >= 0) ::close(slave_);
    }
    StalledTerminal(const StalledTerminal&) = delete;
    StalledTerminal& operator=(const StalledTerminal&) = delete;

    bool opened() const { return master_ >= 0 && slave_ >= 0; }
    int slave() const { return slave_; }
    // The child closes its copy: if the test dies, the terminal then goes
    // away and the child's write fails instead of blocking for ever.
    void closeMaster() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

    termios mode() const {
        termios mode{};
        EXPECT_EQ(::tcgetattr(slave_, &mode), 0);
        return mode;
    }
    // The file status flag that the program shares with the shell through
    // the open file description.
    bool nonBlocking() const { return (::fcntl(slave_, F_GETFL) & O_NONBLOCK) != 0; }
    void setNonBlocking(bool on) {
        const int flags = ::fcntl(slave_, F_GETFL);
        ASSERT_GE(flags, 0);
        ASSERT_EQ(::fcntl(slave_, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK), 0);
    }
    // The bytes the program wrote that wait in the terminal.
    int queued() const {
        int count = 0;
        return ::ioctl(master_, FIONREAD, &count) == 0 ? count : -1;
    }

private:
    int master_ = -1;
    int slave_ = -1;
};

// The device in a child process, presenting a new full screen as fast as it
// can: with nobody reading, it soon waits on the terminal for good.
[[noreturn]] void presentForEver(StalledTerminal& terminal) {
    terminal.closeMaster();
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    TerminalDevice device(terminal.slave(), terminal.slave());
    if (!device.open()) ::_exit(100);
    try {
        TextScreen screen;
        for (char fill = 'A';; fill = fill == 'A' ? 'B' : 'A') {
            screen.clear();
            for (int row = 1; row < screen.rows(); ++row) {
                screen.writeLine(std::string(TextScreen::columns - 1, fill));
            }
            device.present(screen);
            std::vector<KeyPress> keys;
            device.takeKeys(keys);
        }
    } catch (const ProgramExit& exit) {
        ::_exit(exit.status);
    }
    ::_exit(101);
}

using ::clc::testing::processState;

using ::clc::testing::eventually;

// What became of a child.
struct Outcome {
    enum class How { Running, Exited, Killed, Stopped } how = How::Running;
    int number = 0;  // the exit status or the signal
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out) {
    switch (outcome.how) {
        case Outcome::How::Running:
            *out << "still running";
            return;
        case Outcome::How::Exited:
            *out << "exited with " << outcome.number;
            return;
        case Outcome::How::Killed:
            *out << "killed by SIG" << ::sigabbrev_np(outcome.number);
            return;
        case Outcome::How::Stopped:
            *out << "stopped by SIG" << ::sigabbrev_np(outcome.number);
            return;
    }
}

Outcome exited(int status) {
    return {Outcome::How::Exited, status};
}
Outcome killedBy(int signal) {
    return {Outcome::How::Killed, signal};
}
Outcome stoppedBy(int signal) {
    return {Outcome::How::Stopped, signal};
}

// A forked child, killed and reaped at the end of the test whatever happened.
class Child {
public:
    explicit Child(const std::function<void()>& body) {
        pid_ = ::fork();
        if (pid_ == 0) {
            body();
            ::_exit(102);
        }
    }
    ~Child() {
        if (pid_ <= 0 || reaped_) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool forked() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void send(int signal) const { EXPECT_EQ(::kill(pid_, signal), 0); }

    // What the child did within `within`: ended, stopped, or still running.
    Outcome outcomeWithin(Clock::duration within) {
        const auto deadline = Clock::now() + within;
        do {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG | WUNTRACED) == pid_) {
                if (WIFSTOPPED(status)) return stoppedBy(WSTOPSIG(status));
                reaped_ = true;
                return WIFEXITED(status) ? exited(WEXITSTATUS(status)) : killedBy(WTERMSIG(status));
            }
            std::this_thread::sleep_for(1ms);
        } while (Clock::now() < deadline);
        return {};
    }

    // Sleeping, with the terminal's queue full and no longer growing: the
    // child waits on the terminal, and will go on waiting.
    bool waitsOnTerminal(const StalledTerminal& terminal) const {
        const int queued = terminal.queued();
        if (queued <= 0 || processState(pid_) != 'S') return false;
        std::this_thread::sleep_for(20ms);
        return terminal.queued() == queued && processState(pid_) == 'S';
    }

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};

struct StallCase {
    const char* name;
    int signal;
    Outcome expected;
    // The shell left the terminal's open file description non-blocking.
    bool shellNonBlocking;
};

void PrintTo(const StallCase& c, std::ostream* out) {
    *out << c.name;
}

const StallCase stallCases[] = {
    {"Terminate", SIGTERM, exited(128 + SIGTERM), false},
    {"HangUp", SIGHUP, exited(128 + SIGHUP), false},
    {"Stop", SIGTSTP, stoppedBy(SIGSTOP), false},
    {"Crash", SIGSEGV, killedBy(SIGSEGV), false},
    {"TerminateWithTheShellNonBlocking", SIGTERM, exited(128 + SIGTERM), true},
    {"HangUpWithTheShellNonBlocking", SIGHUP, exited(128 + SIGHUP), true},
    {"StopWithTheShellNonBlocking", SIGTSTP, stoppedBy(SIGSTOP), true},
    {"CrashWithTheShellNonBlocking", SIGSEGV, killedBy(SIGSEGV), true},
};

class StalledTerminalSignal : public ::testing::TestWithParam<StallCase> {
protected:
    void SetUp() override {
        if (processState(::getpid()) == 0) GTEST_SKIP() << "no /proc/<pid>/stat here";
        ASSERT_TRUE(terminal.opened());
        terminal.setNonBlocking(GetParam().shellNonBlocking);
        before = terminal.mode();
        child.emplace([this] { presentForEver(terminal); });
        ASSERT_TRUE(child->forked());
        ASSERT_TRUE(eventually([this] { return child->waitsOnTerminal(terminal); }))
            << "the program never waited on the terminal";
        ASSERT_TRUE(isRaw(terminal.mode()));
    }

    // The keyboard as before, and the shell's own file status flags.
    void expectTerminalGivenBack() {
        EXPECT_TRUE(sameMode(terminal.mode(), before)) << "the keyboard was left raw";
        EXPECT_EQ(terminal.nonBlocking(), GetParam().shellNonBlocking)
            << "the shell's O_NONBLOCK was changed";
    }

    StalledTerminal terminal;
    termios before{};
    std::optional<Child> child;
};

TEST_P(StalledTerminalSignal, EndsOrStopsTheProgramWithTheTerminalGivenBack) {
    const StallCase& c = GetParam();
    child->send(c.signal);
    EXPECT_EQ(child->outcomeWithin(endsWithin), c.expected);
    expectTerminalGivenBack();
}

// Continued while the terminal still takes nothing, the program waits on it
// again, and a terminating signal still ends it at once.
class StalledTerminalStop : public StalledTerminalSignal {};

TEST_P(StalledTerminalStop, ContinuedProgramCanStillBeEnded) {
    child->send(SIGTSTP);
    ASSERT_EQ(child->outcomeWithin(endsWithin), stoppedBy(SIGSTOP));
    child->send(SIGCONT);
    ASSERT_TRUE(eventually([this] { return child->waitsOnTerminal(terminal); }))
        << "the continued program never waited on the terminal";
    child->send(SIGTERM);
    EXPECT_EQ(child->outcomeWithin(endsWithin), exited(128 + SIGTERM));
    expectTerminalGivenBack();
}

const StallCase stopCases[] = {
    {"Stop", SIGTSTP, stoppedBy(SIGSTOP), false},
    {"StopWithTheShellNonBlocking", SIGTSTP, stoppedBy(SIGSTOP), true},
};

INSTANTIATE_TEST_SUITE_P(Signals, StalledTerminalSignal, ::testing::ValuesIn(stallCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });
INSTANTIATE_TEST_SUITE_P(Stops, StalledTerminalStop, ::testing::ValuesIn(stopCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace clc
