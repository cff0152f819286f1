// The program's screens in tmux, a second terminal emulator: the same
// golden screens as through libvterm, read back with capture-pane, text and
// colours, while the keys come through tmux's own key encoding.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/e2e/command_screens.h"
#include "tests/e2e/listing_screens.h"
#include "tests/e2e/room_windows.h"
#include "tests/e2e/tmux_session.h"

namespace clc::e2e {
namespace {

constexpr int tmuxRows = 43;
constexpr int tmuxColumns = 80;

// Waits until tmux shows the screen, then says how it differs if it never did.
::testing::AssertionResult showsEventually(TmuxSession& session, const ExpectedScreen& expected) {
    const auto shown = [&] {
        const StyledTextScreen screen = session.capture();
        return expected.shownBy([&](int row, int column) { return screen.cell(row, column); },
                                [&] { return screen.dump(); });
    };
    session.waitUntil([&] { return static_cast<bool>(shown()); });
    return shown();
}

// Types keys and waits until the program has read them, so that a key that
// shows nothing (one ending a pause) is known to be taken.
::testing::AssertionResult pressed(TmuxSession& session,
                                   std::initializer_list<std::string_view> keys) {
    const auto before = session.bytesRead();
    if (!before) return ::testing::AssertionFailure() << "the program's reads cannot be counted";
    if (!session.sendKeys(keys)) return ::testing::AssertionFailure() << "tmux took no keys";
    if (!session.waitUntil([&] { return session.bytesRead().value_or(0) > *before; })) {
        return ::testing::AssertionFailure() << "the program never read the keys";
    }
    return ::testing::AssertionSuccess();
}

TEST(Tmux, ShowsEveryScreenAsTheGoldenScreensHaveIt) {
    if (!TmuxSession::available())
        GTEST_SKIP() << "tmux is not installed, so it cannot be the second terminal";
    TmuxSession session(tmuxRows, tmuxColumns);

    ASSERT_TRUE(showsEventually(session, framePage(listingPage(1))));
    ASSERT_TRUE(pressed(session, {"Space"}));
    ASSERT_TRUE(showsEventually(session, framePage(listingPage(2))));
    ASSERT_TRUE(pressed(session, {"Space"}));
    ASSERT_TRUE(showsEventually(session, framePage(listingPage(3))));

    ASSERT_TRUE(pressed(session, {"F1"}));
    ASSERT_TRUE(showsEventually(session, helpScreen()));
    ASSERT_TRUE(pressed(session, {"Space"}));
    ASSERT_TRUE(showsEventually(session, framePage(listingPage(4))));

    // The pause costs one key: the page stays until the next.
    ASSERT_TRUE(pressed(session, {"F3"}));
    ASSERT_TRUE(pressed(session, {"Space"}));
    EXPECT_TRUE(showsEventually(session, framePage(listingPage(4))));
    ASSERT_TRUE(pressed(session, {"x"}));
    ASSERT_TRUE(showsEventually(session, framePage(listingPage(5))));

    ASSERT_TRUE(pressed(session, {"F4"}));
    ASSERT_TRUE(showsEventually(session, questionScreen()));
    ASSERT_TRUE(session.sendText("m"));
    ASSERT_TRUE(pressed(session, {"Enter"}));
    ASSERT_TRUE(showsEventually(session, jumpPage(102)));

    ASSERT_TRUE(pressed(session, {"F2"}));
    ASSERT_TRUE(showsEventually(session, closingScreen()));
    ASSERT_TRUE(session.sendKeys({"Space"}));
    ASSERT_TRUE(session.waitUntil([&] { return session.exitStatus().has_value(); }));
    EXPECT_EQ(session.exitStatus(), 0);
}

// Waits until the wait for room's notice stands on its row, saying the
// window's size and the rows the display needs.
::testing::AssertionResult showsRoomNotice(TmuxSession& session, int columns, int rows,
                                           int rowsNeeded) {
    const int row = roomNoticeRow(rows);
    const std::string wanted = roomNotice(columns, rows, rowsNeeded);
    session.waitUntil([&] { return session.capture().rowText(row) == wanted; });
    const std::string shown = session.capture().rowText(row);
    if (shown == wanted) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << row << " shows \"" << shown << "\"\n"
                                         << session.capture().dump();
}

// The rows the display needs at a room case's wait: the closing screen's,
// or those of the start-up.
template <class RoomCase>
int rowsNeededAt(const RoomCase& c) {
    return c.closing ? closingRows : listingRows;
}

// Brings the program, started in the room case's window, to its wait for
// room: at the start-up, or at the closing screen that F2 on the first page
// asks for.
template <class RoomCase>
::testing::AssertionResult waitsForRoom(TmuxSession& session, const RoomCase& c) {
    if (c.closing) {
        if (auto first = showsEventually(session, framePage(listingPage(1))); !first) return first;
        if (auto taken = pressed(session, {"F2"}); !taken) return taken << " (F2)";
    }
    return showsRoomNotice(session, c.columns, c.rows, rowsNeededAt(c));
}

// The resize of the room case that still lacks room, where it has one: the
// notice says the new size, and the program still waits.
template <class RoomCase>
::testing::AssertionResult stillWaitsAfterTheShortResize(TmuxSession& session, const RoomCase& c) {
    if (c.shortRows == 0) return ::testing::AssertionSuccess();
    if (!session.resize(c.shortRows, c.shortColumns)) {
        return ::testing::AssertionFailure() << "tmux did not resize the window";
    }
    if (auto shown = showsRoomNotice(session, c.shortColumns, c.shortRows, rowsNeededAt(c));
        !shown) {
        return shown << " (still waiting)";
    }
    if (session.exitStatus()) return ::testing::AssertionFailure() << "the program ended";
    return ::testing::AssertionSuccess();
}

// tmux cannot grant the request to grow: the user resizes the window.
class TmuxRoomWait : public ::testing::TestWithParam<Growth> {};

TEST_P(TmuxRoomWait, GoesOnToTheExactScreenWhenTheWindowGrows) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    const Growth& c = GetParam();
    TmuxSession session(c.rows, c.columns);
    ASSERT_TRUE(waitsForRoom(session, c));
    ASSERT_TRUE(stillWaitsAfterTheShortResize(session, c));
    ASSERT_TRUE(session.resize(c.grownRows, c.grownColumns));
    ASSERT_TRUE(showsEventually(session, c.closing ? closingScreen() : framePage(listingPage(1))));
    if (!c.closing) {
        ASSERT_TRUE(pressed(session, {"F2"}));
        ASSERT_TRUE(showsRoomNotice(session, c.grownColumns, c.grownRows, closingRows));
        ASSERT_TRUE(session.resize(closingRows, 80));
        ASSERT_TRUE(showsEventually(session, closingScreen()));
    }
    ASSERT_TRUE(session.sendKeys({"Space"}));
    ASSERT_TRUE(session.waitUntil([&] { return session.exitStatus().has_value(); }));
    EXPECT_EQ(session.exitStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, TmuxRoomWait, ::testing::ValuesIn(growths),
                         [](const auto& info) { return std::string(info.param.name); });

class TmuxRoomRefused : public ::testing::TestWithParam<Refusal> {};

TEST_P(TmuxRoomRefused, AKeyEndsWith255AndTheSizeNeededIsSaid) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    const Refusal& c = GetParam();
    TmuxSession session(c.rows, c.columns);
    ASSERT_TRUE(waitsForRoom(session, c));
    EXPECT_EQ(session.capture().rowText(c.messageRow), "Illegal function call");
    EXPECT_EQ(session.capture().rowText(c.messageRow + 2), "Press any key to return to system");
    ASSERT_TRUE(stillWaitsAfterTheShortResize(session, c));
    // Keys during the short pause are dropped: the key is offered until one
    // is taken.
    ASSERT_TRUE(session.waitUntil([&] {
        session.sendKeys({"Space"});
        return session.exitStatus().has_value();
    }));
    EXPECT_EQ(session.exitStatus(), 255);
    // The pane, kept once the program has ended, holds its last line.
    const std::string line = "\n" + std::string(c.sizeLine) + "\n";
    const auto lineShown = [&] {
        return ("\n" + session.textWithHistory()).find(line) != std::string::npos;
    };
    EXPECT_TRUE(session.waitUntil(lineShown)) << session.textWithHistory();
}

INSTANTIATE_TEST_SUITE_P(Windows, TmuxRoomRefused, ::testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace clc::e2e
