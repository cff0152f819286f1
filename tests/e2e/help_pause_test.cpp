// F1 and F3 as a user at a terminal meets them: the help screen over the wait
// it interrupts, the pause that holds the listing for one key, and the two
// nested in each other.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/listing_screens.h"
#include "tests/e2e/terminal_session.h"

namespace clc::e2e {
namespace {

struct Piece {
    int row;
    int column;
    std::string_view text;
    int foreground;
};

// The help table, its footer and their colours; code page 437's 196 is the
// line of the arrows.
constexpr Piece helpPieces[] = {
    {7, 29, square, 4},
    {7, 30, " CLC Functions 1-4 ", 5},
    {7, 49, square, 4},
    {9, 12, "F1", 15},
    {9, 14, " - Displays This Help Screen", 9},
    {10, 12, "F2", 15},
    {10, 14, " - Exit to OS", 9},
    {11, 12, "F3", 15},
    {11, 14, " - Pauses Screen", 9},
    {12, 12, "F4", 15},
    {12, 14, " - Jump to Acronyms Beginning With a Certain Letter", 9},
    {14, 32, square, 4},
    {14, 33, " Syntax Key ", 5},
    {14, 45, square, 4},
    {16, 2, "[-]", 15},
    {16, 5, " \xE2\x94\x80> ", 9},
    {16, 9, "Acronyms followed by a dash stand for groups", 15},
    {17, 2, "[=]", 15},
    {17, 5, " \xE2\x94\x80> ", 9},
    {17, 9, "Acronyms followed by an equal sign stand for other BBS-related acronyms", 15},
    {23, 24, square, 1},
    {23, 26, "FoNdLe Any Key to Exit Help", 15},
    {23, 54, square, 1},
};

ExpectedScreen helpScreen() {
    ExpectedScreen screen;
    putBanner(screen);
    for (const Piece& piece : helpPieces) {
        screen.put(piece.row, piece.column, piece.text, piece.foreground);
    }
    return screen;
}

::testing::AssertionResult showsEventually(TerminalSession& session,
                                           const ExpectedScreen& expected) {
    session.waitUntil([&] { return static_cast<bool>(expected.shownBy(session.screen())); });
    return expected.shownBy(session.screen());
}

::testing::AssertionResult showsPage(TerminalSession& session, int number) {
    return showsEventually(session, framePage(listingPage(number)));
}

// How many bytes the program has read so far. It reads its terminal and,
// for each signal, a byte of its own; these tests send it no signal.
std::optional<long long> bytesRead(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string name;
    long long count = 0;
    while (io >> name >> count) {
        if (name == "rchar:") return count;
    }
    return std::nullopt;
}

// Types a key and waits until the program has read it. A key read is a key
// taken in, trapped or queued, so the next one cannot arrive with it and be
// sorted before it; F3 shows nothing, and this is how a test knows that the
// pause has it. (The terminal's own input queue cannot tell: a pseudo-
// terminal hands bytes on to it some time after they are written.)
::testing::AssertionResult press(TerminalSession& session, std::string_view key) {
    const auto before = bytesRead(session.pid());
    if (!before) return ::testing::AssertionFailure() << "the program's reads cannot be counted";
    if (!session.send(key)) return ::testing::AssertionFailure() << "the program stopped reading";
    const auto wanted = *before + static_cast<long long>(key.size());
    if (!session.waitUntil([&] { return bytesRead(session.pid()).value_or(0) >= wanted; })) {
        return ::testing::AssertionFailure() << "the program never read the key";
    }
    return ::testing::AssertionSuccess();
}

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
