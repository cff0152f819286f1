// A window too small for the display: the wait for room at start-up and at
// the closing screen, what goes on when the window grows, and the notice
// while a window shrunk in the middle of the listing stays small.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "console/console.h"
#include "console/key_traps.h"
#include "console/program_exit.h"
#include "console/room_notice.h"
#include "lister/lister.h"
#include "tests/support/keys.h"
#include "tests/support/scripted_device.h"
#include "tests/support/trimmed.h"

namespace clc {
namespace {

using testing::ch;
using testing::fKey;
using testing::ScriptedDevice;
using testing::space;
using testing::trimmed;

constexpr int scriptRanDry = -1;

// The whole program in a window of a given size, run to its end or until
// its script runs dry.
struct Program {
    ScriptedDevice device;
    Console console{device};
    KeyTraps traps{console};
    Lister lister{console, traps};
    int status = scriptRanDry;

    Program(WindowSize window, const std::function<void(ScriptedDevice&)>& script) {
        registerCommands(lister);
        device.window = window;
        script(device);
        try {
            lister.start();
        } catch (const ProgramExit& exit) {
            status = exit.status;
        } catch (const testing::ScriptExhausted&) {
        }
    }
    const TextScreen& atWait(std::size_t n) const { return device.screensAtWaits.at(n); }
};

constexpr WindowSize roomy{TextScreen::tallRows, TextScreen::columns};

// Every cell in its colour, and the cursor.
::testing::AssertionResult sameScreen(const TextScreen& shown, const TextScreen& wanted) {
    if (shown.rows() != wanted.rows()) {
        return ::testing::AssertionFailure()
               << shown.rows() << " rows instead of " << wanted.rows();
    }
    for (int row = 1; row <= wanted.rows(); ++row) {
        for (int column = 1; column <= TextScreen::columns; ++column) {
            if (shown.cell(row, column) == wanted.cell(row, column)) continue;
            return ::testing::AssertionFailure()
                   << "row " << row << " is \"" << trimmed(shown, row) << "\" instead of \""
                   << trimmed(wanted, row) << "\"";
        }
    }
    if (shown.cursorRow() != wanted.cursorRow() || shown.cursorColumn() != wanted.cursorColumn()) {
        return ::testing::AssertionFailure() << "the cursor is elsewhere";
    }
    return ::testing::AssertionSuccess();
}

struct GoOn {
    const char* name;
    WindowSize window;
    // What the user does up to the wait for room, which is wait number
    // `roomWait`, then the resize, then the rest.
    std::vector<KeyPress> before;
    std::size_t roomWait;
    WindowSize grown;
    std::vector<KeyPress> after;
    int rowsAsked;
    int status;
};

class RoomWaitGoesOn : public ::testing::TestWithParam<GoOn> {};

// Every screen after the resize is the one that a window with room from
// the start shows at the same point, and the program ends the same way.
TEST_P(RoomWaitGoesOn, AsIfTheWindowHadHadRoomFromTheStart) {
    const GoOn& c = GetParam();
    const Program small(c.window, [&](ScriptedDevice& device) {
        for (KeyPress key : c.before) device.type(key);
        device.resizeTo(c.grown.rows, c.grown.columns);
        for (KeyPress key : c.after) device.type(key);
    });
    const Program reference(roomy, [&](ScriptedDevice& device) {
        for (KeyPress key : c.before) device.type(key);
        for (KeyPress key : c.after) device.type(key);
    });

    EXPECT_EQ(small.status, c.status);
    EXPECT_EQ(small.status, reference.status);
    EXPECT_EQ(small.device.requests, std::vector<int>{c.rowsAsked});
    const auto& waits = small.device.screensAtWaits;
    ASSERT_EQ(waits.size(), reference.device.screensAtWaits.size() + 1);
    for (std::size_t n = 0; n < reference.device.screensAtWaits.size(); ++n) {
        const std::size_t at = n < c.roomWait ? n : n + 1;
        EXPECT_TRUE(sameScreen(waits[at], reference.atWait(n))) << "wait " << at;
    }
    EXPECT_TRUE(sameScreen(small.device.shown, reference.device.shown)) << "the last screen";
    EXPECT_EQ(small.device.closes, reference.device.closes);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, RoomWaitGoesOn,
    ::testing::Values(
        GoOn{"StartUp", {24, 80}, {}, 0, {25, 80}, {space}, 25, scriptRanDry},
        GoOn{"StartUpNarrow", {30, 64}, {}, 0, {30, 80}, {space}, 25, scriptRanDry},
        GoOn{"ClosingScreen", {25, 80}, {fKey(2)}, 1, {43, 80}, {space}, 43, 0},
        GoOn{"ClosingScreenInALargerWindow", {30, 100}, {fKey(2)}, 1, {50, 120}, {fKey(1)}, 43, 0},
        GoOn{
            "ClosingScreenAfterHelp", {25, 80}, {fKey(1), fKey(2)}, 2, {43, 80}, {ch('x')}, 43, 0}),
    [](const ::testing::TestParamInfo<GoOn>& param) { return param.param.name; });

struct Shown {
    const char* name;
    WindowSize window;
    std::vector<KeyPress> before;  // up to the wait for room, wait number `roomWait`
    std::size_t roomWait;
    // Where the message, the prompt and the notice stand; 0 for none.
    int messageRow;
    int promptRow;
    int noticeRow;
    const char* notice;
};

class RoomWaitShows : public ::testing::TestWithParam<Shown> {};

// Today's fatal error in today's places, one more line on the last row the
// window shows, and nothing wider than the window; then a key ends it.
TEST_P(RoomWaitShows, TheFatalErrorAndTheRoomNeededThenAKeyEndsIt) {
    const Shown& c = GetParam();
    const Program run(c.window, [&](ScriptedDevice& device) {
        for (KeyPress key : c.before) device.type(key);
        device.type(space);
    });
    EXPECT_EQ(run.status, 255);
    const TextScreen& screen = run.atWait(c.roomWait);
    if (c.messageRow != 0) {
        EXPECT_EQ(trimmed(screen, c.messageRow), "Illegal function call");
    }
    if (c.promptRow != 0) {
        EXPECT_EQ(trimmed(screen, c.promptRow), "Press any key to return to system");
    }
    EXPECT_EQ(trimmed(screen, c.noticeRow), c.notice);
    EXPECT_EQ(screen.cell(c.noticeRow, 1).foreground, 15);
    EXPECT_LE(trimmed(screen, c.noticeRow).size(), static_cast<std::size_t>(c.window.columns));
    EXPECT_EQ(run.device.screensAtWaits.size(), c.roomWait + 1) << "one key ends it";
    EXPECT_EQ(trimmed(run.device.shown, 1), "") << "the screen left blank";
    EXPECT_EQ(run.device.closes, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, RoomWaitShows,
    ::testing::Values(Shown{"StartUp",
                            {24, 80},
                            {},
                            0,
                            2,
                            4,
                            24,
                            "This window is 80x24; CLC needs 80x25. Make it larger to go on."},
                      // The first page wait leaves the cursor on row 21.
                      Shown{"ClosingScreen",
                            {25, 80},
                            {fKey(2)},
                            1,
                            22,
                            24,
                            25,
                            "This window is 80x25; CLC needs 80x43. Make it larger to go on."},
                      Shown{"ClosingScreenWide",
                            {30, 120},
                            {fKey(2)},
                            1,
                            22,
                            24,
                            25,
                            "This window is 120x30; CLC needs 80x43. Make it larger to go on."},
                      // The notice in two rows, the first of them here.
                      Shown{"StartUpNarrowAndShort",
                            {10, 60},
                            {},
                            0,
                            2,
                            4,
                            9,
                            "This window is 60x10; CLC needs 80x25."},
                      // The prompt moved up into sight, above the notice's two rows.
                      Shown{"StartUpTooSmallForAll", {3, 20}, {}, 0, 0, 1, 2, "Window 20x3;"}),
    [](const ::testing::TestParamInfo<Shown>& param) { return param.param.name; });

// A window shrunk below the listing's rows before F2: the message moves up
// just far enough to stand above the notice.
TEST(RoomWait, InAWindowShorterThanTheScreenStandsAboveTheNotice) {
    const Program run({43, 80}, [](ScriptedDevice& device) {
        device.resizeTo(20, 80);
        device.type(fKey(2));
        device.type(space);
    });
    EXPECT_EQ(run.status, 255);
    const TextScreen& screen = run.device.screensAtWaits.back();
    EXPECT_EQ(trimmed(screen, 17), "Illegal function call");
    EXPECT_EQ(trimmed(screen, 19), "Press any key to return to system");
    EXPECT_EQ(trimmed(screen, 20),
              "This window is 80x20; CLC needs 80x43. Make it larger to go on.");
}

TEST(RoomWait, AResizeThatStillLacksRoomUpdatesTheLineAndKeepsWaiting) {
    const Program run({25, 80}, [](ScriptedDevice& device) {
        device.type(fKey(2));
        device.resizeTo(36, 80);
        device.resizeTo(36, 79);
    });
    EXPECT_EQ(run.status, scriptRanDry) << "still waiting";
    ASSERT_EQ(run.device.screensAtWaits.size(), 4u);
    EXPECT_EQ(trimmed(run.atWait(2), 25),
              "This window is 80x36; CLC needs 80x43. Make it larger to go on.");
    EXPECT_EQ(trimmed(run.atWait(3), 25),
              "This window is 79x36; CLC needs 80x43. Make it larger to go on.");
    EXPECT_EQ(trimmed(run.atWait(3), 22), "Illegal function call");
    EXPECT_EQ(run.device.requests, std::vector<int>{43}) << "asked once";
    EXPECT_EQ(run.console.screen().rows(), 25);
    EXPECT_EQ(run.device.closes, 0);
}

// Keys typed during the short pause are dropped, as the fatal error drops
// them: they neither end the wait nor stop a resize from going on.
TEST(RoomWait, AKeyDuringThePauseIsDroppedAndOneAfterItEndsTheWait) {
    const Program declined({24, 80}, [](ScriptedDevice& device) {
        device.typeAhead({ch('x')});
        device.type(ch('y'));
    });
    EXPECT_EQ(declined.status, 255);
    EXPECT_EQ(declined.device.screensAtWaits.size(), 1u);

    const Program grown({24, 80}, [](ScriptedDevice& device) {
        device.typeAhead({ch('x')});
        device.resizeTo(25, 80);
    });
    EXPECT_EQ(grown.status, scriptRanDry) << "the listing goes on";
    ASSERT_EQ(grown.device.screensAtWaits.size(), 2u);
    EXPECT_EQ(trimmed(grown.atWait(1), 23),
              "                        \xFE FoNdLe a KeY (F1 for Help) \xFE");
}

// Keys are dropped for the whole pause, but a window made larger during it
// goes on as soon as the device has said so, not once the pause is over.
TEST(RoomWait, AWindowThatGrowsDuringThePauseGoesOnAtOnce) {
    const Program declined({24, 80}, [](ScriptedDevice& device) { device.type(space); });
    const Program grown({24, 80}, [](ScriptedDevice& device) {
        device.resizeInPause = WindowSize{25, 80};
        device.type(space);
    });
    EXPECT_EQ(declined.status, 255);
    EXPECT_GT(declined.device.pauses.size(), 1u) << "the pause is taken in slices";
    EXPECT_EQ(grown.device.pauses.size(), 1u) << "the pause ended with the first slice";
    EXPECT_EQ(grown.status, scriptRanDry) << "the listing goes on";
    EXPECT_TRUE(grown.atWait(0).rowText(23).find("FoNdLe a KeY") != std::string::npos);
}

// A window shrunk while the listing runs: the program runs on, asks the
// window once to grow, shows the notice on its last row while it stays
// small, and takes it away when it has room again. Keys do what they did.
TEST(RoomNotice, StandsOnTheLastRowOfAShrunkWindowUntilItHasRoomAgain) {
    const Program shrunk(roomy, [](ScriptedDevice& device) {
        device.resizeTo(20, 80);
        device.type(space);
        device.type(fKey(1));
        device.resizeTo(43, 80);
        device.type(space);
    });
    const Program reference(roomy, [](ScriptedDevice& device) {
        device.type(space);
        device.type(fKey(1));
        device.type(space);
    });
    const std::string notice = "This window is 80x20; CLC needs 80x25. Make it larger to go on.";
    ASSERT_EQ(shrunk.device.screensAtWaits.size(), 6u);
    ASSERT_EQ(reference.device.screensAtWaits.size(), 4u);
    // Page 1 at the wait after the shrink, page 2, the help screen: each as
    // it is, but for row 20.
    for (const auto& [at, wanted] : {std::pair{1, 0}, std::pair{2, 1}, std::pair{3, 2}}) {
        TextScreen expected = reference.atWait(static_cast<std::size_t>(wanted));
        drawRoomNotice(expected, {20, 80}, 25);
        EXPECT_EQ(trimmed(shrunk.atWait(static_cast<std::size_t>(at)), 20), notice);
        EXPECT_TRUE(sameScreen(shrunk.atWait(static_cast<std::size_t>(at)), expected))
            << "wait " << at;
    }
    EXPECT_TRUE(sameScreen(shrunk.atWait(4), reference.atWait(2))) << "the notice taken away";
    EXPECT_TRUE(sameScreen(shrunk.atWait(5), reference.atWait(3)));
    EXPECT_EQ(shrunk.device.requests, std::vector<int>{25}) << "asked once, at the next wait";
    EXPECT_EQ(trimmed(shrunk.console.screen(), 20), trimmed(reference.console.screen(), 20))
        << "the notice is no part of the screen";
}

TEST(RoomNotice, AWindowThatGrantsTheRequestGrowsBackWithoutOne) {
    const Program run(roomy, [](ScriptedDevice& device) {
        device.grantsRequests = true;
        device.resizeTo(20, 70);
    });
    ASSERT_EQ(run.device.screensAtWaits.size(), 2u);
    EXPECT_EQ(run.device.requests, std::vector<int>{25});
    EXPECT_TRUE(sameScreen(run.atWait(1), run.atWait(0)));
}

// Grey, the colour of the program's own text: a picture's colour that is
// not the notice's.
constexpr int pictureColour = 7;

// The notice stands out in bright white from a picture drawn in another
// colour.
TEST(RoomNotice, IsBrightWhiteOnAPictureOfAnotherColour) {
    TextScreen picture;
    picture.setColours(pictureColour);
    drawRoomNotice(picture, {24, 80}, 25);
    int glyphs = 0;
    for (int column = 1; column <= TextScreen::columns; ++column) {
        const Cell& cell = picture.cell(24, column);
        if (isBlankGlyph(cell.code)) continue;
        ++glyphs;
        EXPECT_EQ(cell.foreground, 15) << "column " << column;
    }
    EXPECT_GT(glyphs, 0) << "no notice on the window's last row";
}

// The line editor's row stays in sight: the picture moves up, just far
// enough to show it above the notice; a hidden cursor moves nothing. The
// picture's cursor and colour stay as they were for what is written after.
TEST(RoomNotice, MovesThePictureUpToShowTheRowWhereTheCursorIsShown) {
    TextScreen picture;
    picture.setColours(pictureColour);
    picture.placeCursor(12, 1);
    picture.write("Enter a letter to jump to:");
    picture.placeCursor(11, 1);
    picture.write("above");
    picture.placeCursor(12, 27);
    picture.setCursorShape(CursorShape::Block);
    TextScreen hidden = picture;
    drawRoomNotice(picture, {12, 40}, 25);
    EXPECT_EQ(trimmed(picture, 9), "above");
    EXPECT_EQ(trimmed(picture, 10), "Enter a letter to jump to:");
    EXPECT_EQ(trimmed(picture, 11), "This window is 40x12; CLC needs 80x25.");
    EXPECT_EQ(trimmed(picture, 12), "Make it larger to go on.");
    EXPECT_EQ(picture.cursorRow(), 10);
    EXPECT_EQ(picture.cursorColumn(), 27);
    EXPECT_EQ(picture.foreground(), pictureColour);

    hidden.setCursorShape(CursorShape::Hidden);
    drawRoomNotice(hidden, {12, 40}, 25);
    EXPECT_EQ(trimmed(hidden, 10), "");
    EXPECT_EQ(trimmed(hidden, 11), "This window is 40x12; CLC needs 80x25.");
    EXPECT_EQ(trimmed(hidden, 12), "Make it larger to go on.");
    EXPECT_EQ(hidden.cursorRow(), 12);
    EXPECT_EQ(hidden.foreground(), pictureColour);
}

}  // namespace
}  // namespace clc
