// The letter jump as a user at a terminal meets it: F4 asks for a letter on
// a fresh frame, the line is edited with the keys as terminals send them,
// a letter resumes the listing at its section and anything else does not,
// and Ctrl+C in the line stops the program.
#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "tests/e2e/command_screens.h"
#include "tests/e2e/listing_screens.h"
#include "tests/e2e/session_checks.h"
#include "tests/e2e/terminal_session.h"

namespace clc::e2e {
namespace {

constexpr std::string_view redoMessage = "Redo from start";
// Looked for only to show that a break ends the program without the closing screen.
constexpr std::string_view closingThanks = "Thank you for using CLC!";

// The line editor waits for a key: the cursor shown on the typing cell.
::testing::AssertionResult waitsForKeyAt(TerminalSession& session, int row, int column,
                                         int shape = VTERM_PROP_CURSORSHAPE_BLOCK) {
    const testing::VirtualTerminal& screen = session.screen();
    // All four conditions must hold at the same moment; a cursor that passes the cell while
    // hidden, or stands there in the other shape, does not count.
    const auto waiting = [&] {
        return screen.cursorVisible() && screen.cursorRow() == row &&
               screen.cursorColumn() == column && screen.cursorShape() == shape;
    };
    if (session.waitUntil(waiting)) return ::testing::AssertionSuccess();
    // The message reads the screen again after the wait has failed, so it reports the last state
    // reached.
    return ::testing::AssertionFailure()
           << "want the cursor visible at row " << row << " column " << column << " in shape "
           << shape << "; it is " << (screen.cursorVisible() ? "visible" : "hidden") << " at row "
           << screen.cursorRow() << " column " << screen.cursorColumn() << " in shape "
           << screen.cursorShape() << "\n"
           << screen.dump();
}

::testing::AssertionResult cursorHidden(TerminalSession& session) {
    // Waits instead of looking once, because the sequence that hides the cursor may arrive after
    // the text a test has just compared.
    if (session.waitUntil([&] { return !session.cursorVisible(); })) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the cursor stays visible";
}

// From the start to the question, asked during the first page wait.
::testing::AssertionResult askedOnFirstPage(TerminalSession& session) {
    // The failure's own message is kept and only extended, so the screen difference still shows
    // along with the step that failed.
    if (auto first = showsPage(session, 1); !first) {
        return first << "(the first page)";
    }
    if (!session.send(keys::f4)) return ::testing::AssertionFailure() << "F4 not taken";
    if (auto asked = showsEventually(session, questionScreen()); !asked) return asked;
    // The text alone does not prove that the editor is reading. Waiting for the cursor on the
    // typing cell as well lets the tests send their keys to the line and not to the page wait.
    return waitsForKeyAt(session, questionRow, lineColumn);
}

// The line's cells from its start, blanks kept.
std::string lineShown(const TerminalSession& session, int length) {
    // Starts at the typing cell, so index 0 of the result is the first typed character.
    return session.textAt(questionRow, lineColumn, length);
}

// Follows the cursor through typing, Insert, Left and Enter. Shape and column are checked together
// at each step: the block stands for overwriting and the underline for insert mode.
TEST(LetterJumpQuestion, StandsOnAFreshFrameWithTheCursorWhereTypingGoes) {
    TerminalSession session;
    ASSERT_TRUE(askedOnFirstPage(session));

    ASSERT_TRUE(session.send("ab"));
    ASSERT_TRUE(showsEventually(session, questionWithLine("ab")));
    ASSERT_TRUE(waitsForKeyAt(session, questionRow, lineColumn + 2));

    // Insert changes the shape only; the column stays at 29, two cells after the typing cell at
    // 27.
    ASSERT_TRUE(session.send(keys::insert));
    EXPECT_TRUE(
        waitsForKeyAt(session, questionRow, lineColumn + 2, VTERM_PROP_CURSORSHAPE_UNDERLINE));
    // Left ends insert mode.
    ASSERT_TRUE(session.send(keys::left));
    // The default shape is the block, so this checks the end of insert mode as well as the move
    // from column 29 to 28.
    EXPECT_TRUE(waitsForKeyAt(session, questionRow, lineColumn + 1));
    // Insert mode is switched on again so that Enter is pressed with the underline cursor showing.
    ASSERT_TRUE(session.send(keys::insert));
    EXPECT_TRUE(
        waitsForKeyAt(session, questionRow, lineColumn + 1, VTERM_PROP_CURSORSHAPE_UNDERLINE));

    // Two letters are no answer to jump by, so the question gives way to a frame without entries.
    ASSERT_TRUE(session.send(keys::enter));
    EXPECT_TRUE(showsEventually(session, framePage(0, 0)));
    EXPECT_TRUE(cursorHidden(session));
}

// One answer that jumps: what is typed before Enter, and the section expected from it, which tells
// apart the raw line and the letter read from it.
struct JumpCase {
    std::string_view name;
    std::string_view typed;
    char section;  // the letter whose section the jump resumes at
};
// GoogleTest finds this overload through the type's namespace and prints the case's name in
// failures instead of the bytes of the struct.
void PrintTo(const JumpCase& c, std::ostream* out) {
    *out << c.name;
}

class LetterJumpAnswer : public ::testing::TestWithParam<JumpCase> {};

// Answers during the first page wait, compares the page the jump opens, then presses one key to
// see that paging goes on from the new position and not from the old one.
TEST_P(LetterJumpAnswer, ResumesAtTheLettersSectionAndPagesOnFromThere) {
    const JumpCase& jump = GetParam();
    TerminalSession session;
    ASSERT_TRUE(askedOnFirstPage(session));
    ASSERT_TRUE(session.send(std::string(jump.typed) + std::string(keys::enter)));
    // The expected page comes from the catalogue through the section letter, so no entry number is
    // written into the cases.
    const std::size_t first = resumeOf(jump.section);
    ASSERT_TRUE(showsEventually(session, jumpPage(first)));
    EXPECT_TRUE(cursorHidden(session));

    // The first page after a jump holds 16 entries, the next ones 17.
    ASSERT_TRUE(session.send(keys::space));
    // A section near the end may leave nothing for a second page. From 'W' the few entries all fit
    // on the first one, so the next key brings the closing screen instead.
    if (const Page next = pageFrom(first, 2); next.count > 0) {
        EXPECT_TRUE(showsEventually(session, framePage(next)));
    } else {
        EXPECT_TRUE(showsEventually(session, closingScreen()));
    }
}

// Case does not matter, blanks around the letter are dropped, and a pair of quotes is taken off,
// with blanks allowed after the closing one. Each of these spellings must give the same section as
// the bare letter.
INSTANTIATE_TEST_SUITE_P(
    Letters, LetterJumpAnswer,
    ::testing::Values(JumpCase{"LowerM", "m", 'M'}, JumpCase{"LowerJ", "j", 'J'},
                      JumpCase{"UpperJ", "J", 'J'}, JumpCase{"LowerC", "c", 'C'},
                      JumpCase{"BlanksAround", "  m  ", 'M'}, JumpCase{"Quoted", "\"m\"", 'M'},
                      JumpCase{"QuotedThenBlanks", "\"m\"   ", 'M'},
                      JumpCase{"NearTheEnd", "w", 'W'}, JumpCase{"LowerX", "x", 'X'},
                      JumpCase{"UpperYHasNoEntries", "Y", 'Y'}),
    [](const auto& info) { return std::string(info.param.name); });

// One answer that is accepted but names no letter, with the key that ends the wait afterwards; the
// keys include function keys to show that they have lost their meaning there.
struct StayCase {
    std::string_view name;
    std::string_view typed;
    std::string_view waitEndingKey;
};
void PrintTo(const StayCase& c, std::ostream* out) {
    *out << c.name;
}

class LetterJumpNoLetter : public ::testing::TestWithParam<StayCase> {};

// The accepted answer returns to the interrupted page wait with a blank frame in place of the
// page. One more key must therefore be pressed before the listing moves.
TEST_P(LetterJumpNoLetter, LeavesTheBlankFrameUntilAKeyThenTheListingGoesOn) {
    const StayCase& stay = GetParam();
    TerminalSession session;
    ASSERT_TRUE(askedOnFirstPage(session));
    ASSERT_TRUE(session.send(std::string(stay.typed) + std::string(keys::enter)));
    ASSERT_TRUE(showsEventually(session, framePage(0, 0)));
    EXPECT_TRUE(cursorHidden(session));

    // The traps stay Off for the rest of the wait: a function key ends it as
    // any key would, and the entry that filled the first page comes next.
    ASSERT_TRUE(session.send(stay.waitEndingKey));
    // Page 2 rules out the other outcomes: a live F1 would show the help, F4 the question again,
    // and F3 would hold the page.
    EXPECT_TRUE(showsPage(session, 2));
}

// Blanks inside quotes belong to the answer, so " m" in quotes is two characters, while unquoted
// blanks are dropped. A quote after the letter is an ordinary character, which makes m" two
// characters as well.
INSTANTIATE_TEST_SUITE_P(Answers, LetterJumpNoLetter,
                         ::testing::Values(StayCase{"Empty", "", keys::space},
                                           StayCase{"TwoLetters", "ab", keys::f1},
                                           StayCase{"Digit", "5", keys::f4},
                                           StayCase{"Punctuation", ".", keys::f3},
                                           StayCase{"EmptyQuotes", "\"\"", keys::space},
                                           StayCase{"BlankInsideQuotes", "\" m\"", keys::enter},
                                           StayCase{"QuoteAfterLetter", "m\"", keys::space}),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameter is the typed line itself, without a name of its own; the instantiation below
// spells one from its characters.
class LetterJumpRedo : public ::testing::TestWithParam<std::string_view> {};

// A refused line leaves the question open: the message and a new ':' appear below it, and the
// second line must work as a first one would, down to the jump.
TEST_P(LetterJumpRedo, AsksAgainBelowAndTheNextLineJumps) {
    const std::string_view typed = GetParam();
    TerminalSession session;
    ASSERT_TRUE(askedOnFirstPage(session));
    // Insert mode does not carry over to the line asked again.
    ASSERT_TRUE(session.send(keys::insert));
    ASSERT_TRUE(session.send(std::string(typed) + std::string(keys::enter)));

    // The refused line stays readable on row 12. The message stands two rows lower, on row 14, and
    // the new line starts on row 15 with its ':' in column 1, so typing goes to column 2.
    ExpectedScreen redo = questionWithLine(typed);
    redo.put(14, 1, redoMessage, 5);
    redo.put(15, 1, ":", 5);
    ASSERT_TRUE(showsEventually(session, redo));
    // Insert was pressed before the refused line, so the block shape expected by default is what
    // shows that the mode was reset.
    ASSERT_TRUE(waitsForKeyAt(session, 15, 2));

    ASSERT_TRUE(session.send("w"));
    ASSERT_TRUE(session.waitForTextAt(15, 1, ":w"));
    ASSERT_TRUE(session.send(keys::enter));
    // Only row 12 is erased: the message and the second line stay below the
    // few entries from "WDF" to the end.
    ExpectedScreen jumped = framePage(pageFrom(resumeOf('W'), 1));
    jumped.put(14, 1, redoMessage, 5);
    jumped.put(15, 1, ":w", 5);
    EXPECT_TRUE(showsEventually(session, jumped));
}

// Two things are refused here: a comma outside quotes, and anything but blanks after a closing
// quote. Blanks alone after it are accepted, as the jump cases show.
INSTANTIATE_TEST_SUITE_P(Refused, LetterJumpRedo,
                         ::testing::Values("a,b", "\"m\"x", "a,", ",", "\"m\",", "\"m\" x"),
                         [](const auto& info) {
                             std::string name;
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, and they must differ. The blank has to leave a mark, or the
                             // two quoted cases with an x would share a name: they become
                             // QuotemQuotex and QuotemQuote_x.
                             for (const char c : info.param) {
                                 name += c == ','   ? "Comma"
                                         : c == '"' ? "Quote"
                                         : c == ' ' ? "_"
                                                    : std::string(1, c);
                             }
                             return name;
                         });

// One editing sequence and its result. The keys are an owned string because most cases join them
// from several parts.
struct EditCase {
    std::string_view name;
    std::string keys;
    std::string_view shown;  // the line on the screen after the keys
    // Counted from 0 at the typing cell; it may lie one past the last character, where the next
    // one would go.
    int cursorIndex;
    // How often the terminal's bell rings during these keys, not since the program started.
    int bells;
    char section;  // the letter whose section Enter jumps to
};
void PrintTo(const EditCase& c, std::ostream* out) {
    *out << c.name;
}

class LetterJumpLineEditor : public ::testing::TestWithParam<EditCase> {};

// Checks each sequence twice: by the cells, cursor and bells it leaves on the screen, and by the
// jump that Enter makes from the line the program holds.
TEST_P(LetterJumpLineEditor, EditsTheLineWithTheTerminalsKeys) {
    const EditCase& edit = GetParam();
    TerminalSession session;
    ASSERT_TRUE(askedOnFirstPage(session));
    // The session's count runs from its start, so the test compares the difference.
    const int bellsBefore = session.bells();
    ASSERT_TRUE(session.send(edit.keys));

    // Cells the line no longer covers are blank again.
    std::string wanted(edit.shown);
    // Twelve cells are wider than the longest expected line, the nine of a tab and a letter, so
    // leftovers of deleted text just after the line are caught too.
    wanted.resize(12, ' ');
    const auto shownLength = static_cast<int>(wanted.size());
    EXPECT_TRUE(session.waitUntil([&] { return lineShown(session, shownLength) == wanted; }))
        << "shown '" << lineShown(session, shownLength) << "'";
    EXPECT_TRUE(waitsForKeyAt(session, questionRow, lineColumn + edit.cursorIndex));
    // Read after the cells and the cursor are as wanted. Bells of keys pressed before the last
    // visible change come earlier in the output, so they are counted by then.
    EXPECT_EQ(session.bells() - bellsBefore, edit.bells);

    // The screen could look right over a wrong line; only the section jumped to shows which letter
    // was really kept.
    ASSERT_TRUE(session.send(keys::enter));
    EXPECT_TRUE(showsEventually(session, jumpPage(resumeOf(edit.section))));
}

std::string keySequence(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (const std::string_view part : parts) joined += part;
    return joined;
}

// Most sequences type a stray character next to the letter and remove it, so a key that moves
// wrongly deletes the letter instead. With "xm", Home and Delete leave "m" with the cursor at 0.
// The bell cases expect one ring for each unsupported key, while the function keys stay silent. In
// "ab\x15m" the escape ends at 'm' because that is no hex digit; a letter from a to f there would
// become part of it.
INSTANTIATE_TEST_SUITE_P(
    Keys, LetterJumpLineEditor,
    ::testing::Values(
        EditCase{"HomeDelete", keySequence({"xm", keys::home, keys::del}), "m", 0, 0, 'M'},
        EditCase{"HomeVt220Delete", keySequence({"xm", keys::homeVt220, keys::del}), "m", 0, 0,
                 'M'},
        EditCase{"CtrlKHomeDelete", keySequence({"xm", "\x0b", keys::del}), "m", 0, 0, 'M'},
        EditCase{"BackspaceAtTheEnd", keySequence({"mx", keys::backspace}), "m", 1, 0, 'M'},
        EditCase{"LeftDelete", keySequence({"jx", keys::left, keys::del}), "j", 1, 0, 'J'},
        EditCase{"LeftSs3Delete", keySequence({"jx", keys::leftSs3, keys::del}), "j", 1, 0, 'J'},
        EditCase{"RightBackspace", keySequence({"xj", keys::home, keys::right, keys::backspace}),
                 "j", 0, 0, 'J'},
        EditCase{"RightSs3Backspace",
                 keySequence({"xj", keys::home, keys::rightSs3, keys::backspace}), "j", 0, 0, 'J'},
        EditCase{"EndBackspace", keySequence({"mx", keys::home, keys::end, keys::backspace}), "m",
                 1, 0, 'M'},
        EditCase{"EndVt220Backspace",
                 keySequence({"mx", keys::home, keys::endVt220, keys::backspace}), "m", 1, 0, 'M'},
        EditCase{"RightAtTheEndTypesABlank", keySequence({"m", keys::right}), "m ", 2, 0, 'M'},
        EditCase{"TabTypesBlanks", "\tm", "        m", 9, 0, 'M'},
        EditCase{"OverwriteReplaces", keySequence({"j", keys::home, "m"}), "m", 1, 0, 'M'},
        EditCase{"InsertThenCut",
                 keySequence({"j", keys::home, keys::insert, "m", keys::end, keys::backspace}), "m",
                 1, 0, 'M'},
        EditCase{"CtrlUErasesTheLine", "ab\x15m", "m", 1, 0, 'M'},
        EditCase{"FunctionKeysDoNothing",
                 keySequence({keys::f1, keys::f2, keys::f3, keys::f4, keys::f1Vt220, keys::f4Linux,
                              keys::f5, "m"}),
                 "m", 1, 0, 'M'},
        EditCase{"UpRingsTheBell", keySequence({"x", keys::up, keys::backspace, "m"}), "m", 1, 1,
                 'M'},
        EditCase{"OtherExtendedKeysRingTheBell",
                 keySequence({keys::pageUp, keys::ctrlF3, keys::shiftF1, keys::downSs3, "m"}), "m",
                 1, 4, 'M'}),
    [](const auto& info) { return std::string(info.param.name); });

// Fills the question's row to its end and beyond, then shows that Enter erases a fixed stretch of
// that row and not the whole typed line.
TEST(LetterJumpLineEditor, LongLineContinuesOnTheNextRowAndItsTailOutlivesTheQuestion) {
    TerminalSession session;
    ASSERT_TRUE(askedOnFirstPage(session));
    ASSERT_TRUE(session.send(std::string(60, 'x')));
    ExpectedScreen typed = questionScreen();
    // Columns 27 to 80 hold 54 of the 60 characters; the other six go to row 13, which leaves the
    // cursor in column 7.
    typed.put(questionRow, lineColumn, std::string(54, 'x'), 5);
    typed.put(13, 1, std::string(6, 'x'), 5);
    ASSERT_TRUE(showsEventually(session, typed));
    EXPECT_TRUE(waitsForKeyAt(session, 13, 7));

    // Erasing the question takes 63 cells of row 12 only.
    ASSERT_TRUE(session.send(keys::enter));
    ExpectedScreen after = framePage(0, 0);
    // Columns 1 to 63 are erased, which takes 37 of the 54 characters; the remaining 17 fill
    // columns 64 to 80.
    after.put(questionRow, 64, std::string(17, 'x'), 5);
    after.put(13, 1, std::string(6, 'x'), 5);
    EXPECT_TRUE(showsEventually(session, after));
}

TEST(LetterJumpLineEditor, ControlCharactersShowAsGlyphsAndNeverReachTheTerminalRaw) {
    TerminalSession session;
    ASSERT_TRUE(askedOnFirstPage(session));
    // Marks the end of the output so far, since the setup and the question contain control
    // sequences that are not under test.
    const std::size_t askedAt = session.output().size();

    // Ctrl+A, D, O, P, Q, S, V, W, X, Y, Z.
    ASSERT_TRUE(session.send("\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a"));
    // In the order of the keys sent, one glyph for each byte. All eleven are multi-byte in UTF-8
    // but take one cell each, so the cursor moves eleven columns.
    constexpr std::string_view glyphs = "☺♦☼►◄‼▬↨↑↓→";
    ExpectedScreen typed = questionScreen();
    typed.put(questionRow, lineColumn, glyphs, 5);
    EXPECT_TRUE(showsEventually(session, typed));
    EXPECT_TRUE(waitsForKeyAt(session, questionRow, lineColumn + 11));

    EXPECT_TRUE(noStrayControls(std::string_view(session.output()).substr(askedAt)))
        << "a glyph written raw";

    ASSERT_TRUE(session.send(keys::enter));
    EXPECT_TRUE(showsEventually(session, framePage(0, 0)));
}

// Breaks off the line while insert mode is on, the state with most to restore: the program must
// report the break, wait for a key, and leave the terminal with its block cursor.
TEST(LetterJumpBreak, CtrlCStopsTheProgramAfterOneKeyAndGivesTheTerminalBack) {
    TerminalSession session;
    ASSERT_TRUE(askedOnFirstPage(session));
    ASSERT_TRUE(session.send(keys::insert));
    ASSERT_TRUE(session.send("ab"));
    ASSERT_TRUE(
        waitsForKeyAt(session, questionRow, lineColumn + 2, VTERM_PROP_CURSORSHAPE_UNDERLINE));
    ASSERT_TRUE(session.send(keys::ctrlC));

    ASSERT_TRUE(session.waitForTextAt(questionRow, lineColumn, "ab*Break*"))
        << session.screen().dump();
    ASSERT_TRUE(session.waitForTextAt(13, 1, "Press any key to return to system"))
        << session.screen().dump();
    // The whole row is compared, so the break mark must follow the typed text directly and the
    // question must still stand before it.
    EXPECT_EQ(session.rowText(questionRow), std::string(jumpQuestion) + ":ab*Break*");

    EXPECT_EQ(pressUntilExit(session, "q"), ExitStatus::exitedWith(0));
    EXPECT_TRUE(terminalGivenBack(session));
    EXPECT_EQ(session.cursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK)
        << "the insert-mode cursor shape is left behind";
    // Asks about every screen recorded during the session, because a closing screen that was drawn
    // and then replaced would not be visible at the end.
    EXPECT_FALSE(session.wasShown([](const testing::VirtualTerminal& screen) {
        return screen.contains(closingThanks);
    })) << "the closing screen was shown";
    // Neither the question's row nor the message contains a 'q', so one on these rows could only
    // be an echo of the final key.
    EXPECT_FALSE(session.wasShown([](const testing::VirtualTerminal& screen) {
        return screen.rowContains(12, "q") || screen.rowContains(13, "q") ||
               screen.rowContains(14, "q");
    })) << "the final key was shown";
}

// At the last page there are no entries left to go on with, so the jump has to start the listing
// again. The test follows it through its pages to a normal exit.
TEST(LetterJumpAtTheEnd, ALetterRunsTheListingAgainToTheEndAndWaitsThere) {
    TerminalSession session;
    ASSERT_TRUE(showsPage(session, 1));
    ASSERT_TRUE(toTheLastPage(session));
    ASSERT_TRUE(session.send(keys::f4));
    ASSERT_TRUE(showsEventually(session, questionScreen()));
    ASSERT_TRUE(waitsForKeyAt(session, questionRow, lineColumn));
    ASSERT_TRUE(session.send("c\r"));
    const std::size_t first = resumeOf('C');
    ASSERT_TRUE(showsEventually(session, framePage(pageFrom(first, 1))));

    // From "CC" on to the last page: 16 entries, then pages of 17, then what is left.
    const int pages = pagesFrom(first);
    // The first page is already shown, so one key fewer than the number of pages reaches the last:
    // five pages would take four blanks. They are sent together and each page wait takes one.
    ASSERT_TRUE(session.send(std::string(static_cast<std::size_t>(pages - 1), ' ')));
    ASSERT_TRUE(showsEventually(session, framePage(pageFrom(first, pages))));
    ASSERT_TRUE(session.send(keys::space));
    ASSERT_TRUE(showsEventually(session, closingScreen()));
    // The closing screen waits for a key of its own; only this one ends the program.
    ASSERT_TRUE(session.send(keys::space));
    EXPECT_EQ(session.waitExit(), ExitStatus::exitedWith(0));
}

// Here the resumed wait is the last page's, so the key after the blank frame leads to the closing
// screen where a wait on an earlier page would lead to more entries.
TEST(LetterJumpAtTheEnd, NoLetterKeepsTheWaitWhoseNextKeyClosesEvenAFunctionKey) {
    TerminalSession session;
    ASSERT_TRUE(showsPage(session, 1));
    ASSERT_TRUE(toTheLastPage(session));
    ASSERT_TRUE(session.send(keys::f4));
    ASSERT_TRUE(showsEventually(session, questionScreen()));
    ASSERT_TRUE(session.send(keys::enter));
    ASSERT_TRUE(showsEventually(session, framePage(0, 0)));
    // The traps are Off: F1 ends the wait instead of showing the help.
    ASSERT_TRUE(session.send(keys::f1));
    EXPECT_TRUE(showsEventually(session, closingScreen()));
}

}  // namespace
}  // namespace clc::e2e
