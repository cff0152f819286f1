// A window too small for the display, as a user meets it in a terminal that
// refuses to grow: the wait for room, a resize that goes on to the exact
// screen, a resize that still lacks room, and a key that ends it and leaves
// the size needed on the standard error.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>

#include "tests/e2e/command_screens.h"
#include "tests/e2e/listing_screens.h"
#include "tests/e2e/room_windows.h"
#include "tests/e2e/session_checks.h"
#include "tests/e2e/terminal_session.h"

namespace clc::e2e {
namespace {

class RoomWait : public ::testing::TestWithParam<Growth> {};

TEST_P(RoomWait, GoesOnWhenTheWindowGrowsAndWaitsWhileItStillLacksRoom) {
    const Growth& c = GetParam();
    SessionOptions options = sized(c.rows, c.columns, SizeRequests::Ignore);
    options.errorsApart = true;
    TerminalSession session(options);
    const int rowsNeeded = c.closing ? closingRows : listingRows;
    if (c.closing) {
        ASSERT_TRUE(showsPage(session, 1));
        ASSERT_TRUE(press(session, keys::f2));
    }
    ASSERT_TRUE(showsRoomNotice(session, rowsNeeded));
    EXPECT_TRUE(session.screen().contains("Illegal function call"));
    EXPECT_TRUE(session.screen().contains("Press any key to return to system"));
    if (c.shortRows != 0) {
        session.resize(c.shortRows, c.shortColumns);
        EXPECT_TRUE(showsRoomNotice(session, rowsNeeded));
        EXPECT_TRUE(session.running()) << "still waiting";
    }

    session.resize(c.grownRows, c.grownColumns);
    ASSERT_TRUE(showsEventually(session, c.closing ? closingScreen() : framePage(listingPage(1))));
    EXPECT_FALSE(session.screen().contains(roomNoticeOpening)) << "the notice taken away";
    if (!c.closing) {
        // The listing goes on from there as it always does.
        ASSERT_TRUE(press(session, keys::space));
        ASSERT_TRUE(showsPage(session, 2));
        ASSERT_TRUE(press(session, keys::f2));
        ASSERT_TRUE(showsRoomNotice(session, closingRows));
        session.resize(closingRows, 80);
        ASSERT_TRUE(showsEventually(session, closingScreen()));
    }
    ASSERT_TRUE(session.send(keys::space));
    EXPECT_EQ(session.waitExit(), ExitStatus::exitedWith(0));
    EXPECT_TRUE(terminalGivenBack(session));
    EXPECT_EQ(session.errors(), "") << "no word of a size problem that was put right";
}

INSTANTIATE_TEST_SUITE_P(Windows, RoomWait, ::testing::ValuesIn(growths),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the standard error goes: to the terminal, as a user has it, where
// the line must stand once the display is left; or into a pipe, where it
// must be the whole of what is said.
enum class Errors { OnTheTerminal, Apart };

void PrintTo(Errors errors, std::ostream* out) {
    *out << (errors == Errors::Apart ? "ErrorsApart" : "ErrorsOnTheTerminal");
}

class RoomRefused : public ::testing::TestWithParam<std::tuple<Refusal, Errors>> {};

TEST_P(RoomRefused, AKeyEndsWith255AndTheStandardErrorSaysTheSizeNeeded) {
    const auto& [c, errors] = GetParam();
    SessionOptions options = sized(c.rows, c.columns, SizeRequests::Ignore);
    options.errorsApart = errors == Errors::Apart;
    TerminalSession session(options);
    const int rowsNeeded = c.closing ? closingRows : listingRows;
    if (c.closing) {
        ASSERT_TRUE(showsPage(session, 1));
        ASSERT_TRUE(press(session, keys::f2));
    }
    ASSERT_TRUE(showsRoomNotice(session, rowsNeeded));
    EXPECT_EQ(session.textAt(c.messageRow, 1, 21), "Illegal function call")
        << session.screen().dump();
    EXPECT_EQ(session.textAt(c.messageRow + 2, 1, 33), "Press any key to return to system");
    if (c.shortRows != 0) {
        session.resize(c.shortRows, c.shortColumns);
        EXPECT_TRUE(showsRoomNotice(session, rowsNeeded));
        EXPECT_TRUE(session.running()) << "still waiting";
    }

    EXPECT_EQ(pressUntilExit(session, keys::space), ExitStatus::exitedWith(255));
    EXPECT_TRUE(terminalGivenBack(session));
    EXPECT_EQ(session.rows(), c.shortRows != 0 ? c.shortRows : c.rows);
    EXPECT_FALSE(session.wasShown([](const testing::VirtualTerminal& screen) {
        return screen.contains("This is only the third major release");
    })) << "the closing screen was written on a display too small for it";

    const std::string line(c.sizeLine);
    if (errors == Errors::Apart) {
        EXPECT_EQ(session.errors(), line + "\n");
        return;
    }
    const std::string& output = session.output();
    const std::size_t left = output.rfind("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos) << "the alternate screen was never left";
    EXPECT_NE(output.find(line + "\r\n", left), std::string::npos)
        << "no word of the size needed after the end: "
        << ::testing::PrintToString(output.substr(left));
    bool onARow = false;
    for (int row = 1; row <= session.rows(); ++row) onARow |= session.rowText(row) == line;
    EXPECT_TRUE(onARow) << "the line is not on a row of its own:\n" << session.screen().dump();
}

INSTANTIATE_TEST_SUITE_P(Windows, RoomRefused,
                         ::testing::Combine(::testing::ValuesIn(refusals),
                                            ::testing::Values(Errors::OnTheTerminal,
                                                              Errors::Apart)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    ::testing::PrintToString(std::get<1>(info.param));
                         });

// A window shrunk during the listing: the notice on its last row while it
// stays small, gone when it has room again; keys do what they did.
TEST(RoomNotice, StandsOnTheLastRowOfAShrunkWindowUntilItGrowsAgain) {
    TerminalSession session(sized(25, 80, SizeRequests::Ignore));
    ASSERT_TRUE(showsPage(session, 1));
    session.resize(20, 80);
    ASSERT_TRUE(showsRoomNotice(session, listingRows));
    ASSERT_TRUE(session.send(keys::space));
    ASSERT_TRUE(session.waitForTextAt(5, 1, entryText(listingPage(2).first)));
    EXPECT_TRUE(showsRoomNotice(session, listingRows));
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
    ASSERT_TRUE(showsRoomNotice(session, listingRows));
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
    ASSERT_TRUE(session.waitUntil([&] { return session.altScreen(); })) << session.screen().dump();
    ASSERT_TRUE(showsRoomNotice(session, listingRows));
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

ExpectedScreen firstPage() {
    return framePage(listingPage(1));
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
