/*
 * Builds the pictures that the tests expect of the help, the letter question, the jump's page, the
 * closing screen and the room notice. Fixed screens are tables of coloured text pieces that
 * putPieces() copies onto an ExpectedScreen, while the question and the jump's page start from
 * framePage(). The wording is written out here, apart from the contact numbers, the question and
 * the notice's opening, which are shared constants; a change to the program's other texts must be
 * repeated in the tables.
 */
#include "tests/e2e/command_screens.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "commands/closing_screen.h"
#include "tests/e2e/listing_screens.h"

namespace clc::e2e {
namespace {

// One run of text in a single colour. `column` counts terminal cells, not bytes: the arrow "
// \xE2\x94\x80> " is six bytes but four cells, so the piece after column 5 starts at 9.
struct Piece {
    int row;
    int column;
    std::string_view text;
    int foreground;
};

// Takes the table by reference to its array type, so tables of different lengths keep their size
// and the loop needs no count.
void putPieces(ExpectedScreen& screen, const auto& pieces) {
    for (const Piece& piece : pieces) {
        screen.put(piece.row, piece.column, piece.text, piece.foreground);
    }
}

// The help table, its footer and their colours; code page 437's 196 is the
// line of the arrows.
constexpr Piece helpPieces[] = {
    {7, 29, square, 4},
    {7, 30, " CLC Functions 1-4 ", 5},
    {7, 49, square, 4},
    {9, 12, "F1", 15},
    {9, 14, " - Displays This Help Screen", 9},
    {10, 12, "F2", 15},
    {10, 14, " - Exit to OS", 9},
    {11, 12, "F3", 15},
    {11, 14, " - Pauses Screen", 9},
    {12, 12, "F4", 15},
    {12, 14, " - Jump to Acronyms Beginning With a Certain Letter", 9},
    {14, 32, square, 4},
    {14, 33, " Syntax Key ", 5},
    {14, 45, square, 4},
    {16, 2, "[-]", 15},
    {16, 5, " \xE2\x94\x80> ", 9},
    {16, 9, "Acronyms followed by a dash stand for groups", 15},
    {17, 2, "[=]", 15},
    {17, 5, " \xE2\x94\x80> ", 9},
    {17, 9, "Acronyms followed by an equal sign stand for other BBS-related acronyms", 15},
    {23, 24, square, 1},
    {23, 26, "FoNdLe Any Key to Exit Help", 15},
    {23, 54, square, 1},
};

// Code page 437's 205 and the box corners and sides, as the terminal shows
// them.
constexpr std::string_view edge =
    "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
    "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
    "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
    "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90";
// The corners and sides stand in columns 25 and 52, and `edge` is 26 cells long to fill columns 26
// to 51 between them, as the thank-you text does. A change to one width has to be made in all
// three rows.
constexpr std::string_view topLeft = "\xE2\x95\x94";
constexpr std::string_view topRight = "\xE2\x95\x97";
constexpr std::string_view side = "\xE2\x95\x91";
constexpr std::string_view bottomLeft = "\xE2\x95\x9A";
constexpr std::string_view bottomRight = "\xE2\x95\x9D";

// Everything but the contact numbers, which are the program's own choice.
constexpr Piece closingPieces[] = {
    {6, 1, "     This is only the third major release of CLC, and it is still", 8},
    {7, 1, "very incomplete and may even have errors.  If you know of any other BBS", 8},
    {8, 1, "acronyms or groups that can be added to future releases of this program,", 8},
    {9, 1, "leave E-Mail for Sombre Weatherbottom on FoGGeD iN THe MiST, CoBaLT MooN ", 8},
    {10, 1, "PeaK, or The Rusty Anchor.  If your suggestion is implemented in a future", 8},
    {11, 1, "release of CLC, you will receive up to 1000K worth of file points on ALL", 8},
    {12, 1, "WeFT boards on which you are a user.", 8},
    {14, 1, "This release has tons of new acronyms, about 75% of which I got from an acronym", 8},
    {15, 1, "listing called 'KiLN' More Than Complete Acronym Reference.'  The other 25% were", 8},
    {16, 1, "dug up the usual way (my own personal experience).  I think CLC has come a long", 8},
    {17, 1, "way from Release 1.00; nonetheless, I believe it still has a long way to go.", 8},
    {18, 1, "I need your help to make CLC even better!  Please call me at FoGGeD iN THe MiST", 8},
    {19, 1, "if you have any comments, suggestions, or complaints about CLC, and I will", 8},
    {20, 1, "gladly implement any worthwhile ideas in a future release and give you credit", 8},
    {21, 1, "for your contribution(s).", 8},
    {23, 18, "Thanx to: KiLN - for all the new acronyms!", 8},
    {25, 25, "Salutations To: ZIV, TRoVe", 8},
    {28, 29, "FoGGeD iN THe MiST", 5},
    {32, 32, "-=\xE2\x96\xA0", 12},
    {32, 35, " WeFT ", 4},
    {32, 41, "\xE2\x96\xA0=-", 12},
    {33, 13, "CoBaLT MooN PeaK                    The Rusty Anchor", 5},
    {39, 25, topLeft, 12},
    {39, 26, edge, 4},
    {39, 52, topRight, 12},
    {40, 25, side, 5},
    {40, 26, " Thank you for using CLC! ", 15},
    {40, 52, side, 5},
    {41, 25, bottomLeft, 12},
    {41, 26, edge, 4},
    {41, 52, bottomRight, 12},
};

// A contact number as the terminal shows it: code page 437's 250 is U+00B7.
std::string shown(std::string_view number) {
    // The bytes "1\xFA2" become "1\xC2\xB72": four bytes instead of three, yet still three cells,
    // so the columns that follow do not shift.
    std::string text;
    for (const char c : number) {
        // Both sides are plain char, so the test holds whether char is signed or not; comparing
        // with the number 0xFA would fail where it is signed.
        if (c == '\xFA') {
            text += "\xC2\xB7";
        } else {
            // Other bytes pass unchanged, which is right for ASCII only; a further code page 437
            // character needs a case of its own.
            text += c;
        }
    }
    return text;
}

}  // namespace

ExpectedScreen helpScreen() {
    ExpectedScreen screen;
    putBanner(screen);
    putPieces(screen, helpPieces);
    return screen;
}

ExpectedScreen questionScreen() {
    // The question is laid over a frame made without a listing page. Its colon is a piece of its
    // own because it has colour 5, like the line typed after it, and the question has colour 1.
    ExpectedScreen screen = framePage(0, 0);
    screen.put(questionRow, 1, jumpQuestion, 1);
    screen.put(questionRow, 26, ":", 5);
    return screen;
}

ExpectedScreen questionWithLine(std::string_view line) {
    // Starts from the bare question, so a change to its wording or place reaches both pictures.
    ExpectedScreen screen = questionScreen();
    screen.put(questionRow, lineColumn, line, 5);
    return screen;
}

ExpectedScreen jumpPage(std::size_t first) {
    // `first` says where in the listing the page begins, so a jump can start a page at an entry
    // where ordinary paging would not.
    return framePage(testing::pageFrom(first, 1));
}

ExpectedScreen closingScreen() {
    // Rows come first here, and 43 is the full height the program asks for, though the last piece
    // is on row 41.
    ExpectedScreen screen(43, 80);
    putPieces(screen, closingPieces);
    // The order of `contactNumbers` matters: the first goes two rows under the board named on row
    // 28, the second and third under the left and right boards named on row 33.
    screen.put(30, 32, shown(contactNumbers[0]), 9);
    screen.put(35, 16, shown(contactNumbers[1]), 9);
    screen.put(35, 50, shown(contactNumbers[2]), 9);
    return screen;
}

std::string roomNotice(int columns, int rows, int rowsNeeded) {
    // Columns come before rows, so 80 columns and 25 rows with 43 needed read "80x25; CLC needs
    // 80x43". The needed width is fixed at 80.
    return std::string(roomNoticeOpening) + std::to_string(columns) + "x" + std::to_string(rows) +
           "; CLC needs 80x" + std::to_string(rowsNeeded) + ". Make it larger to go on.";
}

int roomNoticeRow(int rows) {
    // The notice is expected on the last row of a short terminal and no lower than row 25: 20 rows
    // give 20, 43 rows give 25.
    return std::min(rows, 25);
}

}  // namespace clc::e2e
