/*
 * Drives readLine with keys played by a scripted device and checks the resulting screen, answer,
 * bells and cursor. Most tests queue their keys first and then call readLine, which takes them in
 * until Enter ends an accepted line; a script that runs out first ends in an exception instead.
 * The table tests build a new device and console for each row, so bells and cursor start afresh,
 * while the others share the fixture's pair. Text columns count from 1 but row strings from 0, so
 * input that starts in column 27 is read from index 26. The rules for accepting a finished line
 * are also tested directly through readAnswer, without a console.
 */
#include "console/line_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/program_exit.h"
#include "tests/support/counting_check_points.h"
#include "tests/support/keys.h"
#include "tests/support/scripted_device.h"
#include "tests/support/trimmed.h"

namespace clc {
namespace {

using testing::ch;
using testing::CountingCheckPoints;
using testing::enter;
using testing::ext;
using testing::ScriptedDevice;
using testing::ScriptExhausted;
using testing::trimmed;
using testing::typed;

using Keys = std::vector<KeyPress>;
// Each batch becomes available at one wait of the editor.
using Script = std::vector<Keys>;

// The count must not be negative: the cast would turn it into a huge size and the string
// constructor would throw.
std::string repeated(char character, int count) {
    // Parentheses are needed here, because braces would pick the constructor that takes a list of
    // characters.
    return std::string(static_cast<std::size_t>(count), character);
}

// The cursor as one presented frame had it, copied out because the screen goes on changing after
// the frame.
struct ShownCursor {
    CursorShape shape;
    int row;
    int column;
};

// A console opened on the scripted device, with the letter jump's question
// on row 12 so that the prompt ":" stands in column 26.
class LineInputTest : public ::testing::Test {
protected:
    // The hook is set after the console is opened, so frames presented during opening are not
    // recorded. A test that assigns its own onPresent replaces this hook, and shownCursors then
    // stays empty.
    void SetUp() override {
        console.openConsole();
        device.onPresent = [this](const TextScreen& screen) {
            // Frames whose shape does not count as showing are left out, so the front and back of
            // the list are the first and last visible cursors.
            if (cursorShows(screen.cursorShape())) {
                shownCursors.push_back(
                    {screen.cursorShape(), screen.cursorRow(), screen.cursorColumn()});
            }
        };
    }

    // Only queues the batches, so it has to come before the call that reads the line. Keys within
    // one batch arrive together; keys that must be handled at separate waits need separate
    // batches.
    void play(const Script& script) {
        for (const Keys& batch : script) device.type(batch);
    }

    void writeQuestion() {
        console.setColours(1, 0);
        console.moveCursor(12, 1, 0);
        // These 25 characters fill columns 1 to 25, which puts the prompt of readLine in column 26
        // and the first typed character in column 27.
        console.write("Enter a letter to jump to");
        // Set before readLine writes its prompt, so that the colon and the typed text both come
        // out in colour 5 while the question keeps colour 1.
        console.setColours(5, 0);
    }

    std::string askLetter() {
        writeQuestion();
        return readLine(console, ":");
    }

    // The text of a row from a column on, without trailing blanks.
    std::string shown(int row, int fromColumn = 27) const {
        // Column 27 becomes index 26. Trailing blanks are lost here, so a blank typed at the end
        // of a line cannot be seen through this helper.
        return trimmed(
            console.screen().rowText(row).substr(static_cast<std::size_t>(fromColumn - 1)));
    }

    Console::Position cursor() const { return console.cursorPosition(); }

    // Declared before the console, which is constructed from it: members are built in this order
    // and destroyed in reverse, so the device outlives the console.
    ScriptedDevice device;
    Console console{device};
    std::vector<ShownCursor> shownCursors;
};

// --- Editing keys: the same start, one key, then an "X" typed where the
// cursor ended, so that the line shows both the edit and the cursor index.

struct KeyCase {
    const char* name;
    KeyPress key;
    const char* line;  // "abc de" with the cursor at 2, the key, then "X"
    // Bells for the whole script of the row; the other keys in it ring none, so the count belongs
    // to the key under test.
    int bells;
    // Holds for a line where Insert was pressed before the key. The row for Insert itself is
    // therefore a second press, which switches the mode off again, hence false.
    bool keepsInsertMode;  // insert mode still on after the key
};

// Both table tests run over these rows. Left goes from index 2 to 1, so X replaces the b and gives
// "aXc de". Delete takes out the c, leaving "ab de" with the cursor on the blank, which X
// replaces: "abXde". Tab writes blanks over indexes 2 to 7 and X lands at 8. A key that leaves
// line and cursor alone gives "abX de", and the bell count then tells an ignored key from a
// refused one.
const KeyCase keyCases[] = {
    {"Left", ext(key::Left), "aXc de", 0, false},
    {"Ctrl+]", ch(29), "aXc de", 0, false},
    {"Right", ext(key::Right), "abcXde", 0, false},
    {"Ctrl+backslash", ch(28), "abcXde", 0, false},
    {"Home", ext(key::Home), "Xbc de", 0, false},
    {"Ctrl+K", ch(11), "Xbc de", 0, false},
    {"End", ext(key::End), "abc deX", 0, false},
    {"Ctrl+N", ch(14), "abc deX", 0, false},
    {"Ctrl+Left", ext(key::CtrlLeft), "Xbc de", 0, false},
    {"Ctrl+B", ch(2), "Xbc de", 0, false},
    {"Ctrl+Right", ext(key::CtrlRight), "abc Xe", 0, false},
    {"Ctrl+F", ch(6), "abc Xe", 0, false},
    {"Ctrl+End", ext(key::CtrlEnd), "abX", 0, false},
    {"Ctrl+E", ch(5), "abX", 0, false},
    {"Esc", ch(27), "X", 0, false},
    {"Ctrl+U", ch(21), "X", 0, false},
    {"Insert", ext(key::Insert), "abXc de", 0, false},
    {"Ctrl+R", ch(18), "abXc de", 0, false},
    {"Tab", ch(9), "ab      X", 0, true},
    {"Backspace", ch(8), "aX de", 0, true},
    {"Delete", ext(key::Delete), "abXde", 0, true},
    {"Ctrl+J", ch(10), "abX de", 0, false},
    {"Ctrl+T", ch(20), "abX de", 0, true},
    {"Ctrl+A", ch(1), "ab\x01Xde", 0, true},
    {"Ctrl+Backspace", ch(127), "ab\x7fXde", 0, true},
    {"F1", ext(key::F1), "abX de", 0, true},
    {"F4", ext(key::F1 + 3), "abX de", 0, true},
    {"F10", ext(key::F1 + 9), "abX de", 0, true},
    {"F11", ext(key::F11), "abX de", 0, true},
    {"F12", ext(key::F12), "abX de", 0, true},
    {"Up", ext(key::Up), "abX de", 1, true},
    {"Down", ext(key::Down), "abX de", 1, true},
    {"PgUp", ext(key::PgUp), "abX de", 1, true},
    {"PgDn", ext(key::PgDn), "abX de", 1, true},
    {"Ctrl+Home", ext(key::CtrlHome), "abX de", 1, true},
    {"Ctrl+PgDn", ext(key::CtrlPgDn), "abX de", 1, true},
    {"Shift+Tab", ext(key::ShiftTab), "abX de", 1, true},
    {"Shift+F1", ext(key::ShiftF1), "abX de", 1, true},
    {"Ctrl+F2", ext(key::CtrlF1 + 1), "abX de", 1, true},
    {"Alt+F10", ext(key::AltF1 + 9), "abX de", 1, true},
    {"Shift+F12", ext(key::ShiftF12), "abX de", 1, true},
    {"Ctrl+G", ch(7), "abX de", 1, true},
    {"Ctrl+L", ch(12), "abX de", 1, true},
    {"Ctrl+^", ch(30), "abX de", 1, true},
    {"Ctrl+_", ch(31), "abX de", 1, true},
};

TEST_F(LineInputTest, EachKeyEditsTheLineAsItsTableRowSays) {
    for (const KeyCase& test : keyCases) {
        SCOPED_TRACE(test.name);
        ScriptedDevice caseDevice;
        Console caseConsole{caseDevice};
        caseConsole.openConsole();
        // The one-character prompt takes column 26, so the line starts in column 27 as it does for
        // the letter jump.
        caseConsole.moveCursor(12, 26);
        // Home and two Rights put the cursor at index 2 without changing the text. The line is
        // still in overwrite mode, so the final X replaces a character unless the key was Insert
        // or left the cursor at the end.
        for (const Keys& batch : Script{typed("abc de"),
                                        {ext(key::Home)},
                                        {ext(key::Right)},
                                        {ext(key::Right)},
                                        {test.key},
                                        typed("X"),
                                        {enter}}) {
            caseDevice.type(batch);
        }
        const std::string answer = readLine(caseConsole, ":");
        // Screen and answer are compared with the same text, so an edit that reached only one of
        // them fails.
        EXPECT_EQ(trimmed(caseConsole.screen().rowText(12).substr(26)), test.line);
        EXPECT_EQ(answer, test.line);
        EXPECT_EQ(caseDevice.bells, test.bells);
        // The line fits on row 12, so Enter leaves the cursor at the start of row 13 wherever it
        // stood in the line.
        EXPECT_EQ(caseConsole.cursorPosition().row, 13);
        EXPECT_EQ(caseConsole.cursorPosition().column, 1);
    }
}

TEST_F(LineInputTest, KeysThatSwitchInsertModeOffShowTheBlockCursor) {
    for (const KeyCase& test : keyCases) {
        SCOPED_TRACE(test.name);
        ScriptedDevice caseDevice;
        Console caseConsole{caseDevice};
        caseConsole.openConsole();
        // Starts as a shape that neither expected result uses, so the test fails if no cursor is
        // ever shown.
        CursorShape lastShown = CursorShape::Hidden;
        caseDevice.onPresent = [&lastShown](const TextScreen& screen) {
            // Frames with a cursor that does not show are passed over; otherwise they would
            // replace the shape shown at the last wait.
            if (cursorShows(screen.cursorShape())) lastShown = screen.cursorShape();
        };
        // Insert comes directly before the key under test, so the shape at the wait for Enter
        // tells whether that key left insert mode on.
        for (const Keys& batch : Script{typed("abc de"),
                                        {ext(key::Home)},
                                        {ext(key::Right)},
                                        {ext(key::Right)},
                                        {ext(key::Insert)},
                                        {test.key},
                                        {enter}}) {
            caseDevice.type(batch);
        }
        readLine(caseConsole, ":");
        // The last cursor shown is the one of the wait for enter.
        EXPECT_EQ(lastShown, test.keepsInsertMode ? CursorShape::LowerHalf : CursorShape::Block);
        EXPECT_EQ(caseConsole.screen().cursorShape(), CursorShape::Hidden);
    }
}

// --- Whole scripts: the line as shown from column 27 of row 12, the answer
// and the bells.

struct ScriptCase {
    // The shown line and the answer are kept apart because they can differ: "  a  " shows as "  a"
    // once trimmed but answers "a", and a quoted b keeps its quotes on the screen only.
    const char* name;
    Script script;  // Enter follows as a batch of its own
    const char* line;
    const char* answer;
    int bells;
};

// Covers what depends on the cursor index or on several keys in a row. Tab fills up to the next
// multiple of 8: from index 5 it adds three blanks, from 8 a full eight. Right at the end of "ab"
// adds a real blank, so a following c gives "ab c", yet with nothing after it the blank is dropped
// from the answer.
TEST_F(LineInputTest, ScriptsGiveTheirLineAndAnswer) {
    const ScriptCase cases[] = {
        {"Enter alone", {}, "", "", 0},
        {"blanks around", {typed("  a  ")}, "  a", "a", 0},
        {"inner blank", {typed("a b")}, "a b", "a b", 0},
        {"case kept", {typed("A")}, "A", "A", 0},
        {"quoted", {typed("\"b\"")}, "\"b\"", "b", 0},
        {"Tab at 0", {{ch(9)}, typed("x")}, "        x", "x", 0},
        {"Tab at 5", {typed("abcde"), {ch(9)}, typed("x")}, "abcde   x", "abcde   x", 0},
        {"Tab at 8",
         {typed("abcdefgh"), {ch(9)}, typed("x")},
         "abcdefgh        x",
         "abcdefgh        x",
         0},
        {"Backspace at 0 deletes under the cursor",
         {typed("abc"), {ext(key::Home)}, {ch(8)}, typed("x")},
         "xc",
         "xc",
         0},
        {"Backspace mid-line", {typed("abc"), {ext(key::Left)}, {ch(8)}}, "ac", "ac", 0},
        {"Backspace on an empty line", {{ch(8)}, typed("a")}, "a", "a", 0},
        {"Delete at the end", {typed("ab"), {ext(key::Delete)}}, "ab", "ab", 0},
        {"Right at the end types a blank",
         {typed("ab"), {ext(key::Right)}, typed("c")},
         "ab c",
         "ab c",
         0},
        {"Right's blank is not in the answer", {typed("ab"), {ext(key::Right)}}, "ab", "ab", 0},
        {"Ctrl+Right from 0",
         {typed("ab  cd"), {ext(key::Home)}, {ext(key::CtrlRight)}, typed("X")},
         "ab  Xd",
         "ab  Xd",
         0},
        {"Ctrl+Right never grows the line",
         {typed("ab"), {ext(key::Home)}, {ext(key::CtrlRight)}, {ext(key::CtrlRight)}, typed("X")},
         "abX",
         "abX",
         0},
        {"Ctrl+Left from the end",
         {typed("ab  cd"), {ext(key::CtrlLeft)}, typed("X")},
         "ab  Xd",
         "ab  Xd",
         0},
        {"Ctrl+Left twice",
         {typed("ab  cd"), {ext(key::CtrlLeft)}, {ext(key::CtrlLeft)}, typed("X")},
         "Xb  cd",
         "Xb  cd",
         0},
        {"Insert then x",
         {typed("ab"), {ext(key::Home)}, {ext(key::Insert)}, typed("x")},
         "xab",
         "xab",
         0},
        {"x without Insert", {typed("ab"), {ext(key::Home)}, typed("x")}, "xb", "xb", 0},
        {"an inserted batch",
         {typed("ab"), {ext(key::Home)}, {ext(key::Insert)}, typed("xyz")},
         "xyzab",
         "xyzab",
         0},
        {"an overwriting batch runs past the end",
         {typed("abc"), {ext(key::Home)}, {ext(key::Right)}, typed("xyz")},
         "axyz",
         "axyz",
         0},
        {"Esc blanks the old line", {typed("abc"), {ch(27)}, typed("d")}, "d", "d", 0},
        {"F1 to F4 are silent",
         {{ext(key::F1)}, {ext(key::F1 + 1)}, {ext(key::F1 + 2)}, {ext(key::F1 + 3)}, typed("a")},
         "a",
         "a",
         0},
        {"Up and PgUp ring", {{ext(key::Up)}, {ext(key::PgUp)}, typed("a")}, "a", "a", 2},
        {"Ctrl+A is stored", {{ch(1)}}, "\x01", "\x01", 0},
    };
    for (const ScriptCase& test : cases) {
        SCOPED_TRACE(test.name);
        ScriptedDevice caseDevice;
        Console caseConsole{caseDevice};
        caseConsole.openConsole();
        caseConsole.moveCursor(12, 26);
        // Batches stay separate, so a key such as Home is handled before the text that follows it
        // arrives.
        for (const Keys& batch : test.script) caseDevice.type(batch);
        caseDevice.type(enter);
        const std::string answer = readLine(caseConsole, ":");
        EXPECT_EQ(trimmed(caseConsole.screen().rowText(12).substr(26)), test.line);
        EXPECT_EQ(answer, test.answer);
        EXPECT_EQ(caseDevice.bells, test.bells);
        EXPECT_EQ(caseConsole.cursorPosition().row, 13);
        EXPECT_EQ(caseConsole.cursorPosition().column, 1);
        EXPECT_EQ(caseConsole.screen().cursorShape(), CursorShape::Hidden);
    }
}

// --- The answer read out of a finished line.

struct AnswerCase {
    const char* line;
    bool accepted;
    const char* answer;
};

// Blanks around an unquoted item are dropped. A quote opens a quoted item only at the front, so
// a"b keeps its quote. Inside quotes commas and blanks belong to the item, and an unclosed quote
// runs to the end of the line, trailing blanks included. After a closing quote only blanks may
// follow, and a comma outside quotes refuses the line.
TEST(ReadAnswerTest, ReadsOneItem) {
    const AnswerCase cases[] = {
        {"", true, ""},
        {"   ", true, ""},
        {"a", true, "a"},
        {"  a  ", true, "a"},
        {"a b", true, "a b"},
        {"A", true, "A"},
        {"\"b\"", true, "b"},
        {"  \"b\"   ", true, "b"},
        {"\"b\"x", false, ""},
        {"\"b\",", false, ""},
        {"\"b\" x", false, ""},
        {"\"a,b\"", true, "a,b"},
        {"\"a b  ", true, "a b  "},
        {"\"", true, ""},
        {"a\"b", true, "a\"b"},
        {"\"\"", true, ""},
        {"a,b", false, ""},
        {"a,", false, ""},
        {",", false, ""},
        {"a  ,", false, ""},
        {"\x01", true, "\x01"},
    };
    for (const AnswerCase& test : cases) {
        SCOPED_TRACE(test.line);
        // A value no row expects, so a row with an empty answer passes only if readAnswer really
        // stores the empty string.
        std::string answer = "unset";
        EXPECT_EQ(readAnswer(test.line, answer), test.accepted);
        // For a refused line only the return value is checked; what the answer then holds is left
        // open.
        if (test.accepted) {
            EXPECT_EQ(answer, test.answer);
        }
    }
}

// --- The letter jump's geometry and the edge cases around it.

TEST_F(LineInputTest, TypingEchoesAfterThePromptInTheCurrentColours) {
    play({typed("ab"), {enter}});
    EXPECT_EQ(askLetter(), "ab");
    EXPECT_EQ(shown(12, 1), "Enter a letter to jump to:ab");
    EXPECT_EQ(console.screen().cell(12, 26), (Cell{':', 5}));
    EXPECT_EQ(console.screen().cell(12, 27), (Cell{'a', 5}));
    EXPECT_EQ(console.screen().cell(12, 28), (Cell{'b', 5}));
    EXPECT_EQ(cursor().row, 13);
    EXPECT_EQ(cursor().column, 1);
}

TEST_F(LineInputTest, ControlCharactersShowAsGlyphs) {
    // The three characters come in one batch, so the bell character in the middle must be left out
    // without losing its neighbours.
    play({{ch(1), ch(7), ch(26)}, {enter}});
    // Ctrl+G rings instead of typing; Ctrl+A and Ctrl+Z are drawn, not acted on.
    EXPECT_EQ(askLetter(), "\x01\x1a");
    EXPECT_EQ(console.screen().cell(12, 27).code, 1);
    EXPECT_EQ(console.screen().cell(12, 28).code, 26);
    EXPECT_EQ(device.bells, 1);
}

TEST_F(LineInputTest, CursorShowsOnTheCursorCellWhileWaitingInItsModeShape) {
    // The cursor is first shown at column 27 on the empty line. Typing "ab" takes it to 29 and
    // Left back to 28, where Insert changes its shape before the wait for Enter.
    play({typed("ab"), {ext(key::Left)}, {ext(key::Insert)}, {enter}});
    askLetter();
    // Stops the test here when nothing was recorded, since front and back are undefined on an
    // empty vector.
    ASSERT_FALSE(shownCursors.empty());
    const ShownCursor first = shownCursors.front();
    EXPECT_EQ(first.shape, CursorShape::Block);
    EXPECT_EQ(first.row, 12);
    EXPECT_EQ(first.column, 27);
    const ShownCursor last = shownCursors.back();
    EXPECT_EQ(last.shape, CursorShape::LowerHalf);
    EXPECT_EQ(last.row, 12);
    EXPECT_EQ(last.column, 28);
    EXPECT_EQ(console.screen().cursorShape(), CursorShape::Hidden);
}

// The editor's cursor is its own from the first key it waits for to the
// end of the line: hidden between two keys it rests, and it is hidden only
// when the line is done, so that the terminal keeps what it was told for
// the cursor (its colour) over the whole line and is told once at the end.
TEST_F(LineInputTest, CursorRestsBetweenKeysAndIsHiddenOnlyWhenTheLineIsDone) {
    std::vector<CursorShape> presented;
    device.onPresent = [&presented](const TextScreen& screen) {
        // Only changes of shape are kept, so the list reads as the sequence of shapes the device
        // was given.
        if (presented.empty() || presented.back() != screen.cursorShape()) {
            presented.push_back(screen.cursorShape());
        }
    };
    play({{ch('a')}, {ch('b')}, {ext(key::Left)}, {ext(key::Insert)}, {ch('x')}, {enter}});
    EXPECT_EQ(askLetter(), "axb");
    // The search begins at the first block cursor because the cursor may well be hidden in frames
    // before the editor's first wait.
    const auto firstShown = std::find(presented.begin(), presented.end(), CursorShape::Block);
    ASSERT_NE(firstShown, presented.end());
    EXPECT_EQ(std::find(firstShown, presented.end(), CursorShape::Hidden), presented.end());
    EXPECT_NE(std::find(firstShown, presented.end(), CursorShape::Resting), presented.end());
    // The screen ends with a hidden cursor although no such frame was presented, so readLine
    // leaves that change for the next present.
    EXPECT_EQ(console.screen().cursorShape(), CursorShape::Hidden);
}

// Enter moves from row 12 to 13, the message stands on 14 after an empty row, and the prompt
// returns in column 1 of row 15. A second refusal repeats this, giving 17 and 18. Only the prompt
// passed to readLine is written again, not the question before it.
TEST_F(LineInputTest, RefusedLinesAreAskedAgainThreeRowsFurtherDown) {
    play(
        {{ext(key::Insert)}, typed("a,b"), {enter}, typed("\"b\"x"), {enter}, typed("j"), {enter}});
    EXPECT_EQ(askLetter(), "j");
    EXPECT_EQ(shown(12, 1), "Enter a letter to jump to:a,b");
    EXPECT_EQ(shown(13, 1), "");
    EXPECT_EQ(shown(14, 1), "Redo from start");
    EXPECT_EQ(shown(15, 1), ":\"b\"x");
    EXPECT_EQ(shown(16, 1), "");
    EXPECT_EQ(shown(17, 1), "Redo from start");
    EXPECT_EQ(shown(18, 1), ":j");
    EXPECT_EQ(console.screen().cell(15, 1), (Cell{':', 5}));
    EXPECT_EQ(console.screen().cell(15, 2), (Cell{'"', 5}));
    EXPECT_EQ(cursor().row, 19);
    EXPECT_EQ(cursor().column, 1);
    // Each new line starts in overwrite mode, whatever the refused one had.
    for (const ShownCursor& shownCursor : shownCursors) {
        // Column 2 of row 15 is the first input cell after the repeated prompt, where the second
        // line's cursor waits before anything is typed.
        if (shownCursor.row == 15 && shownCursor.column == 2) {
            EXPECT_EQ(shownCursor.shape, CursorShape::Block);
        }
    }
}

// A comma outside quotes separates items even when nothing follows it, so both lines count as more
// than one item and are asked again.
TEST_F(LineInputTest, AnItemAndACommaOrACommaAloneIsRefused) {
    for (const char* line : {"a,", ","}) {
        SCOPED_TRACE(line);
        ScriptedDevice caseDevice;
        Console caseConsole{caseDevice};
        caseConsole.openConsole();
        caseConsole.moveCursor(12, 26);
        caseDevice.type(typed(line));
        caseDevice.type(enter);
        caseDevice.type(typed("q"));
        caseDevice.type(enter);
        EXPECT_EQ(readLine(caseConsole, ":"), "q");
        EXPECT_EQ(trimmed(caseConsole.screen().rowText(14)), "Redo from start");
        EXPECT_EQ(trimmed(caseConsole.screen().rowText(15)), ":q");
    }
}

// The first three rows take 54 + 80 + 80 = 214 characters, which leaves 41 of the 255 for row 15.
// The y would be the 256th, so it rings once and is dropped.
TEST_F(LineInputTest, LongLineContinuesOnTheNextRowsUpTo255Characters) {
    // Row 12 holds 54 characters from column 27, rows 13 and 14 hold 80 each.
    device.type(typed(repeated('x', 255)));
    device.type(typed("y"));
    device.type(enter);
    EXPECT_EQ(askLetter(), repeated('x', 255));
    EXPECT_EQ(shown(12), repeated('x', 54));
    EXPECT_EQ(shown(13, 1), repeated('x', 80));
    EXPECT_EQ(shown(14, 1), repeated('x', 80));
    EXPECT_EQ(shown(15, 1), repeated('x', 41));
    EXPECT_EQ(device.bells, 1);
    EXPECT_EQ(cursor().row, 16);
    EXPECT_EQ(cursor().column, 1);
}

// The six characters arrive in one batch and would make 256, so none of them is stored, although
// five would have fitted. Row 15 therefore shows 250 - 214 = 36 characters.
TEST_F(LineInputTest, BurstThatWouldPassTheLimitIsRefusedWhole) {
    device.typeAhead(typed(repeated('a', 250)));
    device.type(typed("bcdefg"));
    device.type(enter);
    EXPECT_EQ(askLetter(), repeated('a', 250));
    EXPECT_EQ(device.bells, 1);
    EXPECT_EQ(shown(15, 1), repeated('a', 36));
}

TEST_F(LineInputTest, CharactersTypedOneAtATimeStopAtTheLimit) {
    device.typeAhead(typed(repeated('a', 250)));
    // One batch per character makes the limit apply to each alone: five fill the line from 250 to
    // 255 and only the g is refused.
    for (const char character : std::string_view("bcdefg")) device.type(typed({&character, 1}));
    device.type(enter);
    EXPECT_EQ(askLetter(), repeated('a', 250) + "bcdef");
    EXPECT_EQ(device.bells, 1);
}

// From index 250 the next tab stop is 256, one past the limit, so none of the six blanks goes in.
// The line stays at 250 and the b still fits.
TEST_F(LineInputTest, TabPastTheLimitDropsAllItsBlanks) {
    device.typeAhead(typed(repeated('a', 250)));
    device.type({ch(9)});
    device.type(typed("b"));
    device.type(enter);
    EXPECT_EQ(askLetter(), repeated('a', 250) + "b");
    EXPECT_EQ(device.bells, 1);
}

// Twenty waiting characters are taken as 16 and then 4, so a frame may show 0, 16 or 20 of them
// but no length in between.
TEST_F(LineInputTest, TypedAheadCharactersAreEchoedInBatchesOfSixteen) {
    std::vector<std::size_t> lengthsShown;
    device.onPresent = [&lengthsShown](const TextScreen& screen) {
        std::string line = screen.rowText(12).substr(26);
        // On a blank row find_last_not_of returns npos, and adding 1 wraps it round to 0, the
        // length wanted for an empty line.
        lengthsShown.push_back(line.find_last_not_of(' ') + 1);
    };
    device.typeAhead(typed(repeated('a', 20)));
    device.type(enter);
    EXPECT_EQ(askLetter(), repeated('a', 20));
    for (const std::size_t length : lengthsShown) {
        EXPECT_TRUE(length == 0 || length == 16 || length == 20) << length;
    }
    EXPECT_EQ(lengthsShown.back(), 20u);
}

// The prompt fills the last column of row 12, so the first input cell is column 1 of row 13 and
// Enter ends on row 14.
TEST_F(LineInputTest, PromptEndingInColumn80StartsTheLineOnTheNextRow) {
    console.moveCursor(12, 80);
    play({typed("ab"), {enter}});
    EXPECT_EQ(readLine(console, ":"), "ab");
    EXPECT_EQ(console.screen().cell(12, 80).code, ':');
    EXPECT_EQ(shown(13, 1), "ab");
    EXPECT_EQ(cursor().row, 14);
}

TEST_F(LineInputTest, LineWrapsAndScrollsAtTheBottomWithTheStartCellFollowing) {
    // Text on row 25 shows that scrolling moves only the rows above it; it must still be there at
    // the end.
    console.moveCursor(25, 1);
    console.write("bottom row");
    console.moveCursor(23, 1);
    // Counted as a difference, so scrolls from before the line do not matter.
    const std::uint64_t scrollsBefore = console.screen().scrollCount();
    // 79 characters fill row 23 from column 2, 80 fill row 24; the cursor
    // then needs a row below the text area, so it scrolls.
    device.typeAhead(typed(repeated('a', 159)));
    // The first scroll moves the line's start from row 23 to 22. Home must go to the moved start,
    // or Q would land on the wrong row; End then returns to row 24, where Enter causes the second
    // scroll and leaves the start on row 21.
    play({typed("z"), {ext(key::Home)}, typed("Q"), {ext(key::End)}, {enter}});
    EXPECT_EQ(readLine(console, ":"), "Q" + repeated('a', 158) + "z");
    // Enter at the end, on row 24, scrolls once more.
    EXPECT_EQ(console.screen().scrollCount(), scrollsBefore + 2);
    EXPECT_EQ(shown(21, 1), ":Q" + repeated('a', 78));
    EXPECT_EQ(shown(22, 1), repeated('a', 80));
    EXPECT_EQ(shown(23, 1), "z");
    EXPECT_EQ(shown(24, 1), "");
    EXPECT_EQ(shown(25, 1), "bottom row");
    EXPECT_EQ(cursor().row, 24);
    EXPECT_EQ(cursor().column, 1);
}

// The 60 characters leave 6 on row 13. As Enter counts from the cursor's row and not from the end
// of the line, the cursor ends at the start of row 13, on top of that text.
TEST_F(LineInputTest, EnterEndsTheLineBelowTheCursorRow) {
    // The line covers rows 12 and 13; the cursor stands on row 12 at enter.
    play({typed(repeated('a', 60)), {ext(key::Home)}, {enter}});
    EXPECT_EQ(askLetter(), repeated('a', 60));
    EXPECT_EQ(shown(13, 1), repeated('a', 6));
    EXPECT_EQ(cursor().row, 13);
    EXPECT_EQ(cursor().column, 1);
}

TEST_F(LineInputTest, RunsTheCheckPointOnceBeforeAndNeverInside) {
    CountingCheckPoints counter(console);
    int& checkPoints = counter.count;
    console.moveCursor(12, 26);
    // Cleared after the cursor is placed, so that only what readLine runs is counted.
    checkPoints = 0;
    play({typed("a"), {ext(key::Left)}, typed("b"), {enter}});
    EXPECT_EQ(readLine(console, ":"), "b");
    EXPECT_EQ(checkPoints, 1);
    // Check points must work again for the caller once the line is done.
    EXPECT_FALSE(console.checkPointsSuspended());
}

class LineInputStopTest : public LineInputTest, public ::testing::WithParamInterface<KeyPress> {};

// The break text goes after the end of the line and not at the cursor, which Left has put on the
// b; otherwise it would overwrite it. The stop reaches the test as a ProgramExit thrown out of
// readLine, with status 0.
TEST_P(LineInputStopTest, StopsTheProgramAfterBreakAndOneKey) {
    writeQuestion();
    // Created after the question is written, so the check point counted at the end is the one
    // readLine runs.
    CountingCheckPoints counter(console);
    int& checkPoints = counter.count;
    std::vector<std::string> shownAtTheEnd;
    device.onPresent = [this, &shownAtTheEnd](const TextScreen& screen) {
        // The rows are copied at the first frame that shows the message; the emptiness test keeps
        // later frames from replacing them or typing another y.
        if (screen.rowText(13).starts_with("Press any key") && shownAtTheEnd.empty()) {
            shownAtTheEnd = {screen.rowText(12), screen.rowText(13), screen.rowText(14)};
            // Typed as the message comes up, before the user can have read it.
            device.typeAhead({ch('y')});
        }
    };
    // The cursor is moved off the end first; keys typed after the stop, and
    // one typed as the message shows, are dropped, so only a later press
    // answers the message.
    play({typed("ab"), {ext(key::Left)}, {GetParam(), ch('z')}, typed("q")});
    try {
        readLine(console, ":");
        FAIL() << "readLine returned";
    } catch (const ProgramExit& stopped) {
        EXPECT_EQ(stopped.status, 0);
    }
    // Guards the three index accesses below in case the message was never presented.
    ASSERT_EQ(shownAtTheEnd.size(), 3u);
    EXPECT_EQ(trimmed(shownAtTheEnd[0]), "Enter a letter to jump to:ab*Break*");
    EXPECT_EQ(trimmed(shownAtTheEnd[1]), "Press any key to return to system");
    EXPECT_EQ(trimmed(shownAtTheEnd[2]), "");
    // The editor is done with its cursor before the message.
    EXPECT_EQ(console.screen().cursorShape(), CursorShape::Hidden);
    // No batch is left over, so the q was really needed to get past the message.
    EXPECT_TRUE(device.batches.empty());
    EXPECT_EQ(device.closes, 1);
    EXPECT_EQ(checkPoints, 1);
}

INSTANTIATE_TEST_SUITE_P(CtrlCAndCtrlBreak, LineInputStopTest,
                         ::testing::Values(ch(3), ext(key::Break)),
                         [](const ::testing::TestParamInfo<KeyPress>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // key's kind is used to pick a plain name; the two values differ in
                             // it.
                             return info.param.kind == KeyKind::Character ? "CtrlC" : "CtrlBreak";
                         });

// With no Enter the editor comes to a wait that the script cannot serve, and the device's
// exception passes out through readLine.
TEST_F(LineInputTest, ScriptWithoutEnterFailsInsteadOfHanging) {
    play({typed("ab")});
    EXPECT_THROW(askLetter(), ScriptExhausted);
}

}  // namespace
}  // namespace clc
