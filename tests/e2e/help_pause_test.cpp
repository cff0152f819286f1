// F1 and F3 as a user at a terminal meets them: the help screen over the wait
// it interrupts, the pause that holds the listing for one key, and the two
// nested in each other.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/command_screens.h"
#include "tests/e2e/listing_screens.h"
#include "tests/e2e/session_checks.h"
#include "tests/e2e/terminal_session.h"

namespace clc::e2e {
namespace {

// The page that the running page wait leads to: F1 shows the help over the
// wait, and the key after it draws that page. Unlike a look at the screen,
// this tells apart a wait still running from one that a key has already
// ended, however slow the program is.
::testing::AssertionResult pageWaitLeadsTo(TerminalSession& session, int page) {
    if (auto pressed = press(session, keys::f1); !pressed) return pressed;
    if (auto help = showsEventually(session, helpScreen()); !help) {
        return ::testing::AssertionFailure() << "F1 brought no help screen: " << help.message();
    }
    if (auto pressed = press(session, keys::space); !pressed) return pressed;
    return showsPage(session, page);
}

struct HelpCase {
    std::string_view name;
    std::string_view helpKey;
    std::string_view endKey;
};

void PrintTo(const HelpCase& help, std::ostream* out) {
    *out << help.name;
}

class HelpScreen : public ::testing::TestWithParam<HelpCase> {};

TEST_P(HelpScreen, ReplacesTheFirstPageAndTheNextKeyContinuesWithTheEntryThatFilledIt) {
    TerminalSession session;
    ASSERT_TRUE(showsPage(session, 1));

    ASSERT_TRUE(press(session, GetParam().helpKey));
    ASSERT_TRUE(showsEventually(session, helpScreen()));
    EXPECT_FALSE(session.cursorVisible());

    // F1 and F3 are ordinary keys under the help: any key ends the wait, and
    // the fresh frame opens with entry 16.
    ASSERT_TRUE(press(session, GetParam().endKey));
    ASSERT_TRUE(showsPage(session, 2));
    // Armed again from that entry on, with nothing left over from the help.
    EXPECT_TRUE(pageWaitLeadsTo(session, 3));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HelpScreen,
    ::testing::Values(HelpCase{"F1ThenSpace", keys::f1, keys::space},
                      HelpCase{"ShiftF1ThenF1", keys::shiftF1, keys::f1},
                      HelpCase{"F1ThenF3", keys::f1, keys::f3},
                      HelpCase{"F1Vt220ThenF3Vt220", keys::f1Vt220, keys::f3Vt220},
                      HelpCase{"F1LinuxThenF3Linux", keys::f1Linux, keys::f3Linux}),
    [](const auto& info) { return std::string(info.param.name); });

struct PauseKey {
    std::string_view name;
    std::string_view bytes;
};

void PrintTo(const PauseKey& key, std::ostream* out) {
    *out << key.name;
}

class Pause : public ::testing::TestWithParam<PauseKey> {};

TEST_P(Pause, CostsOneKeyBeforeTheNextPage) {
    TerminalSession session;
    ASSERT_TRUE(showsPage(session, 1));

    ASSERT_TRUE(press(session, GetParam().bytes));
    ASSERT_TRUE(press(session, keys::space));
    EXPECT_TRUE(framePage(listingPage(1)).shownBy(session.screen()));
    ASSERT_TRUE(press(session, "x"));
    ASSERT_TRUE(showsPage(session, 2));
    EXPECT_TRUE(pageWaitLeadsTo(session, 3));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Pause,
    ::testing::Values(PauseKey{"F3", keys::f3}, PauseKey{"ShiftF3", "\x1b[1;2R"},
                      PauseKey{"CtrlF3", keys::ctrlF3}, PauseKey{"AltF3", keys::altF3},
                      PauseKey{"F3Vt220", keys::f3Vt220}, PauseKey{"F3Linux", keys::f3Linux}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PauseNesting, F3DuringAPauseStartsASecondPauseAfterIt) {
    TerminalSession session;
    ASSERT_TRUE(showsPage(session, 1));

    ASSERT_TRUE(press(session, keys::f3));
    ASSERT_TRUE(press(session, keys::f3));
    // The first key ends the first pause, the second the one F3 left behind.
    ASSERT_TRUE(press(session, keys::space));
    ASSERT_TRUE(press(session, keys::space));
    EXPECT_TRUE(framePage(listingPage(1)).shownBy(session.screen()));
    EXPECT_TRUE(pageWaitLeadsTo(session, 2));
}

struct HelpInPause {
    std::string_view name;
    std::vector<std::string_view> pauseKeys;  // the pause, then F3 again or not
    std::string_view helpKey;
};

void PrintTo(const HelpInPause& help, std::ostream* out) {
    *out << help.name;
}

class PauseWithHelp : public ::testing::TestWithParam<HelpInPause> {};

TEST_P(PauseWithHelp, HelpIsDrawnInsideThePauseThenOneKeyEndsEachWait) {
    TerminalSession session;
    ASSERT_TRUE(showsPage(session, 1));

    for (const std::string_view key : GetParam().pauseKeys) ASSERT_TRUE(press(session, key));
    ASSERT_TRUE(press(session, GetParam().helpKey));
    ASSERT_TRUE(showsEventually(session, helpScreen()));

    // This key ends the pause, and the help turned F3 Off, which forgot any
    // F3 pressed during the pause: the page wait under the help goes on.
    ASSERT_TRUE(press(session, keys::space));
    EXPECT_TRUE(helpScreen().shownBy(session.screen()));
    ASSERT_TRUE(press(session, "x"));
    ASSERT_TRUE(showsPage(session, 2));
    EXPECT_TRUE(pageWaitLeadsTo(session, 3));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PauseWithHelp,
    ::testing::Values(
        HelpInPause{"F1", {keys::f3}, keys::f1},
        HelpInPause{"ShiftF1AfterARememberedF3", {keys::f3, keys::ctrlF3}, keys::shiftF1},
        HelpInPause{"F1LinuxAfterARememberedF3Vt220", {keys::altF3, keys::f3Vt220}, keys::f1Linux}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace clc::e2e
