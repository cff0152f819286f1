// The program's screens in tmux, a second terminal emulator: the same
// golden screens as through libvterm, read back with capture-pane, text and
// colours, while the keys come through tmux's own key encoding.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/e2e/command_screens.h"
#include "tests/e2e/listing_screens.h"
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

::testing::AssertionResult showsNotice(TmuxSession& session, int row, int columns, int rows,
                                       int rowsNeeded) {
    const std::string wanted = roomNotice(columns, rows, rowsNeeded);
    session.waitUntil([&] { return session.capture().rowText(row) == wanted; });
    const std::string shown = session.capture().rowText(row);
    if (shown == wanted) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << row << " shows \"" << shown << "\"\n"
                                         << session.capture().dump();
}

// tmux cannot grant the request to grow: the user resizes the window.
TEST(TmuxRoomWait, GoesOnToTheExactScreenWhenTheWindowGrows) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession session(24, 80);
    ASSERT_TRUE(showsNotice(session, 24, 80, 24, 25));
    ASSERT_TRUE(session.resize(25, 80));
    ASSERT_TRUE(showsEventually(session, framePage(listingPage(1))));

    ASSERT_TRUE(pressed(session, {"F2"}));
    ASSERT_TRUE(showsNotice(session, 25, 80, 25, 43));
    ASSERT_TRUE(session.resize(36, 80));
    ASSERT_TRUE(showsNotice(session, 25, 80, 36, 43)) << "still waiting";
    EXPECT_FALSE(session.exitStatus().has_value());
    ASSERT_TRUE(session.resize(43, 80));
    ASSERT_TRUE(showsEventually(session, closingScreen()));
    ASSERT_TRUE(session.sendKeys({"Space"}));
    ASSERT_TRUE(session.waitUntil([&] { return session.exitStatus().has_value(); }));
    EXPECT_EQ(session.exitStatus(), 0);
}

TEST(TmuxRoomWait, ClosingScreenInAWiderWindowThatGrows) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession session(30, 100);
    ASSERT_TRUE(showsEventually(session, framePage(listingPage(1))));
    ASSERT_TRUE(pressed(session, {"F2"}));
    ASSERT_TRUE(showsNotice(session, 25, 100, 30, 43));
    ASSERT_TRUE(session.resize(50, 120));
    ASSERT_TRUE(showsEventually(session, closingScreen()));
    ASSERT_TRUE(session.sendKeys({"Space"}));
    ASSERT_TRUE(session.waitUntil([&] { return session.exitStatus().has_value(); }));
    EXPECT_EQ(session.exitStatus(), 0);
}

TEST(TmuxRoomWait, AKeyInsteadOfAResizeEndsWith255) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession session(24, 80);
    ASSERT_TRUE(showsNotice(session, 24, 80, 24, 25));
    // Keys during the short pause are dropped: the key is offered until one
    // is taken.
    ASSERT_TRUE(session.waitUntil([&] {
        session.sendKeys({"Space"});
        return session.exitStatus().has_value();
    }));
    EXPECT_EQ(session.exitStatus(), 255);
}

}  // namespace
}  // namespace clc::e2e
