/*
 * Checks a text screen of 80 columns and 25 or 43 rows, whose last row stays outside the scrolling
 * viewport above it. The tests bring a TextScreen to a known state by filling rows and moving the
 * cursor, run an operation, then read back cells, cursor, scroll count or revision. Much turns on
 * column 81, where the cursor rests after a full row: the wrap is put off, so what comes next
 * decides whether the row changes. The parameterised fixtures run tables of cases through one test
 * body, and the helpers at the top fill screens and make the cursor comparable.
 */
#include "console/text_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace clc {
namespace {

// The count must not be negative: the cast would turn it into a huge size and the string
// constructor would throw.
std::string repeated(char character, int count) {
    return std::string(static_cast<std::size_t>(count), character);
}

// Fills a row edge to edge so that a later blank shows where spaces went.
void fillRow(TextScreen& screen, int row, char character) {
    // A failed ASSERT leaves only this helper. The failure is recorded, but the calling test
    // carries on.
    ASSERT_TRUE(screen.moveCursor(row, 1));
    // Leaves the cursor in column 81 of the same row, with no wrap and no scroll yet, so even the
    // viewport bottom and the last row can be filled. Tests that need a cursor in column 81 use
    // this as a way to get there.
    screen.write(repeated(character, TextScreen::columns));
}

// Each row begins with its own moveCursor, so the wrap left pending by the row before never takes
// place. The cursor ends in column 81 of the last row; callers move it before they test anything.
void fillScreen(TextScreen& screen, char character) {
    for (int row = 1; row <= screen.rows(); ++row) fillRow(screen, row, character);
}

// Counts cells equal to a default Cell. Written spaces count too, because they are stored with
// colour 0, and the tab tests rely on this to measure how many cells were overwritten on a screen
// full of '#'.
int blankCells(const TextScreen& screen) {
    int count = 0;
    for (int row = 1; row <= screen.rows(); ++row) {
        for (int column = 1; column <= TextScreen::columns; ++column) {
            if (screen.cell(row, column) == Cell{}) ++count;
        }
    }
    return count;
}

// The column may be 81, one past the last cell, when a row has just been filled.
struct Position {
    int row;
    int column;
    friend bool operator==(const Position&, const Position&) = default;
};

Position cursorOf(const TextScreen& screen) {
    return {screen.cursorRow(), screen.cursorColumn()};
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Position. Without it a failed comparison would print raw bytes instead of "(row,column)".
void PrintTo(const Position& position, std::ostream* out) {
    *out << "(" << position.row << "," << position.column << ")";
}

TEST(TextScreenTest, StartsAsAnOpenedConsole) {
    const TextScreen screen;
    EXPECT_EQ(screen.rows(), 25);
    EXPECT_EQ(screen.viewportTop(), 1);
    EXPECT_EQ(screen.viewportBottom(), 24);
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(cursorOf(screen), (Position{1, 1}));
    EXPECT_FALSE(screen.cursorVisible());
    EXPECT_EQ(screen.cursorShape(), CursorShape::Hidden);
    EXPECT_EQ(screen.foreground(), 15);
    EXPECT_EQ(screen.background(), 0);
    EXPECT_EQ(blankCells(screen), 25 * 80);
    EXPECT_EQ(screen.scrollCount(), 0u);
}

TEST(TextScreenTest, GlyphsCarryTheForegroundAndBlanksNoColour) {
    TextScreen screen;
    ASSERT_TRUE(screen.setColours(12));
    // The length 5 is needed because the text holds a zero byte, at which a plain C string would
    // end. The literal is split before B because a hex escape takes in every hex digit that
    // follows, and B is one.
    screen.write(
        std::string("A \0\xFF"
                    "B",
                    5));
    EXPECT_EQ(screen.cell(1, 1), (Cell{'A', 12}));
    EXPECT_EQ(screen.cell(1, 2), (Cell{' ', 0}));
    EXPECT_EQ(screen.cell(1, 3), (Cell{0, 0}));
    EXPECT_EQ(screen.cell(1, 4), (Cell{255, 0}));
    EXPECT_EQ(screen.cell(1, 5), (Cell{'B', 12}));
    // Codes 0 and 255 read back as spaces in rowText, although their cells keep the original
    // codes.
    EXPECT_EQ(screen.rowText(1).substr(0, 6), "A   B ");
    EXPECT_EQ(cursorOf(screen), (Position{1, 6}));
}

TEST(TextScreenTest, EightyCharactersLeaveTheCursorInColumn81) {
    TextScreen screen;
    ASSERT_TRUE(screen.moveCursor(3, 1));
    screen.write(repeated('x', 80));
    EXPECT_EQ(cursorOf(screen), (Position{3, 81}));
    EXPECT_EQ(screen.rowText(3), repeated('x', 80));
    EXPECT_EQ(screen.rowText(4), repeated(' ', 80));

    // The deferred wrap: the next character goes to column 1 of the next row.
    screen.putGlyph('y');
    EXPECT_EQ(screen.cell(4, 1).code, 'y');
    EXPECT_EQ(cursorOf(screen), (Position{4, 2}));
}

TEST(TextScreenTest, WrapOnViewportBottomScrollsFirst) {
    TextScreen screen;
    // Row 2 should show up in row 1 after the scroll, and row 25 should not move. These two
    // markers show both.
    fillRow(screen, 2, 'b');
    fillRow(screen, 25, 's');
    ASSERT_TRUE(screen.moveCursor(24, 1));
    screen.write(repeated('x', 80));
    ASSERT_EQ(cursorOf(screen), (Position{24, 81}));
    ASSERT_EQ(screen.scrollCount(), 0u);

    screen.write("z");
    EXPECT_EQ(screen.scrollCount(), 1u);
    EXPECT_EQ(cursorOf(screen), (Position{24, 2}));
    EXPECT_EQ(screen.rowText(1), repeated('b', 80));
    EXPECT_EQ(screen.rowText(23), repeated('x', 80));
    EXPECT_EQ(screen.rowText(24), "z" + repeated(' ', 79));
    EXPECT_EQ(screen.rowText(25), repeated('s', 80));
}

// A full row leaves the cursor in column 81, and the line end then advances one row, not two.
// Starting in row 5, one call leads to row 6 and eighteen calls to 5 + 18 = 23, with rows 5 to 22
// blanked and rows 4 and 23 untouched.
TEST(TextScreenTest, WriteLinesOfEightySpacesAdvanceOneRowEach) {
    TextScreen screen;
    fillScreen(screen, '#');
    ASSERT_TRUE(screen.moveCursor(5, 1));
    screen.writeLine(repeated(' ', 80));
    EXPECT_EQ(cursorOf(screen), (Position{6, 1}));
    for (int i = 1; i < 18; ++i) screen.writeLine(repeated(' ', 80));
    EXPECT_EQ(cursorOf(screen), (Position{23, 1}));
    EXPECT_EQ(screen.rowText(4), repeated('#', 80));
    for (int row = 5; row <= 22; ++row) EXPECT_EQ(screen.rowText(row), repeated(' ', 80)) << row;
    EXPECT_EQ(screen.rowText(23), repeated('#', 80));
    EXPECT_EQ(screen.scrollCount(), 0u);
}

TEST(TextScreenTest, EmptyWriteLineOnlyAdvances) {
    TextScreen screen;
    ASSERT_TRUE(screen.moveCursor(7, 30));
    EXPECT_EQ(screen.writeLine(""), 0);
    EXPECT_EQ(cursorOf(screen), (Position{8, 1}));
    EXPECT_EQ(blankCells(screen), 25 * 80);
}

// The fit rule: a text longer than the rest of the row starts on the next one.
struct FitCase {
    int column;
    int length;
    Position firstCharacter;
    Position cursorAfter;
};

class FitRuleTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitRuleTest, StartsWhereTheTextFits) {
    const FitCase& c = GetParam();
    TextScreen screen;
    // moveCursor refuses column 81, so the test gets there by filling the row.
    if (c.column == 81) {
        ASSERT_TRUE(screen.moveCursor(10, 1));
        screen.write(repeated('-', 80));
    } else {
        ASSERT_TRUE(screen.moveCursor(10, c.column));
    }
    screen.write(repeated('t', c.length));
    EXPECT_EQ(screen.cell(c.firstCharacter.row, c.firstCharacter.column).code, 't');
    EXPECT_EQ(cursorOf(screen), c.cursorAfter);
    // When the text moved down, no part of it may be left on the starting row.
    if (c.firstCharacter.row == 11) {
        EXPECT_EQ(screen.rowText(10).find('t'), std::string::npos);
    }
}

// From column 50 there are 80 - 50 + 1 = 31 cells left, so 31 characters stay and 32 move down.
// Moving down cannot help a text that starts in column 1, so 100 characters put 80 on row 10 and
// 20 on row 11, leaving the cursor in column 21.
INSTANTIATE_TEST_SUITE_P(
    TextScreen, FitRuleTest,
    ::testing::Values(FitCase{50, 40, {11, 1}, {11, 41}},   // does not fit: next row
                      FitCase{50, 31, {10, 50}, {10, 81}},  // exactly fits
                      FitCase{50, 32, {11, 1}, {11, 33}},   // one too many
                      FitCase{1, 100, {10, 1}, {11, 21}},   // column 1: wraps instead
                      FitCase{81, 1, {11, 1}, {11, 2}},     // full row: next row
                      FitCase{80, 1, {10, 80}, {10, 81}}));

TEST(TextScreenTest, EmptyWriteChangesNothingEvenInColumn81) {
    TextScreen screen;
    screen.write(repeated('x', 80));
    // Taken after the row is full, so the comparison covers the empty write alone. An empty text
    // must not set off the pending wrap.
    const auto revision = screen.revision();
    EXPECT_EQ(screen.write(""), 0);
    EXPECT_EQ(cursorOf(screen), (Position{1, 81}));
    EXPECT_EQ(screen.revision(), revision);
}

struct AdvanceCase {
    int rows;
    int fromRow;
    int toRow;
    bool scrolls;
};

class LineAdvanceTest : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(LineAdvanceTest, ScrollsOnlyTheViewport) {
    const AdvanceCase& c = GetParam();
    TextScreen screen(c.rows);
    // Each viewport row gets its own letter so that a scroll is visible.
    for (int row = 1; row < c.rows; ++row) fillRow(screen, row, static_cast<char>('0' + row));
    // The viewport markers run from '1' up to 'Z' (48 + 42 = 90) on a 43-row screen, so none of
    // them equals '_' (95).
    fillRow(screen, c.rows, '_');
    // Starting in column 40 shows that the advance also returns to column 1.
    ASSERT_TRUE(screen.moveCursor(c.fromRow, 40));

    screen.lineAdvance();
    EXPECT_EQ(cursorOf(screen), (Position{c.toRow, 1}));
    EXPECT_EQ(screen.scrollCount(), c.scrolls ? 1u : 0u);
    const int bottom = c.rows - 1;
    // After a scroll the top row shows what was row 2, and the viewport bottom is blank. Without
    // one, both keep their own markers.
    EXPECT_EQ(screen.rowText(1), repeated(c.scrolls ? '2' : '1', 80));
    EXPECT_EQ(screen.rowText(bottom),
              c.scrolls ? repeated(' ', 80) : repeated(static_cast<char>('0' + bottom), 80));
    EXPECT_EQ(screen.rowText(c.rows), repeated('_', 80));
}

// From the last row, 25 or 43, the advance scrolls the viewport and lands on its bottom row, just
// as it does from the bottom row itself.
INSTANTIATE_TEST_SUITE_P(
    TextScreen, LineAdvanceTest,
    ::testing::Values(AdvanceCase{25, 10, 11, false}, AdvanceCase{25, 23, 24, false},
                      AdvanceCase{25, 24, 24, true}, AdvanceCase{25, 25, 24, true},
                      AdvanceCase{43, 42, 42, true}, AdvanceCase{43, 43, 42, true}));

// Control codes inside write: where the cursor ends and how many bells ring.
struct ControlCase {
    // Becomes part of the test name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    Position from;
    std::uint8_t code;
    Position to;
    int spaces;  // cells blanked on a screen full of '#'
};

class ControlCodeTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ControlCodeTest, MovesTheCursorAsTheTableSays) {
    const ControlCase& c = GetParam();
    TextScreen screen;
    fillScreen(screen, '#');
    // Rewriting the row with the same '#' brings the cursor to column 81 without blanking a cell,
    // so the count below still measures only the control code.
    if (c.from.column == 81) {
        fillRow(screen, c.from.row, '#');
    } else {
        ASSERT_TRUE(screen.moveCursor(c.from.row, c.from.column));
    }
    const int bells = screen.write(std::string(1, static_cast<char>(c.code)));
    EXPECT_EQ(bells, c.code == 7 ? 1 : 0);
    EXPECT_EQ(cursorOf(screen), c.to);
    EXPECT_EQ(blankCells(screen), c.spaces);
    EXPECT_EQ(screen.scrollCount(), 0u);
}

// TabFrom81 goes to row 4, column 1, and then writes 8 spaces to reach column 9. RightFrom81
// likewise goes to (6,1) and then steps to (6,2). LeftFrom81 goes to (6,1) and steps back over the
// row edge to (5,80).
INSTANTIATE_TEST_SUITE_P(
    TextScreen, ControlCodeTest,
    // From column 81 the fit rule first moves a one-code text to the next row.
    ::testing::Values(ControlCase{"BellStays", {3, 5}, 7, {3, 5}, 0},
                      ControlCase{"TabFrom1", {3, 1}, 9, {3, 9}, 8},
                      ControlCase{"TabFrom8", {3, 8}, 9, {3, 9}, 1},
                      ControlCase{"TabFrom9", {3, 9}, 9, {3, 17}, 8},
                      ControlCase{"TabFrom73", {3, 73}, 9, {3, 81}, 8},
                      ControlCase{"TabFrom80", {3, 80}, 9, {3, 81}, 1},
                      ControlCase{"TabFrom81", {3, 81}, 9, {4, 9}, 8},
                      ControlCase{"LineFeed", {5, 10}, 10, {6, 1}, 0},
                      ControlCase{"Return", {5, 10}, 13, {6, 1}, 0},
                      ControlCase{"Home", {10, 10}, 11, {1, 1}, 0},
                      ControlCase{"HomeFromLastRow", {25, 10}, 11, {1, 1}, 0},
                      ControlCase{"FormFeed", {10, 10}, 12, {1, 1}, 25 * 80},
                      ControlCase{"Right", {5, 10}, 28, {5, 11}, 0},
                      ControlCase{"RightFrom80", {5, 80}, 28, {6, 1}, 0},
                      ControlCase{"RightFrom81", {5, 81}, 28, {6, 2}, 0},
                      ControlCase{"RightOnViewportBottom", {24, 80}, 28, {24, 80}, 0},
                      ControlCase{"RightOnLastRow", {25, 80}, 28, {25, 80}, 0},
                      ControlCase{"Left", {5, 10}, 29, {5, 9}, 0},
                      ControlCase{"LeftFrom1", {5, 1}, 29, {4, 80}, 0},
                      ControlCase{"LeftFrom81", {5, 81}, 29, {5, 80}, 0},
                      ControlCase{"LeftFrom1OnLastRow", {25, 1}, 29, {24, 80}, 0},
                      ControlCase{"LeftOnViewportTop", {1, 1}, 29, {1, 1}, 0},
                      ControlCase{"Up", {5, 10}, 30, {4, 10}, 0},
                      ControlCase{"UpOnViewportTop", {1, 10}, 30, {1, 10}, 0},
                      ControlCase{"UpOnLastRow", {25, 10}, 30, {25, 10}, 0},
                      ControlCase{"Down", {5, 10}, 31, {6, 10}, 0},
                      ControlCase{"DownOnViewportBottom", {24, 10}, 31, {24, 10}, 0},
                      ControlCase{"DownOnLastRow", {25, 10}, 31, {25, 10}, 0}),
    [](const auto& test) { return std::string(test.param.name); });

// Inside one text the fit rule is behind us, so a code can meet column 81.
TEST(TextScreenTest, CursorCodesAfterAFullRowInOneText) {
    struct Case {
        char code;
        Position to;
    };
    // Code 28 ends at (6,1) here but at (6,2) when written as a separate text, because no fit step
    // comes before it. Codes 30 and 31 change the row and keep column 81, and 13 advances a single
    // row.
    for (const Case& c : {Case{28, {6, 1}}, Case{29, {5, 80}}, Case{30, {4, 81}}, Case{31, {6, 81}},
                          Case{13, {6, 1}}}) {
        TextScreen screen;
        ASSERT_TRUE(screen.moveCursor(5, 1));
        // The text is 81 long but starts in column 1, so the fit rule leaves it on row 5.
        screen.write(repeated('x', 80) + c.code);
        // Converted to int so that a failure prints the number and not a control character.
        EXPECT_EQ(cursorOf(screen), c.to) << int{c.code};
        EXPECT_EQ(screen.rowText(5), repeated('x', 80));
    }
}

TEST(TextScreenTest, EveryOtherCodeIsDrawnAsAGlyph) {
    const std::vector<int> controls = {7, 9, 10, 11, 12, 13, 28, 29, 30, 31};
    for (int code = 0; code < 256; ++code) {
        if (std::find(controls.begin(), controls.end(), code) != controls.end()) continue;
        TextScreen screen;
        ASSERT_TRUE(screen.setColours(9));
        ASSERT_TRUE(screen.moveCursor(3, 5));
        screen.write(std::string(1, static_cast<char>(code)));
        // These three codes are stored with colour 0, whatever foreground is set.
        const bool blank = code == 0 || code == 32 || code == 255;
        EXPECT_EQ(screen.cell(3, 5),
                  (Cell{static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(blank ? 0 : 9)}))
            << code;
        EXPECT_EQ(cursorOf(screen), (Position{3, 6})) << code;
    }
}

TEST(TextScreenTest, BellsAreCountedAndTextAroundThemDrawn) {
    TextScreen screen;
    // The return value is the number of bells. They take up no cell, so a and b end up side by
    // side.
    EXPECT_EQ(screen.write("a\ab\a\a"), 3);
    EXPECT_EQ(screen.rowText(1).substr(0, 3), "ab ");
    EXPECT_EQ(cursorOf(screen), (Position{1, 3}));
    EXPECT_EQ(screen.writeLine("\a"), 1);
}

TEST(TextScreenTest, PutGlyphDrawsControlCodesAndWrapsFirst) {
    TextScreen screen;
    ASSERT_TRUE(screen.setColours(4));
    // Passed to write, code 10 would advance the line. putGlyph draws it as a cell.
    screen.putGlyph(10);
    EXPECT_EQ(screen.cell(1, 1), (Cell{10, 4}));
    EXPECT_EQ(cursorOf(screen), (Position{1, 2}));

    ASSERT_TRUE(screen.moveCursor(24, 1));
    screen.write(repeated('x', 80));
    // The cursor waits in column 81 of the viewport bottom, so the scroll comes first and the
    // glyph lands in the freshly blanked row.
    screen.putGlyph(1);
    EXPECT_EQ(screen.scrollCount(), 1u);
    EXPECT_EQ(screen.cell(24, 1), (Cell{1, 4}));
    EXPECT_EQ(cursorOf(screen), (Position{24, 2}));
}

struct TabCase {
    Position from;
    int target;
    Position to;
    int spaces;
};

class TabToTest : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabToTest, WritesSpacesUpToTheColumn) {
    const TabCase& c = GetParam();
    TextScreen screen;
    fillScreen(screen, '#');
    if (c.from.column == 81) {
        fillRow(screen, c.from.row, '#');
    } else {
        ASSERT_TRUE(screen.moveCursor(c.from.row, c.from.column));
    }
    screen.tabTo(c.target);
    EXPECT_EQ(cursorOf(screen), c.to);
    EXPECT_EQ(blankCells(screen), c.spaces);
    EXPECT_EQ(screen.scrollCount(), 0u);
}

// A target left of the cursor is reached on the next row: from column 9 to 8 takes 7 spaces there,
// and the rest of row 5 is not blanked. Targets above 80 wrap round, so 85 acts as 5 and 81 as 1,
// while 80 stays 80. Zero and -7 act as 1.
INSTANTIATE_TEST_SUITE_P(
    TextScreen, TabToTest,
    ::testing::Values(TabCase{{5, 3}, 8, {5, 8}, 5}, TabCase{{5, 8}, 8, {5, 8}, 0},
                      TabCase{{5, 9}, 8, {6, 8}, 7}, TabCase{{5, 1}, 81, {5, 1}, 0},
                      TabCase{{5, 1}, 85, {5, 5}, 4},
                      TabCase{{5, 1}, 160, {5, 1}, 0},  // 0 counts as 1
                      TabCase{{5, 1}, 80, {5, 80}, 79}, TabCase{{5, 4}, 0, {6, 1}, 0},
                      TabCase{{5, 1}, -7, {5, 1}, 0}, TabCase{{5, 81}, 80, {6, 80}, 79},
                      TabCase{{5, 81}, 1, {6, 1}, 0}));

TEST(TextScreenTest, TabToOnViewportBottomScrolls) {
    TextScreen screen;
    ASSERT_TRUE(screen.moveCursor(24, 20));
    // Column 10 lies behind the cursor, so the tab needs a new row, and on row 24 that means a
    // scroll.
    screen.tabTo(10);
    EXPECT_EQ(screen.scrollCount(), 1u);
    EXPECT_EQ(cursorOf(screen), (Position{24, 10}));
}

TEST(TextScreenTest, ClearBlanksEveryRowOfA43RowScreen) {
    TextScreen screen;
    ASSERT_TRUE(screen.setRows(43));
    fillScreen(screen, '#');
    ASSERT_TRUE(screen.setColours(7));
    // Puts the cursor on the last row and makes it visible, to show that clear brings it home from
    // outside the viewport yet leaves visibility and colours alone.
    ASSERT_TRUE(screen.moveCursor(43, 17, 1));
    screen.clear();
    EXPECT_EQ(blankCells(screen), 43 * 80);
    EXPECT_EQ(cursorOf(screen), (Position{1, 1}));
    EXPECT_EQ(screen.foreground(), 7);
    EXPECT_TRUE(screen.cursorVisible());
}

TEST(TextScreenTest, SetRowsSwitchesBlanksAndKeepsColours) {
    TextScreen screen;
    fillScreen(screen, '#');
    ASSERT_TRUE(screen.setColours(13));
    ASSERT_TRUE(screen.moveCursor(20, 20));

    ASSERT_TRUE(screen.setRows(43));
    EXPECT_EQ(screen.rows(), 43);
    EXPECT_EQ(screen.viewportBottom(), 42);
    EXPECT_EQ(blankCells(screen), 43 * 80);
    EXPECT_EQ(cursorOf(screen), (Position{1, 1}));
    EXPECT_EQ(screen.foreground(), 13);
    EXPECT_EQ(screen.background(), 0);

    ASSERT_TRUE(screen.setRows(25));
    EXPECT_EQ(screen.rows(), 25);
    EXPECT_EQ(blankCells(screen), 25 * 80);
}

TEST(TextScreenTest, SetRowsToTheSameNumberDoesNothing) {
    TextScreen screen;
    ASSERT_TRUE(screen.setRows(43));
    // Row 30 exists only on the 43-row screen; its content and the cursor on it would be lost if
    // the call blanked the screen again.
    fillRow(screen, 30, '#');
    ASSERT_TRUE(screen.moveCursor(30, 40));
    const auto revision = screen.revision();
    EXPECT_TRUE(screen.setRows(43));
    EXPECT_EQ(screen.rowText(30), repeated('#', 80));
    EXPECT_EQ(cursorOf(screen), (Position{30, 40}));
    EXPECT_EQ(screen.revision(), revision);
}

TEST(TextScreenTest, SetRowsRefusesOtherNumbers) {
    for (const int rows : {0, 24, 26, 42, 44, 50, -25}) {
        TextScreen screen;
        fillRow(screen, 3, '#');
        // A refused call must leave everything as it was, the revision included.
        const auto revision = screen.revision();
        EXPECT_FALSE(screen.setRows(rows)) << rows;
        EXPECT_EQ(screen.rows(), 25);
        EXPECT_EQ(screen.rowText(3), repeated('#', 80));
        EXPECT_EQ(screen.revision(), revision);
    }
}

TEST(TextScreenTest, SetColoursChecksTheRangeAndKeepsAnOmittedBackground) {
    TextScreen screen;
    EXPECT_TRUE(screen.setColours(5));
    EXPECT_EQ(screen.foreground(), 5);
    EXPECT_EQ(screen.background(), 0);
    EXPECT_TRUE(screen.setColours(0, 0));
    // Sets 15 as the foreground to compare against. The refused pairs below use other values, so a
    // partial change would show: {7, 16} has a valid foreground, yet 15 must remain.
    EXPECT_TRUE(screen.setColours(15, 0));

    for (const auto& [foreground, background] : std::vector<std::pair<int, std::optional<int>>>{
             {16, std::nullopt}, {-1, std::nullopt}, {7, 16}, {7, -1}}) {
        EXPECT_FALSE(screen.setColours(foreground, background)) << foreground;
        EXPECT_EQ(screen.foreground(), 15);
        EXPECT_EQ(screen.background(), 0);
    }

    // What is already on the screen keeps its colour.
    screen.write("a");
    // The colour is stored in the cell when it is written, so a later setColours affects new
    // glyphs only.
    ASSERT_TRUE(screen.setColours(1));
    EXPECT_EQ(screen.cell(1, 1), (Cell{'a', 15}));
}

struct MoveCase {
    int rows;
    int row;
    int column;
    // Empty keeps the flag, 0 hides the cursor and 1 shows it. Other values make the whole move
    // fail.
    std::optional<int> visible;
    bool accepted;
};

class MoveCursorTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveCursorTest, AcceptsTheViewportAndTheLastRowOnly) {
    const MoveCase& c = GetParam();
    TextScreen screen(c.rows);
    // No case in the table moves to (2,3), so finding the cursor there afterwards proves that a
    // refused move changed nothing.
    ASSERT_TRUE(screen.moveCursor(2, 3));
    const auto revision = screen.revision();

    EXPECT_EQ(screen.moveCursor(c.row, c.column, c.visible), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(cursorOf(screen), (Position{c.row, c.column}));
        // An omitted flag can be treated as 0 here because a new screen starts with the cursor
        // hidden.
        EXPECT_EQ(screen.cursorVisible(), c.visible.value_or(0) == 1);
    } else {
        EXPECT_EQ(cursorOf(screen), (Position{2, 3}));
        EXPECT_FALSE(screen.cursorVisible());
        EXPECT_EQ(screen.revision(), revision);
    }
    EXPECT_EQ(blankCells(screen), c.rows * 80);
}

// Row 25 is the last row on a 25-row screen but an ordinary viewport row on one with 43; both
// accept it. Column 81 is refused, unlike in placeCursor.
INSTANTIATE_TEST_SUITE_P(
    TextScreen, MoveCursorTest,
    ::testing::Values(MoveCase{25, 25, 1, std::nullopt, true},
                      MoveCase{25, 24, 80, std::nullopt, true}, MoveCase{25, 1, 1, 1, true},
                      MoveCase{25, 1, 1, 0, true}, MoveCase{25, 26, 1, std::nullopt, false},
                      MoveCase{25, 0, 1, std::nullopt, false},
                      MoveCase{25, 1, 81, std::nullopt, false},
                      MoveCase{25, 1, 0, std::nullopt, false}, MoveCase{25, 1, 1, 2, false},
                      MoveCase{25, 1, 1, -1, false}, MoveCase{43, 43, 1, std::nullopt, true},
                      MoveCase{43, 25, 1, std::nullopt, true},
                      MoveCase{43, 44, 1, std::nullopt, false}));

TEST(TextScreenTest, MoveCursorKeepsTheVisibleFlagWhenOmitted) {
    TextScreen screen;
    ASSERT_TRUE(screen.moveCursor(1, 1, 1));
    ASSERT_TRUE(screen.moveCursor(5, 5));
    EXPECT_TRUE(screen.cursorVisible());
}

TEST(TextScreenTest, PlaceCursorAllowsColumn81AndClampsToTheScreen) {
    TextScreen screen;
    screen.placeCursor(25, 81);
    EXPECT_EQ(cursorOf(screen), (Position{25, 81}));
    // Out-of-range values are pulled to the nearest edge instead of being refused: 30 becomes 25
    // and 90 becomes 81.
    screen.placeCursor(30, 90);
    EXPECT_EQ(cursorOf(screen), (Position{25, 81}));
    screen.placeCursor(0, 0);
    EXPECT_EQ(cursorOf(screen), (Position{1, 1}));
}

TEST(TextScreenTest, RevisionCountsChangesOnly) {
    TextScreen screen;
    auto revision = screen.revision();
    // Compares with the revision seen by the previous call and then stores the new one, so each
    // check covers only the steps since the last check. Leaving one out would mix two steps.
    const auto changed = [&] {
        const bool result = screen.revision() != revision;
        revision = screen.revision();
        return result;
    };

    screen.write("");
    EXPECT_FALSE(changed());
    // A bell is reported through the return value and alters nothing on the screen.
    screen.write("\a");
    EXPECT_FALSE(changed());
    // Hidden is already the starting shape, so setting it again is no change.
    screen.setCursorShape(CursorShape::Hidden);
    EXPECT_FALSE(changed());

    screen.write("x");
    EXPECT_TRUE(changed());
    screen.setCursorShape(CursorShape::LowerHalf);
    EXPECT_TRUE(changed());
    EXPECT_EQ(screen.cursorShape(), CursorShape::LowerHalf);
    ASSERT_TRUE(screen.moveCursor(3, 3));
    EXPECT_TRUE(changed());
    // New colours count as a change even though no cell has been redrawn.
    ASSERT_TRUE(screen.setColours(2));
    EXPECT_TRUE(changed());
    screen.lineAdvance();
    EXPECT_TRUE(changed());
    screen.clear();
    EXPECT_TRUE(changed());
    ASSERT_TRUE(screen.setRows(43));
    EXPECT_TRUE(changed());
}

}  // namespace
}  // namespace clc
