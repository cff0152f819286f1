// The closing screen as a user at a terminal meets it: every way there, the
// 43-row display and the last key that gives the terminal back (a terminal
// too small for it is the room wait's).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <tuple>

#include "tests/e2e/command_screens.h"
#include "tests/e2e/session_checks.h"
#include "tests/e2e/terminal_session.h"

namespace clc::e2e {
namespace {

// From the first page wait to the key after which the closing screen comes.
// The program asks for its 43 rows only after that key, so no resize signal
// is counted as a key read.
::testing::AssertionResult f2InThePageWait(TerminalSession& session) {
    return press(session, keys::f2);
}

::testing::AssertionResult f2UnderTheHelp(TerminalSession& session) {
    if (auto pressed = press(session, keys::f1); !pressed) return pressed;
    if (auto help = showsEventually(session, helpScreen()); !help) return help;
    return press(session, keys::f2);
}

::testing::AssertionResult f2InAPause(TerminalSession& session) {
    if (auto pressed = press(session, keys::f3); !pressed) return pressed;
    return press(session, keys::f2);
}

::testing::AssertionResult keyAfterTheLastPage(TerminalSession& session) {
    if (auto last = toTheLastPage(session); !last) return last;
    return press(session, keys::space);
}

::testing::AssertionResult helpInTheEndOfListWait(TerminalSession& session) {
    if (auto last = toTheLastPage(session); !last) return last;
    if (auto pressed = press(session, keys::f1); !pressed) return pressed;
    if (auto help = showsEventually(session, helpScreen()); !help) return help;
    return press(session, "x");
}

struct Way {
    std::string_view name;
    ::testing::AssertionResult (*reach)(TerminalSession&);
    std::string_view lastKey;  // no trap is armed any more: every key ends it
};

constexpr Way ways[] = {
    {"F2InThePageWait", f2InThePageWait, keys::space},
    {"F2UnderTheHelp", f2UnderTheHelp, keys::f1},
    {"F2InAPause", f2InAPause, keys::f2Vt220},
    {"KeyAfterTheLastPage", keyAfterTheLastPage, keys::f3Linux},
    {"HelpInTheEndOfListWaitThenAKey", helpInTheEndOfListWait, keys::f4},
};

struct Window {
    std::string_view name;
    int rows;  // the terminal's own; the program asks a smaller one to grow
};

void PrintTo(const Way& way, std::ostream* out) {
    *out << way.name;
}
void PrintTo(const Window& window, std::ostream* out) {
    *out << window.name;
}

constexpr Window windows[] = {{"On43Rows", 43}, {"Grown25To43", 25}};

class ClosingScreen : public ::testing::TestWithParam<std::tuple<Way, Window>> {};

TEST_P(ClosingScreen, IsShownOn43RowsAndTheLastKeyGivesTheTerminalBack) {
    const auto& [way, window] = GetParam();
    TerminalSession session(sized(window.rows, 80));
    ASSERT_TRUE(showsPage(session, 1));

    ASSERT_TRUE(way.reach(session));
    ASSERT_TRUE(showsEventually(session, closingScreen()));
    EXPECT_FALSE(session.cursorVisible());

    ASSERT_TRUE(session.send(way.lastKey));
    EXPECT_EQ(session.waitExit(), ExitStatus::exitedWith(0));
    EXPECT_TRUE(terminalGivenBack(session));
    EXPECT_EQ(session.rows(), window.rows) << "the window is not given back its own size";
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosingScreen,
                         ::testing::Combine(::testing::ValuesIn(ways),
                                            ::testing::ValuesIn(windows)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::string(std::get<1>(info.param).name);
                         });

}  // namespace
}  // namespace clc::e2e
