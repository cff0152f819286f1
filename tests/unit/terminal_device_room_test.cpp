// The device's moment for a window to grow: a window that grows a while
// after the request, within the moment, has room; a signal that the flow
// must answer cuts the moment short, even one that came before it began.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "fake_terminal.h"
#include "terminal/terminal_device.h"

namespace clc {
namespace {

using namespace std::chrono_literals;
using testing::FakeTerminal;
using testing::outputUntil;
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

}  // namespace
}  // namespace clc
