// The device's moment for a window to grow: a window that grows a while
// after the request, within the moment, has room; a signal that the flow
// must answer cuts the moment short, even one that came before it began.
// After a stop the window is asked again what it was asked before.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "console/program_exit.h"
#include "fake_terminal.h"
#include "forked_child.h"
#include "terminal/terminal_device.h"

namespace clc {
namespace {

using namespace std::chrono_literals;
using testing::FakeTerminal;
using testing::ForkedChild;
using testing::outputUntil;
using testing::patience;
using testing::Size;

struct LateGrowth {
    const char* name;
    Size initial;
    int rowsNeeded;                   // 25 is what open() asks for; more is an askForRoom()
    std::chrono::milliseconds delay;  // from the request to the new size
    int signal;                       // sent as the request is read; 0 for none
    bool room;
};

void PrintTo(const LateGrowth& c, std::ostream* out) {
    *out << c.name;
}

// The delays stay well inside the device's moment of 250 ms on one side,
// and well outside no time at all on the other.
const LateGrowth lateGrowths[] = {
    {"OpenInAWindowThatGrowsLate", {24, 80}, 25, 100ms, 0, true},
    {"ClosingScreenInAWindowThatGrowsLate", {25, 80}, 43, 100ms, 0, true},
    {"TerminateWhileTheWindowIsGivenTime", {24, 80}, 25, 150ms, SIGTERM, false},
    {"HangUpWhileTheWindowIsGivenTimeForTheClosingScreen", {25, 80}, 43, 150ms, SIGHUP, false},
};

class TerminalDeviceRoom : public ::testing::TestWithParam<LateGrowth> {};

TEST_P(TerminalDeviceRoom, WaitsAMomentForTheWindowUnlessASignalCutsItShort) {
    const LateGrowth& c = GetParam();
    FakeTerminal terminal(c.initial, false);
    TerminalDevice device(terminal.slave(), terminal.slave());
    const Size grown{std::max(c.initial.rows, c.rowsNeeded), 80};
    // The terminal's side: the request read, the signal sent at once, the
    // window grown a while later.
    std::thread window([&] {
        outputUntil(terminal, "\x1b[8;" + std::to_string(grown.rows) + ";80t");
        if (c.signal != 0) ::kill(::getpid(), c.signal);
        std::this_thread::sleep_for(c.delay);
        terminal.resize(grown);
    });
    bool room = device.open();
    if (c.rowsNeeded != 25) {
        EXPECT_TRUE(room) << "the window had room for the first screen";
        room = device.askForRoom(c.rowsNeeded);
    }
    window.join();
    EXPECT_EQ(room, c.room);
    if (!c.room) {
        EXPECT_EQ(device.windowSize(), (WindowSize{c.initial.rows, c.initial.columns}))
            << "the size the device goes on with is the one before the window grew";
    }
    device.close();
}

INSTANTIATE_TEST_SUITE_P(Windows, TerminalDeviceRoom, ::testing::ValuesIn(lateGrowths),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A stop gives the window its own size back; continued, the program asks it
// again for the rows it asked for before, but only a window that lacks them:
// one that the user made larger meanwhile is left as it is.
struct ResumeCase {
    const char* name;
    std::optional<Size> resizedWhileStopped;
    bool askedAgain;
    Size after;
};

void PrintTo(const ResumeCase& c, std::ostream* out) {
    *out << c.name;
}

const ResumeCase resumeCases[] = {
    {"GivenItsOwnSizeBack", std::nullopt, true, {25, 80}},
    {"MadeLargerMeanwhile", Size{50, 120}, false, {50, 120}},
};

class TerminalDeviceRoomAfterAStop : public ::testing::TestWithParam<ResumeCase> {};

TEST_P(TerminalDeviceRoomAfterAStop, AsksAgainWhatTheWindowLacks) {
    const ResumeCase& c = GetParam();
    FakeTerminal terminal({24, 80}, true);
    ForkedChild child([&terminal] {
        TerminalDevice device(terminal.slave(), terminal.slave());
        if (!device.open()) ::_exit(100);
        try {
            TextScreen screen;
            screen.write("ready");
            for (;;) {
                device.present(screen);
                std::vector<KeyPress> keys;
                device.takeKeys(keys);
                device.waitForInput();
            }
        } catch (const ProgramExit& exit) {
            ::_exit(exit.status);
        }
    });
    ASSERT_TRUE(child.forked());
    ASSERT_NE(outputUntil(terminal, "ready").find("\x1b[8;25;80t"), std::string::npos);
    EXPECT_EQ(terminal.size(), (Size{25, 80}));

    ASSERT_EQ(::kill(child.pid(), SIGTSTP), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child.pid(), &status, WUNTRACED), child.pid());
    ASSERT_TRUE(WIFSTOPPED(status));
    EXPECT_NE(terminal.output().find("\x1b[8;24;80t"), std::string::npos) << "given back";
    EXPECT_EQ(terminal.size(), (Size{24, 80}));
    if (c.resizedWhileStopped) terminal.resize(*c.resizedWhileStopped);

    ASSERT_EQ(::kill(child.pid(), SIGCONT), 0);
    const std::string again = outputUntil(terminal, "ready");
    EXPECT_EQ(again.find("\x1b[8;") != std::string::npos, c.askedAgain) << again;
    EXPECT_EQ(terminal.size(), c.after);

    ASSERT_EQ(::kill(child.pid(), SIGTERM), 0);
    const std::optional<int> end = child.reap(patience);
    ASSERT_TRUE(end && WIFEXITED(*end));
    EXPECT_EQ(WEXITSTATUS(*end), 128 + SIGTERM);
}

INSTANTIATE_TEST_SUITE_P(Windows, TerminalDeviceRoomAfterAStop, ::testing::ValuesIn(resumeCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace clc
