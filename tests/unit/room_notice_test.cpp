// The notice of the room a window lacks: whole at any width that can hold
// it, in the form that fits, and what must be read kept in sight above it.
#include "console/room_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/program_fixture.h"

namespace clc {
namespace {

using testing::ch;
using testing::fKey;
using testing::ProgramFixture;
using testing::space;
using testing::trimmed;

struct NoticeCase {
    const char* name;
    WindowSize window;
    int rowsNeeded;
    std::vector<std::string> lines;
};

class RoomNoticeLines : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(RoomNoticeLines, AreTheFirstFormThatTheWindowHolds) {
    const NoticeCase& c = GetParam();
    EXPECT_EQ(roomNoticeLines(c.window, c.rowsNeeded), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, RoomNoticeLines,
    ::testing::Values(
        NoticeCase{"OneRowInAWideWindow",
                   {24, 80},
                   25,
                   {"This window is 80x24; CLC needs 80x25. Make it larger to go on."}},
        NoticeCase{"OneRowWhereTheSentenceJustFits",
                   {30, 63},
                   43,
                   {"This window is 63x30; CLC needs 80x43. Make it larger to go on."}},
        NoticeCase{"TwoRowsAt62Columns",
                   {30, 62},
                   43,
                   {"This window is 62x30; CLC needs 80x43.", "Make it larger to go on."}},
        NoticeCase{"TwoRowsAt40Columns",
                   {10, 40},
                   25,
                   {"This window is 40x10; CLC needs 80x25.", "Make it larger to go on."}},
        NoticeCase{
            "ShorterBelowTheSizesSentence", {10, 37}, 25, {"Window 37x10; CLC needs 80x25."}},
        NoticeCase{"ShorterInAWindowOfOneRow", {1, 60}, 25, {"Window 60x1; CLC needs 80x25."}},
        NoticeCase{"TwoShortRows", {5, 20}, 25, {"Window 20x5;", "CLC needs 80x25."}},
        NoticeCase{"TwoShortRowsAtTheirWidth", {5, 16}, 43, {"Window 16x5;", "CLC needs 80x43."}},
        // Below every form: the shortest that its rows hold, cut at its width.
        NoticeCase{"CutWhereNothingFits", {5, 10}, 25, {"Window 10x", "CLC needs "}},
        NoticeCase{"CutInOneRow", {1, 20}, 25, {"Window 20x1; CLC nee"}}),
    [](const ::testing::TestParamInfo<NoticeCase>& param) { return param.param.name; });

// Ctrl+C in the letter question, on the last row of a window shrunk to 12
// rows: "*Break*" and its prompt stand above the notice while the program
// waits for the key that ends it; without the move the prompt's row would
// lie outside the window and the notice would cover "*Break*".
class RoomNoticeBreak : public ProgramFixture {};

TEST_F(RoomNoticeBreak, TheStopAndItsPromptStandAboveTheNoticeInAShortWindow) {
    device.resizeTo(12, 80);
    typeEach({fKey(4), ch('a'), ch('b'), ch(3), space});
    EXPECT_EQ(run(), 0);
    const TextScreen& shown = device.screensAtWaits.back();
    EXPECT_EQ(trimmed(shown, 10), "Enter a letter to jump to:ab*Break*");
    EXPECT_EQ(trimmed(shown, 11), "Press any key to return to system");
    EXPECT_EQ(trimmed(shown, 12),
              "This window is 80x12; CLC needs 80x25. Make it larger to go on.");
}

// While the question waits, its row is in sight too.
TEST_F(RoomNoticeBreak, TheQuestionStandsAboveTheNoticeWhileItWaits) {
    device.resizeTo(12, 80);
    typeEach({fKey(4), ch('a')});
    EXPECT_EQ(run(), scriptRanDry);
    const TextScreen& shown = device.screensAtWaits.back();
    EXPECT_EQ(trimmed(shown, 11), "Enter a letter to jump to:a");
    EXPECT_EQ(shown.cursorRow(), 11);
    EXPECT_EQ(shown.cursorColumn(), 28);
    EXPECT_NE(shown.cursorShape(), CursorShape::Hidden);
    EXPECT_EQ(trimmed(shown, 12),
              "This window is 80x12; CLC needs 80x25. Make it larger to go on.");
}

}  // namespace
}  // namespace clc
