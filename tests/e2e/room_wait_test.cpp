// A window too small for the display, as a user meets it in a terminal that
// refuses to grow: the wait for room, a resize that goes on to the exact
// screen, a resize that still lacks room, and a key that ends it.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "tests/e2e/command_screens.h"
#include "tests/e2e/listing_screens.h"
#include "tests/e2e/session_checks.h"
#include "tests/e2e/terminal_session.h"

namespace clc::e2e {
namespace {

struct Growth {
    std::string_view name;
    int rows, columns;            // the window the program starts in
    bool closing;                 // F2 at the first page; else the wait is at start-up
    int grownRows, grownColumns;  // what the user resizes it to
    ExpectedScreen (*then)();     // what that shows; none if it still lacks room
};

void PrintTo(const Growth& growth, std::ostream* out) {
    *out << growth.name;
}

ExpectedScreen firstPage() {
    return framePage(listingPage(1));
}

constexpr Growth growths[] = {
    {"StartUp80x24To80x25", 24, 80, false, 25, 80, firstPage},
    {"ClosingScreen80x25To80x43", 25, 80, true, 43, 80, closingScreen},
    {"ClosingScreen100x30To120x50", 30, 100, true, 50, 120, closingScreen},
    {"ClosingScreen80x25To80x36", 25, 80, true, 36, 80, nullptr},
};

class RoomWait : public ::testing::TestWithParam<Growth> {};

TEST_P(RoomWait, GoesOnWhenTheWindowGrowsAndWaitsWhileItStillLacksRoom) {
    const Growth& c = GetParam();
    SessionOptions options = sized(c.rows, c.columns, SizeRequests::Ignore);
    options.errorsApart = true;
    TerminalSession session(options);
    const int rowsNeeded = c.closing ? 43 : 25;
    if (c.closing) {
        ASSERT_TRUE(showsPage(session, 1));
        ASSERT_TRUE(press(session, keys::f2));
    }
    // The notice on the window's last row (the screen's, in a taller one).
    const int noticeRow = std::min(c.rows, 25);
    ASSERT_TRUE(session.waitForText(noticeRow, roomNotice(c.columns, c.rows, rowsNeeded)))
        << session.screen().dump();
    EXPECT_TRUE(session.screen().contains("Illegal function call"));
    EXPECT_TRUE(session.screen().contains("Press any key to return to system"));

    session.resize(c.grownRows, c.grownColumns);
    if (c.then == nullptr) {
        EXPECT_TRUE(session.waitForText(noticeRow, roomNotice(c.grownColumns, c.grownRows, 43)))
            << session.screen().dump();
        EXPECT_TRUE(session.running()) << "still waiting";
        EXPECT_EQ(pressUntilExit(session, keys::space), ExitStatus::exitedWith(255));
        EXPECT_TRUE(terminalGivenBack(session));
        EXPECT_NE(session.errors().find("43"), std::string::npos)
            << "the size needed said on the standard error: " << session.errors();
        return;
    }
    ASSERT_TRUE(showsEventually(session, c.then()));
    EXPECT_FALSE(session.screen().contains("This window is")) << "the notice taken away";
    if (!c.closing) {
        // The listing goes on from there as it always does.
        ASSERT_TRUE(press(session, keys::space));
        ASSERT_TRUE(showsPage(session, 2));
        ASSERT_TRUE(press(session, keys::f2));
        ASSERT_TRUE(session.waitForText(25, roomNotice(80, 25, 43))) << session.screen().dump();
        session.resize(43, 80);
        ASSERT_TRUE(showsEventually(session, closingScreen()));
    }
    ASSERT_TRUE(session.send(keys::space));
    EXPECT_EQ(session.waitExit(), ExitStatus::exitedWith(0));
    EXPECT_TRUE(terminalGivenBack(session));
    EXPECT_EQ(session.errors(), "") << "no word of a size problem that was put right";
}

INSTANTIATE_TEST_SUITE_P(Windows, RoomWait, ::testing::ValuesIn(growths),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoomWaitDeclined, AKeyInsteadOfAResizeEndsWith255AndGivesTheTerminalBack) {
    SessionOptions options = sized(24, 80, SizeRequests::Ignore);
    options.errorsApart = true;
    TerminalSession session(options);
    ASSERT_TRUE(session.waitForText(24, roomNotice(80, 24, 25))) << session.screen().dump();
    EXPECT_EQ(session.textAt(2, 1, 21), "Illegal function call");
    EXPECT_EQ(session.textAt(4, 1, 33), "Press any key to return to system");
    EXPECT_EQ(pressUntilExit(session, keys::space), ExitStatus::exitedWith(255));
    EXPECT_TRUE(terminalGivenBack(session));
    EXPECT_NE(session.errors().find("25"), std::string::npos)
        << "the size needed said on the standard error: " << session.errors();
}

// A window shrunk during the listing: the notice on its last row while it
// stays small, gone when it has room again; keys do what they did.
TEST(RoomNotice, StandsOnTheLastRowOfAShrunkWindowUntilItGrowsAgain) {
    TerminalSession session(sized(25, 80, SizeRequests::Ignore));
    ASSERT_TRUE(showsPage(session, 1));
    session.resize(20, 80);
    ASSERT_TRUE(session.waitForText(20, roomNotice(80, 20, 25))) << session.screen().dump();
    ASSERT_TRUE(session.send(keys::space));
    ASSERT_TRUE(session.waitForTextAt(5, 1, entryText(listingPage(2).first)));
    EXPECT_TRUE(session.waitForText(20, roomNotice(80, 20, 25))) << session.screen().dump();
    session.resize(25, 80);
    EXPECT_TRUE(showsPage(session, 2));
}

// The wait for room answers signals, a hang-up and a stop as every other
// wait does, and at once; a stopped program, continued, waits again.
struct RoomSignal {
    std::string_view name;
    int signal;
    std::optional<ExitStatus> status;  // none: stopped
};

void PrintTo(const RoomSignal& c, std::ostream* out) {
    *out << c.name;
}

const RoomSignal roomSignals[] = {
    {"Terminate", SIGTERM, ExitStatus::exitedWith(128 + SIGTERM)},
    {"HangUp", SIGHUP, ExitStatus::exitedWith(128 + SIGHUP)},
    {"Stop", SIGTSTP, std::nullopt},
};

class RoomWaitSignal : public ::testing::TestWithParam<RoomSignal> {};

TEST_P(RoomWaitSignal, IsAnsweredAsInEveryOtherWait) {
    const RoomSignal& c = GetParam();
    TerminalSession session(sized(24, 80, SizeRequests::Ignore));
    ASSERT_TRUE(session.waitForText(24, roomNotice(80, 24, 25))) << session.screen().dump();
    session.signal(c.signal);
    if (c.status) {
        EXPECT_EQ(session.waitExit(), *c.status);
        EXPECT_TRUE(terminalGivenBack(session));
        return;
    }
    // Stopped, and the bytes it gave the terminal back with shown.
    session.waitUntil([&] {
        return processState(session.pid()) == 'T' && static_cast<bool>(terminalGivenBack(session));
    });
    ASSERT_EQ(processState(session.pid()), 'T') << "the program never stopped";
    EXPECT_TRUE(terminalGivenBack(session));
    session.signal(SIGCONT);
    ASSERT_TRUE(session.waitUntil([&] {
        return session.altScreen() && session.rowText(24).find(roomNotice(80, 24, 25)) == 0;
    })) << session.screen().dump();
    session.resize(25, 80);
    EXPECT_TRUE(showsPage(session, 1));
}

INSTANTIATE_TEST_SUITE_P(Signals, RoomWaitSignal, ::testing::ValuesIn(roomSignals),
                         [](const auto& info) { return std::string(info.param.name); });

// A terminal that grows the window as asked, but only a while after the
// request: within the moment the program gives it, the program goes on as
// in a window that had room, and the fatal error is never drawn.
struct LateGrowth {
    std::string_view name;
    int rows, columns;  // the window the program starts in
    bool closing;       // F2 at the first page; else the request is at start-up
    ExpectedScreen (*then)();
};

void PrintTo(const LateGrowth& growth, std::ostream* out) {
    *out << growth.name;
}

constexpr LateGrowth lateGrowths[] = {
    {"StartUp80x24", 24, 80, false, firstPage},
    {"ClosingScreen80x25", 25, 80, true, closingScreen},
};

class RoomGivenLate : public ::testing::TestWithParam<LateGrowth> {};

TEST_P(RoomGivenLate, WithinTheMomentGoesOnWithoutTheFatalError) {
    const LateGrowth& c = GetParam();
    TerminalSession session(sized(c.rows, c.columns, SizeRequests::AnswerLate));
    if (c.closing) {
        ASSERT_TRUE(showsPage(session, 1));
        ASSERT_TRUE(press(session, keys::f2));
    }
    ASSERT_TRUE(showsEventually(session, c.then()));
    EXPECT_FALSE(session.wasShown([](const testing::VirtualTerminal& screen) {
        return screen.contains("Illegal function call") || screen.contains("CLC needs");
    })) << "the window was not given its moment to grow";
    ASSERT_TRUE(session.send(keys::space));
    if (c.closing) {
        EXPECT_EQ(session.waitExit(), ExitStatus::exitedWith(0));
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, RoomGivenLate, ::testing::ValuesIn(lateGrowths),
                         [](const auto& info) { return std::string(info.param.name); });

// The notice stays whole however narrow the window: one row where its
// sentence fits, else two, else a shorter text; each names both sizes.
struct NarrowWindow {
    std::string_view name;
    int rows, columns;
    std::string_view lastRows[2];  // the window's last two rows, as read
};

void PrintTo(const NarrowWindow& window, std::ostream* out) {
    *out << window.name;
}

constexpr NarrowWindow narrowWindows[] = {
    {"Columns60", 24, 60, {"This window is 60x24; CLC needs 80x25.", "Make it larger to go on."}},
    {"Columns40Rows10",
     10,
     40,
     {"This window is 40x10; CLC needs 80x25.", "Make it larger to go on."}},
    {"Columns30Rows8", 8, 30, {"", "Window 30x8; CLC needs 80x25."}},
    {"Columns20Rows6", 6, 20, {"Window 20x6;", "CLC needs 80x25."}},
};

class RoomNoticeWhole : public ::testing::TestWithParam<NarrowWindow> {};

TEST_P(RoomNoticeWhole, InANarrowWindowAndTheFatalErrorAboveIt) {
    const NarrowWindow& c = GetParam();
    TerminalSession session(sized(c.rows, c.columns, SizeRequests::Ignore));
    ASSERT_TRUE(session.waitForText(c.rows, c.lastRows[1])) << session.screen().dump();
    EXPECT_EQ(session.rowText(c.rows - 1), c.lastRows[0]) << session.screen().dump();
    EXPECT_EQ(session.rowText(c.rows), c.lastRows[1]);
    EXPECT_EQ(session.rowText(2), std::string("Illegal function call").substr(0, c.columns));
    EXPECT_EQ(pressUntilExit(session, keys::space), ExitStatus::exitedWith(255));
    EXPECT_TRUE(terminalGivenBack(session));
}

INSTANTIATE_TEST_SUITE_P(Windows, RoomNoticeWhole, ::testing::ValuesIn(narrowWindows),
                         [](const auto& info) { return std::string(info.param.name); });

// Ctrl+C in the letter question on the last row of a window shrunk to 12
// rows: the picture moves up, so that "*Break*" and the prompt it asks a
// key for stand above the notice before that key ends the program.
TEST(RoomNotice, KeepsTheBreakAndItsPromptInSightInAShortWindow) {
    TerminalSession session(sized(25, 80, SizeRequests::Ignore));
    ASSERT_TRUE(showsPage(session, 1));
    session.resize(12, 80);
    ASSERT_TRUE(session.waitForText(12, roomNotice(80, 12, 25))) << session.screen().dump();
    ASSERT_TRUE(session.send(keys::f4));
    ASSERT_TRUE(session.waitUntil([&] {
        return session.cursorVisible() && session.screen().contains(jumpQuestion);
    })) << session.screen().dump();
    ASSERT_TRUE(session.send("ab"));
    ASSERT_TRUE(session.waitForText(11, std::string(jumpQuestion) + ":ab"))
        << session.screen().dump();
    ASSERT_TRUE(session.send(keys::ctrlC));

    ASSERT_TRUE(session.waitForText(11, "Press any key to return to system"))
        << session.screen().dump();
    EXPECT_EQ(session.rowText(10), std::string(jumpQuestion) + ":ab*Break*");
    EXPECT_EQ(session.rowText(12), roomNotice(80, 12, 25));
    EXPECT_EQ(pressUntilExit(session, "q"), ExitStatus::exitedWith(0));
    EXPECT_TRUE(terminalGivenBack(session));
}

}  // namespace
}  // namespace clc::e2e
