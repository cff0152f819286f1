/*
 * Runs the whole lister against scripted keys and checks the screens it shows, from the paged
 * listing through help, pauses and letter jumps to the closing screen. Tests script their keys
 * before they call run(), which gives the exit code, or scriptRanDry once the program waits for a
 * key that the script no longer has. The device counts the waits and keeps a screen for each,
 * numbered from zero, while device.shown is what stands there when the run is over. A wait on
 * which the script runs dry counts too, so the number of waits tells which key ended what.
 */
#include <gtest/gtest.h>

#include "live_allocations.h"
#include "program_fixture.h"
#include "tests/support/listing_pages.h"

namespace clc {
namespace {

using testing::enter;
using testing::entryText;
using testing::fKey;
using testing::lastIndex;
using testing::listingPage;
using testing::Page;
using testing::pageCount;
using testing::pageFrom;
using testing::resumeOf;
using testing::space;
using testing::trimmed;

// The helpers take a screen rather than the device, so they serve equally for a screen kept at a
// wait and for device.shown.
class ListerTest : public testing::ProgramFixture {
protected:
    // Rows first..first+count-1 hold entries from `index` on, in their
    // colours: acronym 9, marker 5 at column 8, expansion 15 from column 10.
    static void expectEntries(const TextScreen& screen, int firstRow, std::size_t index,
                              int count) {
        for (int i = 0; i < count; ++i) {
            const int row = firstRow + i;
            // Row and entry advance together: with firstRow 5 and index 16, i = 2 checks entry 18
            // on row 7.
            const std::size_t at = index + static_cast<std::size_t>(i);
            // The checks sit in a shared loop, so without this trace a failure would not tell
            // which row or entry it was about.
            SCOPED_TRACE("row " + std::to_string(row) + ", entry " + std::to_string(at));
            EXPECT_EQ(trimmed(screen, row), entryText(at));
            EXPECT_EQ(colourAt(screen, row, 1), 9);
            EXPECT_EQ(colourAt(screen, row, 8), 5);
            EXPECT_EQ(colourAt(screen, row, 10), 15);
        }
    }
    // The page's entries on rows 5 onward.
    static void expectPage(const TextScreen& screen, Page page) {
        expectEntries(screen, 5, page.first, page.count);
    }
    // Checks what surrounds the entries: rows 1 to 4 and 23 to 25. Rows 5 to 22 are left to the
    // caller, so the same check fits pages of different lengths.
    static void expectFrame(const TextScreen& screen) {
        EXPECT_EQ(screen.rows(), 25);
        EXPECT_EQ(trimmed(screen, 1),
                  "\xFE CLC \xFE=- Crews/Lexicon Companion -=\xFE Release 3.50 \xFE=- A WeFT "
                  "Production -=\xFE");
        // The initials of the product's name stand out against the words.
        for (int column : {3, 11, 17, 25}) EXPECT_EQ(colourAt(screen, 1, column), 1);
        // Column 12 is the second letter of the word whose initial stands at column 11, so the two
        // checks together pin the change from colour 1 to colour 5.
        EXPECT_EQ(colourAt(screen, 1, 12), 5);
        EXPECT_EQ(colourAt(screen, 1, 1), 13);
        EXPECT_EQ(trimmed(screen, 2), "");
        EXPECT_EQ(text(screen, 3, 24, 31), "Written by Sombre Weatherbottom");
        EXPECT_EQ(colourAt(screen, 3, 24), 13);
        EXPECT_EQ(trimmed(screen, 4), "");
        // Leading blanks count in the comparison, so the text also fixes its position: 24 blanks
        // put the first mark in column 25, where the colour is checked next.
        EXPECT_EQ(trimmed(screen, 23),
                  "                        \xFE FoNdLe a KeY (F1 for Help) \xFE");
        EXPECT_EQ(colourAt(screen, 23, 25), 1);
        EXPECT_EQ(colourAt(screen, 23, 27), 15);
        EXPECT_EQ(colourAt(screen, 23, 54), 1);
        EXPECT_EQ(trimmed(screen, 24), "");
        EXPECT_EQ(trimmed(screen, 25), "");
        EXPECT_EQ(screen.cursorShape(), CursorShape::Hidden);
    }
    static void expectHelp(const TextScreen& screen) {
        EXPECT_EQ(text(screen, 7, 29, 21), "\xFE CLC Functions 1-4 \xFE");
        EXPECT_EQ(colourAt(screen, 7, 29), 4);
        EXPECT_EQ(colourAt(screen, 7, 31), 5);
        EXPECT_EQ(trimmed(screen, 9), "           F1 - Displays This Help Screen");
        EXPECT_EQ(colourAt(screen, 9, 12), 15);
        EXPECT_EQ(colourAt(screen, 9, 15), 9);
        EXPECT_EQ(trimmed(screen, 10), "           F2 - Exit to OS");
        EXPECT_EQ(trimmed(screen, 11), "           F3 - Pauses Screen");
        EXPECT_EQ(trimmed(screen, 12),
                  "           F4 - Jump to Acronyms Beginning With a Certain Letter");
        EXPECT_EQ(trimmed(screen, 14), "                               \xFE Syntax Key \xFE");
        EXPECT_EQ(trimmed(screen, 16), " [-] \xC4> Acronyms followed by a dash stand for groups");
        EXPECT_EQ(trimmed(screen, 17),
                  " [=] \xC4> Acronyms followed by an equal sign stand for other BBS-related "
                  "acronyms");
        // Column 7 is the head of the arrow and column 9 the first letter of the explanation, one
        // on each side of the colour change.
        EXPECT_EQ(colourAt(screen, 17, 7), 9);
        EXPECT_EQ(colourAt(screen, 17, 9), 15);
        // These are the rows without help text. A page has its entries from row 5 on, so remains
        // of a listing that was not cleared would show up here.
        for (int row : {5, 6, 8, 13, 15, 18, 19, 20, 21, 22, 24, 25}) {
            EXPECT_EQ(trimmed(screen, row), "") << "row " << row;
        }
        EXPECT_EQ(trimmed(screen, 23),
                  "                       \xFE FoNdLe Any Key to Exit Help \xFE");
        EXPECT_EQ(colourAt(screen, 23, 24), 1);
        EXPECT_EQ(colourAt(screen, 23, 26), 15);
    }
};

TEST_F(ListerTest, ListsEveryPageThenClosesAfterTheLastOne) {
    // One key for each wait. With one key fewer the closing screen would find the script empty,
    // and run() would return scriptRanDry instead of 0.
    for (int i = 0; i < pageCount + 1; ++i) device.type(space);
    EXPECT_EQ(run(), 0);
    // A wait after every page but the last, the end of the list, the closing screen.
    ASSERT_EQ(device.waits, pageCount + 1);

    // Waits count from 0 and pages from 1, so the wait at index n belongs to page n + 1 as long as
    // each key simply turns a page.
    expectFrame(atWait(0));
    expectPage(atWait(0), listingPage(1));
    EXPECT_EQ(trimmed(atWait(0), 21), "");
    EXPECT_EQ(trimmed(atWait(0), 22), "");

    expectFrame(atWait(1));
    expectPage(atWait(1), listingPage(2));
    EXPECT_EQ(trimmed(atWait(1), 22), "");

    // The last page ends with the last entry and waits there.
    const Page last = listingPage(pageCount);
    const TextScreen& lastPage = atWait(static_cast<std::size_t>(pageCount - 1));
    expectFrame(lastPage);
    expectPage(lastPage, last);
    EXPECT_EQ(last.first + static_cast<std::size_t>(last.count) - 1, lastIndex);
    // The acronym comes straight from the catalogue, so this check does not lean on entryText as
    // expectPage does.
    const std::string_view lastAcronym = catalogue::at(lastIndex).acronym;
    // Entries start on row 5, so the last of them stands on row 4 + count: three entries would
    // fill rows 5, 6 and 7.
    EXPECT_EQ(text(lastPage, 4 + last.count, 1, lastAcronym.size()), lastAcronym);

    EXPECT_EQ(atWait(static_cast<std::size_t>(pageCount)).rows(), 43);
    EXPECT_EQ(device.closes, 1);
    // No wait follows the last key, so the final state can only be read from device.shown.
    EXPECT_EQ(device.shown.rows(), 25);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(trimmed(device.shown, row), "");
}

// typeAhead makes the key available without a wait, unlike type, whose keys are handed over at
// waits. The program finds it after the first frame and ends normally, still closing the device
// once.
TEST_F(ListerTest, KeyTypedAheadEndsTheProgramAfterTheFirstFrame) {
    device.typeAhead({KeyPress::character('x')});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(device.waits, 0);
    EXPECT_EQ(device.closes, 1);
}

// At this point F1 is not yet trapped, so it ends the program like the 'x' above instead of
// opening help.
TEST_F(ListerTest, FunctionKeysTypedAheadAreOrdinaryKeysToo) {
    device.typeAhead({fKey(1)});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(device.waits, 0);
}

TEST_F(ListerTest, KeysTypedDuringAPageSkipOnePageEach) {
    // The three keys arrive together at one wait. Page 1 blocks and receives them, pages 2 and 3
    // use up the other two, page 4 blocks for the single key, and page 5 blocks on an empty
    // script: three waits in all.
    device.type({space, space, space});
    device.type(space);
    EXPECT_EQ(run(), scriptRanDry);
    // The burst ends three page waits without blocking, the fourth key one more.
    ASSERT_EQ(device.waits, 3);
    expectPage(device.shown, listingPage(5));
}

// Help does not end the page wait it interrupts. The wait goes on under the help text, so the key
// that leaves help also ends the wait, and page 2 comes next without page 1 being drawn again.
TEST_F(ListerTest, HelpReplacesThePageAndTheNextKeyContinuesTheListing) {
    typeEach({fKey(1), fKey(3)});  // F3 is Off under the help screen: an ordinary key
    EXPECT_EQ(run(), scriptRanDry);
    ASSERT_EQ(device.waits, 3);
    expectHelp(atWait(1));
    expectFrame(atWait(2));
    expectPage(atWait(2), listingPage(2));
}

TEST_F(ListerTest, HelpServicedWhileWritingGoesOnBelowTheHelpText) {
    // F1 arrives in the middle of the first page.
    device.beforeTake = [this](int take) {
        // The F1 has to come while the page is being written, when its trap is armed. Typed ahead
        // before the run, it would end the program, as in the test above.
        if (take == 200) device.typeAhead({fKey(1)});
    };
    EXPECT_EQ(run(), scriptRanDry);
    ASSERT_EQ(device.waits, 1);
    // The listing went on from row 18 below the help text, with the page
    // counter restarted: the 16 lines up to the next page wait scroll the
    // help text up by 10 rows, the banner and the title out of sight.
    const TextScreen& screen = atWait(0);
    // With a scroll of 10 rows, the F4 line moves from row 12 to row 2 and the "[=]" line from row
    // 17 to row 7. The cursor ends on 18 + 16 - 10 = 24.
    EXPECT_EQ(trimmed(screen, 2),
              "           F4 - Jump to Acronyms Beginning With a Certain Letter");
    EXPECT_EQ(text(screen, 7, 2, 3), "[=]");
    EXPECT_EQ(screen.cursorRow(), 24);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

// The waits are page 1, the pause, page 1 again and page 2. The key that ends a pause is used up
// by it, so a second one is needed to turn the page.
TEST_F(ListerTest, PauseCostsOneExtraKey) {
    typeEach({fKey(3), space, space});
    EXPECT_EQ(run(), scriptRanDry);
    ASSERT_EQ(device.waits, 4);
    expectPage(atWait(2), listingPage(1));  // still the first page after the pause
    expectPage(device.shown, listingPage(2));
}

// The second F3 does not end the running pause but is remembered until a key does. The three
// spaces then end the first pause, the second pause and the page wait, which is why wait 4 still
// shows page 1.
TEST_F(ListerTest, F3DuringAPauseStartsASecondPause) {
    typeEach({fKey(3), fKey(3), space, space, space});
    EXPECT_EQ(run(), scriptRanDry);
    // Page wait, pause, end it, second pause, end it, end the page wait.
    ASSERT_EQ(device.waits, 6);
    expectPage(atWait(4), listingPage(1));
    expectPage(device.shown, listingPage(2));
}

// The second F3 is remembered as above, but help forgets it. The first space ends the pause and
// the second the page wait. If the remembered pause survived, the second space would go to it, and
// the help text would still be showing at the end instead of page 2.
TEST_F(ListerTest, HelpInsideAPauseDropsARememberedPause) {
    typeEach({fKey(3), fKey(3), fKey(1), space, space});
    EXPECT_EQ(run(), scriptRanDry);
    ASSERT_EQ(device.waits, 6);
    expectHelp(atWait(3));  // drawn inside the pause
    expectHelp(atWait(4));  // the pause has ended; the page wait goes on
    expectPage(device.shown, listingPage(2));
}

// Shift+F1 opens help and Ctrl+F3, two codes after Ctrl+F1, pauses. The waits are page 1, help,
// page 2, the pause, page 2 again and page 3.
TEST_F(ListerTest, ModifiedFunctionKeysActLikeThePlainKeyWhileArmed) {
    typeEach({KeyPress::extended(key::ShiftF1), space, KeyPress::extended(key::CtrlF1 + 2), space,
              space});
    EXPECT_EQ(run(), scriptRanDry);
    ASSERT_EQ(device.waits, 6);
    expectHelp(atWait(1));
    expectPage(atWait(3), listingPage(2));  // the pause held page 2 for one key
}

TEST_F(ListerTest, ClosingScreenFromAPageWait) {
    typeEach({fKey(2), space});
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(device.waits, 2);
    const TextScreen& screen = atWait(1);
    ASSERT_EQ(screen.rows(), 43);
    // The literals are split after \xFA where a digit follows, because a hex escape takes in every
    // hex digit after it: "\xFA5" would be read as one escape too large for a char.
    const char* const rows[] = {
        "     This is only the third major release of CLC, and it is still",
        "very incomplete and may even have errors.  If you know of any other BBS",
        "acronyms or groups that can be added to future releases of this program,",
        "leave E-Mail for Sombre Weatherbottom on FoGGeD iN THe MiST, CoBaLT MooN",
        "PeaK, or The Rusty Anchor.  If your suggestion is implemented in a future",
        "release of CLC, you will receive up to 1000K worth of file points on ALL",
        "WeFT boards on which you are a user.",
        "",
        "This release has tons of new acronyms, about 75% of which I got from an acronym",
        "listing called 'KiLN' More Than Complete Acronym Reference.'  The other 25% were",
        "dug up the usual way (my own personal experience).  I think CLC has come a long",
        "way from Release 1.00; nonetheless, I believe it still has a long way to go.",
        "I need your help to make CLC even better!  Please call me at FoGGeD iN THe MiST",
        "if you have any comments, suggestions, or complaints about CLC, and I will",
        "gladly implement any worthwhile ideas in a future release and give you credit",
        "for your contribution(s).",
        "",
        "                 Thanx to: KiLN - for all the new acronyms!",
        "",
        "                        Salutations To: ZIV, TRoVe",
        "",
        "",
        "                            FoGGeD iN THe MiST",
        "",
        "                               212\xFA"
        "555\xFA"
        "0142",
        "",
        "                               -=\xFE WeFT \xFE=-",
        "            CoBaLT MooN PeaK                    The Rusty Anchor",
        "",
        "               313\xFA"
        "555\xFA"
        "0167                      503\xFA"
        "555\xFA"
        "0119",
        "",
        "",
        "",
        "                        \xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
        "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
        "                        \xBA Thank you for using CLC! \xBA",
        "                        \xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
        "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC",
    };
    for (int row = 1; row <= 5; ++row) EXPECT_EQ(trimmed(screen, row), "");
    // The 36 strings cover rows 6 to 41; rows[34], the thanks inside the box, is expected on row
    // 40.
    for (int i = 0; i < 36; ++i) EXPECT_EQ(trimmed(screen, 6 + i), rows[i]) << "row " << 6 + i;
    EXPECT_EQ(trimmed(screen, 42), "");
    EXPECT_EQ(trimmed(screen, 43), "");
    // One sampled cell. Rows with several samples show where the colour changes: on row 39 the
    // corners of the box at columns 25 and 52 have colour 12, the edge between them colour 4.
    struct Colour {
        int row, column, colour;
    };
    for (const Colour& c :
         {Colour{6, 6, 8}, Colour{21, 1, 8}, Colour{28, 29, 5}, Colour{30, 32, 9},
          Colour{32, 32, 12}, Colour{32, 36, 4}, Colour{32, 41, 12}, Colour{33, 13, 5},
          Colour{35, 16, 9}, Colour{35, 50, 9}, Colour{39, 25, 12}, Colour{39, 26, 4},
          Colour{39, 52, 12}, Colour{40, 25, 5}, Colour{40, 27, 15}, Colour{40, 52, 5},
          Colour{41, 25, 12}, Colour{41, 51, 4}, Colour{41, 52, 12}}) {
        EXPECT_EQ(colourAt(screen, c.row, c.column), c.colour) << c.row << "," << c.column;
    }
    EXPECT_EQ(screen.cursorRow(), 42);
    EXPECT_EQ(screen.cursorColumn(), 1);
    // The last key: back to 25 rows, cleared, colours 7 on 0, given back.
    EXPECT_EQ(device.shown.rows(), 25);
    EXPECT_EQ(device.shown.foreground(), 7);
    EXPECT_EQ(device.closes, 1);
}

// The first F1 opens help over the end-of-list wait. The second is an ordinary key there and ends
// that wait, and the space ends the closing screen. Help adds one wait, so it stands at index
// pageCount and the closing screen at pageCount + 1.
TEST_F(ListerTest, HelpDuringTheEndOfListWaitThenAKeyCloses) {
    for (int i = 0; i < pageCount - 1; ++i) device.type(space);
    typeEach({fKey(1), fKey(1), space});
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(device.waits, pageCount + 2);
    expectHelp(atWait(static_cast<std::size_t>(pageCount)));
    EXPECT_EQ(atWait(static_cast<std::size_t>(pageCount + 1)).rows(), 43);
}

// F2 leaves the listing for the closing screen, but a window of 25 rows cannot take 43. The
// program reports the error on the 25-row screen, waits for a key, which is the space, and still
// closes the device before it returns 255.
TEST_F(ListerTest, TerminalThatCannotShow43RowsIsAFatalError) {
    device.window = WindowSize{25, 80};
    typeEach({fKey(2), space});
    EXPECT_EQ(run(), 255);
    const TextScreen& screen = atWait(1);
    EXPECT_EQ(screen.rows(), 25);
    // The message on the row below the cursor (row 5 of the page wait), the
    // prompt after one empty row.
    EXPECT_EQ(trimmed(screen, 22), "Illegal function call");
    EXPECT_EQ(trimmed(screen, 24), "Press any key to return to system");
    EXPECT_EQ(device.closes, 1);
}

}  // namespace
}  // namespace clc

namespace clc {
namespace {

using testing::enter;
using testing::entryText;
using testing::fKey;
using testing::lastIndex;
using testing::listingPage;
using testing::Page;
using testing::pageCount;
using testing::pageFrom;
using testing::resumeOf;
using testing::space;
using testing::trimmed;

class LetterJumpTest : public testing::ProgramFixture {
protected:
    // Only scripts the keys: F4 to open the question, the answer, and Enter to submit it. Nothing
    // happens until run(), so a test can add more keys before or after the jump.
    void jumpTo(std::string_view answer) {
        device.type(fKey(4));
        typeText(answer);
        device.type(enter);
    }
};

TEST_F(LetterJumpTest, QuestionStandsOnRow12OfAFreshFrame) {
    device.type(fKey(4));
    EXPECT_EQ(run(), scriptRanDry);
    const TextScreen& screen = device.screensAtWaits.back();
    EXPECT_EQ(trimmed(screen, 12), "Enter a letter to jump to:");
    EXPECT_EQ(screen.cell(12, 1).foreground, 1);
    // The question is 26 characters long, so column 26 is its colon, in a colour of its own, and
    // the cursor waits in column 27.
    EXPECT_EQ(screen.cell(12, 26).foreground, 5);
    for (int row = 5; row <= 22; ++row) {
        if (row != 12) {
            EXPECT_EQ(trimmed(screen, row), "") << row;
        }
    }
    EXPECT_EQ(screen.cursorRow(), 12);
    EXPECT_EQ(screen.cursorColumn(), 27);
    EXPECT_EQ(screen.cursorShape(), CursorShape::Block);
}

struct Jump {
    const char* answer;
    char section;  // the letter whose section the answer jumps to
};

// WithParamInterface adds the parameter that TEST_P needs to a fixture that already has a base
// class of its own.
class LetterJumpAnswerTest : public LetterJumpTest, public ::testing::WithParamInterface<Jump> {};

TEST_P(LetterJumpAnswerTest, ResumesAtTheSectionWithAFullFirstPage) {
    jumpTo(GetParam().answer);
    EXPECT_EQ(run(), scriptRanDry);
    const TextScreen& screen = device.shown;
    const std::size_t index = resumeOf(GetParam().section);
    EXPECT_EQ(trimmed(screen, 5), entryText(index));
    // Row 12 held the question, so it gets its own check: it must now show the eighth entry, index
    // + 7, or be empty when the section starts fewer than eight entries before the end of the
    // list.
    EXPECT_EQ(trimmed(screen, 12), index + 7 < catalogue::size() ? entryText(index + 7) : "");
    // The page length is counted afresh from the jump target, not from where the interrupted page
    // stood. The row after its last entry must be empty.
    const int onPage = pageFrom(index, 1).count;
    EXPECT_EQ(trimmed(screen, 4 + onPage), entryText(index + static_cast<std::size_t>(onPage) - 1));
    EXPECT_EQ(trimmed(screen, 5 + onPage), "");
}

INSTANTIATE_TEST_SUITE_P(Letters, LetterJumpAnswerTest,
                         ::testing::Values(Jump{"m", 'M'}, Jump{"M", 'M'}, Jump{"j", 'J'},
                                           Jump{"J", 'J'}, Jump{"a", 'A'}, Jump{"x", 'X'},
                                           Jump{"Y", 'Y'}, Jump{"t", 'T'}),
                         [](const ::testing::TestParamInfo<Jump>& param) {
                             // Test names may hold only letters, digits and underscores. The
                             // suffix gives "mLower" and "MUpper", names that differ by more than
                             // case.
                             return std::string(1, param.param.answer[0]) +
                                    (std::isupper(param.param.answer[0]) ? "Upper" : "Lower");
                         });

class NoLetterTest : public LetterJumpTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoLetterTest, LeavesTheBlankFrameUntilAKey) {
    jumpTo(GetParam());
    // If F1 were still trapped it would open help, which leaves row 5 empty; the entry expected on
    // that row below shows that it acted as a plain key.
    device.type(fKey(1));  // traps stay Off after a refusal: an ordinary key
    EXPECT_EQ(run(), scriptRanDry);
    // The last screen belongs to the wait on which the script ran dry, so the blank frame left by
    // the refusal is the one before it.
    const TextScreen& blank = device.screensAtWaits.at(device.screensAtWaits.size() - 2);
    for (int row = 5; row <= 22; ++row) EXPECT_EQ(trimmed(blank, row), "") << row;
    // The page wait that F4 interrupted goes on; the entry that filled the
    // page opens the next one.
    EXPECT_EQ(trimmed(device.shown, 5), entryText(16));
}

// Among the refused answers are two letters, a digit, punctuation, a space, a pair of quotation
// marks and a byte above the ASCII range. No name generator is given, so the cases are numbered,
// since such characters could not stand in a test name.
INSTANTIATE_TEST_SUITE_P(Answers, NoLetterTest,
                         ::testing::Values("", "ab", "7", ".", " ", "\"\"", "\xE9"));

// The spaces bring the listing to its end-of-list wait, and the jump leaves from there. The list
// then runs again from the last entry, alone on row 5, and reaches a new end-of-list wait, so two
// more keys are needed to finish.
TEST_F(LetterJumpTest, JumpFromTheEndOfTheListRunsToTheEndAgain) {
    for (int i = 0; i < pageCount - 1; ++i) device.type(space);
    jumpTo("z");
    device.type(space);  // the end-of-list wait again, then the closing screen
    device.type(space);
    EXPECT_EQ(run(), 0);
    const TextScreen& end = device.screensAtWaits.at(device.screensAtWaits.size() - 2);
    EXPECT_EQ(trimmed(end, 5), entryText(lastIndex));
    EXPECT_EQ(trimmed(end, 6), "");
    EXPECT_EQ(device.screensAtWaits.back().rows(), 43);
}

TEST_F(LetterJumpTest, RedoFromStartThenALetter) {
    jumpTo("a,b");
    // No second F4 here: the comma makes the answer unacceptable as a whole, and the question is
    // asked again at once, ready for the "w".
    typeText("w");
    device.type(enter);
    EXPECT_EQ(run(), scriptRanDry);
    EXPECT_EQ(trimmed(device.shown, 5), entryText(resumeOf('W')));
}

// Ctrl+C breaks off the question without Enter. The typed "ab" stays on the row with the break
// mark right behind it, and the space answers the prompt below. The exit code is 0, as for a
// normal end.
TEST_F(LetterJumpTest, CtrlCDuringTheQuestionEndsTheProgram) {
    device.type(fKey(4));
    typeText("ab\x03");
    device.type(space);
    EXPECT_EQ(run(), 0);
    const TextScreen& screen = device.screensAtWaits.back();
    EXPECT_EQ(trimmed(screen, 12), "Enter a letter to jump to:ab*Break*");
    EXPECT_EQ(trimmed(screen, 13), "Press any key to return to system");
    EXPECT_EQ(device.closes, 1);
}

TEST_F(LetterJumpTest, AThousandJumpsLeaveNothingBehind) {
    // F4, a letter, Enter, a thousand times over, made as they are needed so
    // that the script itself neither grows nor shrinks.
    constexpr int jumps = 1000;
    int step = 0;
    // A kept screen for each wait would make the heap grow by itself and hide what the jumps do,
    // so the test reads only device.shown and what the hooks collect.
    device.keepScreens = false;
    device.generate = [&](std::vector<KeyPress>& keys) {
        if (step == 3 * jumps) return false;
        // Has to be read before the switch advances step. Steps 0, 1 and 2 are the three keys of
        // jump 0, and step 3 starts jump 1.
        const int jump = step / 3;
        switch (step++ % 3) {
            case 0:
                keys.push_back(fKey(4));
                break;
            case 1:
                // Even jumps go to 'q' and odd ones to 'b', so each jump changes section. The last
                // is number 999, an odd one, hence the 'B' section expected at the end.
                keys.push_back(KeyPress::character(jump % 2 ? 'b' : 'q'));
                break;
            default:
                keys.push_back(enter);
                break;
        }
        return true;
    };
    // The heap blocks alive at each wait for a question.
    std::vector<std::ptrdiff_t> liveAtQuestions;
    // Reserved before the run, so that recording a count does not itself allocate and alter the
    // next one. A question may be presented more than once, so there is room for three records per
    // jump.
    liveAtQuestions.reserve(3 * jumps);
    device.onPresent = [&](const TextScreen& screen) {
        // A block cursor in column 27 marks the question while its answer is still empty; a typed
        // letter moves the cursor on, and the listing hides it.
        if (screen.cursorShape() == CursorShape::Block && screen.cursorColumn() == 27) {
            liveAtQuestions.push_back(testing::liveAllocations());
        }
    };
    EXPECT_EQ(run(), scriptRanDry);
    EXPECT_EQ(trimmed(device.shown, 5), entryText(resumeOf('B')));  // the last answer was "b"
    ASSERT_GE(liveAtQuestions.size(), static_cast<std::size_t>(jumps));
    // The comparison starts at the eleventh record to leave out allocations made once during the
    // first questions. After that even one block lost per jump would make the numbers differ. The
    // stack check below works the same way: 32 bytes more per jump would come to 32000 after a
    // thousand, beyond the 16384 allowed.
    EXPECT_EQ(liveAtQuestions.back(), liveAtQuestions[10]);
    // Every wait stands at the same few depths: jumps unwind, they do not pile up.
    EXPECT_LT(device.highestWaitFrame - device.lowestWaitFrame, 16u * 1024u);
}

}  // namespace
}  // namespace clc
