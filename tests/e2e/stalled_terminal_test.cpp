// The program in a terminal that has stopped reading (a frozen window,
// Scroll Lock, a stalled link) while it repaints: a signal still ends or
// stops it at once, with the terminal's settings given back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "tests/e2e/session_checks.h"
#include "tests/e2e/terminal_session.h"
#include "tests/support/eventually.h"

namespace clc::e2e {
namespace {

// How long the program may take to end or stop once the signal is sent: it
// waits only briefly for a terminal that takes nothing.
constexpr auto endsWithin = 1000ms;

using testing::blockedIn;

// Resizes the terminal again and again, each size a repaint that nobody
// reads, until the program waits in a write; false if it never does.
bool stallWhileRepainting(TerminalSession& session) {
    session.stopReading();
    for (int turn = 0; turn < 2000; ++turn) {
        if (blockedIn(session.pid()) == SYS_write) {
            // Still there a moment later: not a write passing by.
            std::this_thread::sleep_for(20ms);
            if (blockedIn(session.pid()) == SYS_write) return true;
        }
        session.resize(turn % 2 == 0 ? 26 : 25, 80);
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

struct StallCase {
    const char* name;
    int signal;
    std::optional<ExitStatus> status;  // none: stopped
};

void PrintTo(const StallCase& c, std::ostream* out) {
    *out << c.name;
}

const StallCase stallCases[] = {
    {"Terminate", SIGTERM, ExitStatus::exitedWith(128 + SIGTERM)},
    {"HangUp", SIGHUP, ExitStatus::exitedWith(128 + SIGHUP)},
    {"Interrupt", SIGINT, ExitStatus::exitedWith(128 + SIGINT)},
    {"Stop", SIGTSTP, std::nullopt},
    {"Crash", SIGSEGV, ExitStatus::killedBy(SIGSEGV)},
};

class StalledTerminal : public ::testing::TestWithParam<StallCase> {};

TEST_P(StalledTerminal, SignalEndsOrStopsTheProgramWithTheSettingsGivenBack) {
    if (!std::ifstream("/proc/self/syscall")) GTEST_SKIP() << "no /proc/<pid>/syscall here";
    const StallCase& c = GetParam();
    TerminalSession session;
    ASSERT_TRUE(showsPage(session, 1));
    ASSERT_TRUE(stallWhileRepainting(session)) << "the program never waited on the terminal";

    session.signal(c.signal);
    if (c.status) {
        EXPECT_EQ(session.waitExit(endsWithin), *c.status);
    } else {
        testing::eventually([&] { return processState(session.pid()) == 'T'; }, endsWithin);
        EXPECT_EQ(processState(session.pid()), 'T') << "the program never stopped";
    }
    EXPECT_TRUE(sameSettings(session.settingsBefore(), session.settingsNow()))
        << describeSettings(session.settingsNow());
}

INSTANTIATE_TEST_SUITE_P(Signals, StalledTerminal, ::testing::ValuesIn(stallCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace clc::e2e
