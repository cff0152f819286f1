// A crash gives the terminal back before the default action ends the
// program: the mode where it was read, the display where it went.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>

#include "child_process.h"
#include "fake_terminal.h"
#include "terminal/terminal_device.h"

namespace clc {
namespace {

using namespace std::chrono_literals;
using testing::describeStatus;
using testing::drain;
using testing::FakeTerminal;
using testing::Fd;
using testing::sameMode;
using testing::standardSize;
using testing::waitForChild;

// Kept from being optimised into a loop or warned about as endless.
volatile bool keepRecursing = true;

[[gnu::noinline]] int overflowStack(int depth) {
    if (!keepRecursing) return depth;
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    return overflowStack(depth + 1) + frame[0];
}

struct CrashCase {
    const char* name;
    bool shapeSent;     // the cursor was shown in a shape of the program's
    bool outputToPipe;  // `clc > file`: only the keyboard is the terminal
    int signal;         // SIGABRT by abort, SIGSEGV by a stack overflow
    // The cursor shown by a frame after the first, not by the frame that
    // showed the display; then hidden again but still the editor's.
    bool laterFrame = false;
};

const CrashCase crashCases[] = {
    {"Abort", true, false, SIGABRT},
    {"AbortBeforeAnyCursorShape", false, false, SIGABRT},
    {"AbortWithTheOutputRedirected", true, true, SIGABRT},
    {"StackOverflow", true, false, SIGSEGV},
    {"AbortAfterALaterFrameShowedTheCursor", true, false, SIGABRT, true},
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
        stack.rlim_cur = std::min<rlim_t>(stack.rlim_max, 4 << 20);
        ::setrlimit(RLIMIT_STACK, &stack);
        TerminalDevice device(terminal.slave(), c.outputToPipe ? writeEnd.get() : terminal.slave(),
                              TerminalProfile{});
        device.open();
        TextScreen screen;
        if (c.laterFrame) {
            device.present(screen);
            screen.write("x");
            device.present(screen);
        }
        if (c.shapeSent) screen.setCursorShape(CursorShape::LowerHalf);
        device.present(screen);
        if (c.laterFrame) {
            screen.setCursorShape(CursorShape::Resting);
            screen.write("y");
            device.present(screen);
        }
        if (c.signal == SIGSEGV) ::_exit(overflowStack(0));
        ::raise(c.signal);
        ::_exit(0);
    }
    writeEnd.reset();
    const std::optional<int> status = waitForChild(child);
    EXPECT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal)
        << describeStatus(status);
    EXPECT_TRUE(sameMode(terminal.mode(), before));
    const std::string output = c.outputToPipe ? drain(readEnd.get()) : terminal.output();
    EXPECT_NE(output.find("\x1b[?1049l"), std::string::npos);
    EXPECT_EQ(output.find("\x1b[0 q") != std::string::npos, c.shapeSent)
        << "the terminal's own cursor shape is put back only if it was changed";
    EXPECT_EQ(output.find("\x1b]112\a") != std::string::npos, c.shapeSent)
        << "so is its own cursor colour, which the shown cursor replaced";
}

INSTANTIATE_TEST_SUITE_P(Crashes, TerminalDeviceCrash, ::testing::ValuesIn(crashCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace clc
