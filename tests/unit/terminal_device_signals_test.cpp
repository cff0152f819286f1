// Signals while the terminal is taken: the ones that end the program give
// it back first, a stop gives it back until continued, and the back end's
// handlers are put back at close.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/program_exit.h"
#include "fake_terminal.h"
#include "forked_child.h"
#include "terminal/terminal_device.h"
#include "tests/support/fd.h"
#include "tests/support/process_state.h"
#include "tests/support/virtual_terminal.h"

namespace clc {
namespace {

using namespace std::chrono_literals;
using testing::eventually;
using testing::FakeTerminal;
using testing::ForkedChild;
using testing::isRaw;
using testing::outputUntil;
using testing::patience;
using testing::sameMode;
using testing::standardSize;
using testing::VirtualTerminal;

constexpr std::string_view greyCursor = "\x1b]12;#AAAAAA\a";
constexpr std::string_view ownCursorColour = "\x1b]112\a";

struct sigaction currentAction(int signal) {
    struct sigaction action {};
    ::sigaction(signal, nullptr, &action);
    return action;
}

// The status that a take of keys ends the program with; none if it goes on.
std::optional<int> statusOfATake(TerminalDevice& device) {
    try {
        std::vector<KeyPress> keys;
        device.takeKeys(keys);
    } catch (const ProgramExit& exit) {
        return exit.status;
    }
    return std::nullopt;
}

TEST(TerminalDeviceSignals, TerminationClosesAndEndsWithItsStatus) {
    FakeTerminal terminal(standardSize, false);
    const termios before = terminal.mode();
    ASSERT_EQ(currentAction(SIGTERM).sa_handler, SIG_DFL);
    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());
    device.present(TextScreen{});
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_EQ(statusOfATake(device), 128 + SIGTERM);
    EXPECT_TRUE(sameMode(terminal.mode(), before));
    EXPECT_NE(terminal.output().find("\x1b[?1049l"), std::string::npos);
    EXPECT_EQ(currentAction(SIGTERM).sa_handler, SIG_DFL);
    EXPECT_EQ(currentAction(SIGWINCH).sa_handler, SIG_DFL);
}

// Signals raised one after the other before a single take: the first that
// ends the program gives the status, whatever comes after it, and a stop
// before it is not answered.
struct RaisedSignals {
    const char* name;
    std::vector<int> signals;
    int status;
};

void PrintTo(const RaisedSignals& c, std::ostream* out) {
    *out << c.name;
}

const RaisedSignals raisedSignals[] = {
    {"TerminateThenHangUp", {SIGTERM, SIGHUP}, 128 + SIGTERM},
    {"HangUpThenTerminate", {SIGHUP, SIGTERM}, 128 + SIGHUP},
    {"InterruptThenQuitThenAlarm", {SIGINT, SIGQUIT, SIGALRM}, 128 + SIGINT},
    {"User2ThenUser1", {SIGUSR2, SIGUSR1}, 128 + SIGUSR2},
    {"StopThenTerminate", {SIGTSTP, SIGTERM}, 128 + SIGTERM},
    {"StopThenHangUpThenTerminate", {SIGTSTP, SIGHUP, SIGTERM}, 128 + SIGHUP},
    {"ResizeAndContinueThenQuit", {SIGWINCH, SIGCONT, SIGQUIT, SIGINT}, 128 + SIGQUIT},
};

class TerminalDeviceFirstEndingSignal : public ::testing::TestWithParam<RaisedSignals> {};

TEST_P(TerminalDeviceFirstEndingSignal, GivesTheStatus) {
    FakeTerminal terminal(standardSize, false);
    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());
    device.present(TextScreen{});
    for (const int signal : GetParam().signals) ASSERT_EQ(::raise(signal), 0);
    EXPECT_EQ(statusOfATake(device), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Sequences, TerminalDeviceFirstEndingSignal,
                         ::testing::ValuesIn(raisedSignals),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// An ending signal that cut a wait short is taken in there and answered at
// the flow's next check point; another that comes in between does not take
// its place. Here the wait is the one for a window that cannot grow to 43
// rows.
TEST(TerminalDeviceSignals, AnEndingSignalTakenInKeepsItsPlaceUntilAnswered) {
    FakeTerminal terminal(standardSize, false);
    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());
    device.present(TextScreen{});
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_FALSE(device.askForRoom(TextScreen::tallRows));
    ASSERT_EQ(::raise(SIGHUP), 0);
    EXPECT_EQ(statusOfATake(device), 128 + SIGTERM);
}

bool sameStack(const stack_t& a, const stack_t& b) {
    return a.ss_sp == b.ss_sp && a.ss_size == b.ss_size && a.ss_flags == b.ss_flags;
}

stack_t currentStack() {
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
    std::vector<void (*)(int)> before;
    for (const int signal : caught) before.push_back(currentAction(signal).sa_handler);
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
    ASSERT_TRUE(other.open());
    other.close();
    EXPECT_EQ(currentAction(SIGTERM).sa_handler, handler) << "the owner's handlers stay";
    owner.close();
    EXPECT_EQ(currentAction(SIGTERM).sa_handler, SIG_DFL);
}

// A device in a child process that shows "ready" and waits for keys, adding
// to the screen for each, until a signal ends it; for the signals that would
// stop or end the test itself. It shows the cursor, as the line editor does,
// which takes the cursor's colour.
class WaitingChild {
public:
    explicit WaitingChild(FakeTerminal& terminal)
        : process_([&terminal] {
              TerminalDevice device(terminal.slave(), terminal.slave());
              if (!device.open()) ::_exit(100);
              try {
                  TextScreen screen;
                  screen.write("ready");
                  screen.setCursorShape(CursorShape::Block);
                  for (;;) {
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
          }) {}

    bool forked() const { return process_.forked(); }
    pid_t pid() const { return process_.pid(); }
    void send(int signal) { EXPECT_EQ(::kill(pid(), signal), 0); }
    bool waitStopped() {
        int status = 0;
        return ::waitpid(pid(), &status, WUNTRACED) == pid() && WIFSTOPPED(status);
    }
    // The exit status, or -1 if it did not exit on its own within the patience.
    int waitExit() {
        const std::optional<int> status = reap(patience);
        if (!status) ADD_FAILURE() << "the child never ended";
        return status.value_or(-1);
    }
    // Sends `signal` again and again until the child ends; its exit status,
    // or -1.
    int endWith(int signal) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < deadline) {
            ::kill(pid(), signal);
            if (const std::optional<int> status = reap(20ms)) return *status;
        }
        ADD_FAILURE() << "the child never ended";
        return -1;
    }

private:
    // The exit status, -1 for a child killed by a signal; empty while it runs.
    std::optional<int> reap(std::chrono::milliseconds within) {
        const std::optional<int> status = process_.reap(within);
        if (!status) return std::nullopt;
        return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    }

    ForkedChild process_;
};

// A test with a child program waiting for keys on a terminal of its own,
// and the terminal's mode from before the child took it.
template <class Base>
class WithWaitingChild : public Base {
protected:
    void SetUp() override { ASSERT_TRUE(child.forked()); }

    FakeTerminal terminal{standardSize, false};
    const termios before = terminal.mode();
    WaitingChild child{terminal};
};

class TerminalDeviceChildSignals : public WithWaitingChild<::testing::Test> {};

// Every signal whose default action would end the program without giving
// the terminal back.
class TerminalDeviceEndingSignal : public WithWaitingChild<::testing::TestWithParam<int>> {};

TEST_P(TerminalDeviceEndingSignal, GivesTheTerminalBackAndEndsWithItsStatus) {
    EXPECT_NE(outputUntil(terminal, "ready").find(greyCursor), std::string::npos);
    child.send(GetParam());
    EXPECT_EQ(child.waitExit(), 128 + GetParam());
    EXPECT_TRUE(sameMode(terminal.mode(), before));
    const std::string closing = terminal.output();
    EXPECT_NE(closing.find("\x1b[?1049l"), std::string::npos);
    EXPECT_NE(closing.find(ownCursorColour), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalDeviceEndingSignal,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2,
                                           SIGALRM),
                         [](const auto& testCase) {
                             return std::string("SIG") + ::sigabbrev_np(testCase.param);
                         });

using testing::blockedIn;

// Whether `signal` was sent to the process and is not yet taken.
bool signalQueued(pid_t pid, int signal) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(file, line);) {
        if (!line.starts_with("SigPnd:") && !line.starts_with("ShdPnd:")) continue;
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        if (((mask >> (signal - 1)) & 1U) != 0) return true;
    }
    return false;
}

// A terminal that takes no output (Scroll Lock, a frozen window): a
// terminating signal stops the frame that waits on it, and another gives up
// on giving the display back to it; the keyboard is given back either way.
TEST_F(TerminalDeviceChildSignals, TerminalThatDoesNotDrainCannotHoldTheProgram) {
    outputUntil(terminal, "ready");
    terminal.holdOutput(true);
    terminal.type("x");
    EXPECT_EQ(child.endWith(SIGTERM), 128 + SIGTERM);
    terminal.holdOutput(false);
    EXPECT_TRUE(sameMode(terminal.mode(), before));
}

// One signal gives up the frame but not the give-back: a terminal that
// drains soon after (within the give-back's short wait for room) still gets
// its own screen back.
TEST_F(TerminalDeviceChildSignals, TerminalThatDrainsSoonAfterStillGetsTheDisplayBack) {
    if (!std::ifstream("/proc/self/syscall")) GTEST_SKIP() << "no /proc/<pid>/syscall here";
    outputUntil(terminal, "ready");
    terminal.holdOutput(true);
    terminal.type("x");
    const auto inWrite = [&] { return blockedIn(child.pid()) == SYS_write; };
    ASSERT_TRUE(eventually(inWrite)) << "the frame never waited on the terminal";
    child.send(SIGTERM);
    // Taken: the frame is given up, and the give-back waits for room.
    EXPECT_TRUE(eventually([&] { return !signalQueued(child.pid(), SIGTERM); }));
    terminal.holdOutput(false);
    EXPECT_EQ(child.waitExit(), 128 + SIGTERM);
    EXPECT_TRUE(sameMode(terminal.mode(), before));
    EXPECT_NE(outputUntil(terminal, "\x1b[?1049l").find(ownCursorColour), std::string::npos);
}

TEST_F(TerminalDeviceChildSignals, StopGivesTheTerminalBackUntilContinued) {
    outputUntil(terminal, "ready");

    child.send(SIGTSTP);
    ASSERT_TRUE(child.waitStopped());
    const std::string stopped = terminal.output();
    EXPECT_NE(stopped.find("\x1b[?1049l"), std::string::npos);
    EXPECT_NE(stopped.find(ownCursorColour), std::string::npos);
    EXPECT_TRUE(sameMode(terminal.mode(), before));

    child.send(SIGCONT);
    const std::string again = outputUntil(terminal, "ready");
    EXPECT_LT(again.find("\x1b[?1049h"), again.find("ready")) << "repainted without a key";
    EXPECT_NE(again.find(greyCursor), std::string::npos) << "the cursor still shows";
    EXPECT_TRUE(isRaw(terminal.mode()));

    child.send(SIGTERM);
    EXPECT_EQ(child.waitExit(), 128 + SIGTERM);
    EXPECT_TRUE(sameMode(terminal.mode(), before));
}

// A stop while a frame waits on a terminal that takes nothing: the frame is
// given up and the program stops at once; once the terminal drains and the
// program is continued, the screen is drawn again whole, without a key.
TEST_F(TerminalDeviceChildSignals, FrameCutShortByAStopIsDrawnWholeWhenContinued) {
    if (!std::ifstream("/proc/self/syscall")) GTEST_SKIP() << "no /proc/<pid>/syscall here";
    outputUntil(terminal, "ready");
    terminal.holdOutput(true);
    terminal.type("x");
    ASSERT_TRUE(eventually([&] { return blockedIn(child.pid()) == SYS_write; }))
        << "the frame never waited on the terminal";

    child.send(SIGTSTP);
    int status = 0;
    ASSERT_TRUE(eventually([&] {
        return ::waitpid(child.pid(), &status, WNOHANG | WUNTRACED) == child.pid();
    })) << "the program never stopped";
    ASSERT_TRUE(WIFSTOPPED(status));
    EXPECT_TRUE(sameMode(terminal.mode(), before));
    terminal.holdOutput(false);
    terminal.output();  // whatever the stop left on its way

    child.send(SIGCONT);
    const std::string again = outputUntil(terminal, "ready+");
    EXPECT_LT(again.find("\x1b[?1049h"), again.find("ready+")) << "repainted without a key";

    child.send(SIGTERM);
    EXPECT_EQ(child.waitExit(), 128 + SIGTERM);
    EXPECT_TRUE(sameMode(terminal.mode(), before));
}

// A stop while open() asks a window that cannot grow for room, on a terminal
// that has stopped reading: the program stops within the wait for the window
// (open() has not given up on it yet), as a terminating signal would end it.
// Continued, it asks again and goes on.
TEST(TerminalDeviceStop, CutsTheWaitForRoomShort) {
    if (!std::ifstream("/proc/self/syscall")) GTEST_SKIP() << "no /proc/<pid>/syscall here";
    FakeTerminal terminal({24, 80}, false);
    const termios before = terminal.mode();
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    testing::Fd opened(ends[0]);
    testing::Fd openedInChild(ends[1]);
    terminal.holdOutput(true);
    ForkedChild child([&] {
        TerminalDevice device(terminal.slave(), terminal.slave());
        const char fits = device.open() ? 'y' : 'n';
        if (::write(openedInChild.get(), &fits, 1) != 1) ::_exit(100);
        try {
            for (;;) {
                std::vector<KeyPress> keys;
                device.takeKeys(keys);
                device.waitForInput();
            }
        } catch (const ProgramExit& exit) {
            ::_exit(exit.status);
        }
    });
    ASSERT_TRUE(child.forked());
    openedInChild.reset();
    ASSERT_TRUE(eventually([&] { return blockedIn(child.pid()) == SYS_write; }))
        << "the request to grow never waited on the terminal";

    ASSERT_EQ(::kill(child.pid(), SIGTSTP), 0);
    int status = 0;
    ASSERT_TRUE(eventually([&] {
        return ::waitpid(child.pid(), &status, WNOHANG | WUNTRACED) == child.pid();
    })) << "the program never stopped";
    ASSERT_TRUE(WIFSTOPPED(status));
    pollfd result{opened.get(), POLLIN, 0};
    EXPECT_EQ(::poll(&result, 1, 0), 0) << "it stopped only once open() had given up the wait";
    EXPECT_TRUE(sameMode(terminal.mode(), before));

    terminal.holdOutput(false);
    ASSERT_EQ(::kill(child.pid(), SIGCONT), 0);
    char fits = 0;
    EXPECT_EQ(::read(opened.get(), &fits, 1), 1);
    EXPECT_EQ(fits, 'n') << "the window still cannot grow";
    ASSERT_EQ(::kill(child.pid(), SIGTERM), 0);
    const std::optional<int> end = child.reap(patience);
    ASSERT_TRUE(end && WIFEXITED(*end));
    EXPECT_EQ(WEXITSTATUS(*end), 128 + SIGTERM);
    EXPECT_TRUE(sameMode(terminal.mode(), before));
}

// A program that ran while this one was stopped left the letters on the
// line-drawing set, the screen reversed, origin mode, a scrolling region and
// insert mode: the display entered again draws the screen as it was, and
// leaving it gives the user's screen the defaults.
TEST_F(TerminalDeviceChildSignals, DisplayEnteredAgainUndoesWhatAProgramLeftMeanwhile) {
    VirtualTerminal screen(standardSize.rows, standardSize.columns);
    screen.feed(outputUntil(terminal, "ready"));
    child.send(SIGTSTP);
    ASSERT_TRUE(child.waitStopped());
    screen.feed(terminal.output());
    screen.feed("\x1b(0\x1b[?5h\x1b[?6h\x1b[5;10r\x1b[4h");
    ASSERT_NE(screen.rowText(1).substr(0, 5), "ready");

    child.send(SIGCONT);
    screen.feed(outputUntil(terminal, "ready"));
    EXPECT_EQ(screen.rowText(1), "ready") << screen.dump();
    EXPECT_FALSE(screen.screenReversed());

    child.send(SIGTERM);
    EXPECT_EQ(child.waitExit(), 128 + SIGTERM);
    screen.feed(terminal.output());
    EXPECT_FALSE(screen.altScreen());
    EXPECT_FALSE(screen.screenReversed());
    screen.feed("\x1b[1;1Hsway");
    EXPECT_EQ(screen.textAt(1, 1, 4), "sway") << "the user's screen writes letters";
}

// After a plain stop and continue the shell may have reset the mode.
TEST_F(TerminalDeviceChildSignals, ContinueTakesRawModeAgain) {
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
