/*
 * Puts up the farewell text, waits for one key, restores the normal display and ends the program.
 * The text is held as rows of pieces, each giving a column, a colour and the characters that go
 * there. Most rows are constants; closingScreen builds the two with phone numbers itself and hands
 * the whole list to writeRows from top to bottom.
 */
#include "commands/closing_screen.h"

#include <string>

#include "commands/screen_rows.h"
#include "console/console.h"
#include "console/key_traps.h"
#include "console/program_exit.h"
#include "lister/lister.h"

namespace clc {

namespace {

// Each line is an array of one piece, so that notes[i] can stand in the row list beside rows of
// several pieces.
constexpr Piece notes[][1] = {
    {{1, 8, "     This is only the third major release of CLC, and it is still"}},
    {{1, 8, "very incomplete and may even have errors.  If you know of any other BBS"}},
    {{1, 8, "acronyms or groups that can be added to future releases of this program,"}},
    {{1, 8, "leave E-Mail for Sombre Weatherbottom on FoGGeD iN THe MiST, CoBaLT MooN "}},
    {{1, 8, "PeaK, or The Rusty Anchor.  If your suggestion is implemented in a future"}},
    {{1, 8, "release of CLC, you will receive up to 1000K worth of file points on ALL"}},
    {{1, 8, "WeFT boards on which you are a user."}},
    {{1, 8, "This release has tons of new acronyms, about 75% of which I got from an acronym"}},
    {{1, 8, "listing called 'KiLN' More Than Complete Acronym Reference.'  The other 25% were"}},
    {{1, 8, "dug up the usual way (my own personal experience).  I think CLC has come a long"}},
    {{1, 8, "way from Release 1.00; nonetheless, I believe it still has a long way to go."}},
    {{1, 8, "I need your help to make CLC even better!  Please call me at FoGGeD iN THe MiST"}},
    {{1, 8, "if you have any comments, suggestions, or complaints about CLC, and I will"}},
    {{1, 8, "gladly implement any worthwhile ideas in a future release and give you credit"}},
    {{1, 8, "for your contribution(s)."}},
};
constexpr Piece thanks[] = {{18, 8, "Thanx to: KiLN - for all the new acronyms!"}};
constexpr Piece salutations[] = {{25, 8, "Salutations To: ZIV, TRoVe"}};
constexpr Piece firstBoard[] = {{29, 5, "FoGGeD iN THe MiST"}};
constexpr Piece heading[] = {{32, 12, "-=\xFE"}, {35, 4, " WeFT "}, {41, 12, "\xFE=-"}};
constexpr Piece otherBoards[] = {{13, 5, "CoBaLT MooN PeaK                    The Rusty Anchor"}};
// The box: "\xC9\xCD\xBB" top, "\xBA" sides, "\xC8\xCD\xBC" bottom.
constexpr std::string_view edge =
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD";
// The edge starts at column 26, so 26 characters bring the right corner to column 52; the text of
// boxMiddle has the same length and must keep it.
static_assert(edge.size() == 26);
constexpr Piece boxTop[] = {{25, 12, "\xC9"}, {26, 4, edge}, {52, 12, "\xBB"}};
constexpr Piece boxMiddle[] = {
    {25, 5, "\xBA"}, {26, 15, " Thank you for using CLC! "}, {52, 5, "\xBA"}};
constexpr Piece boxBottom[] = {{25, 12, "\xC8"}, {26, 4, edge}, {52, 12, "\xBC"}};
constexpr PieceRow blank{};

}  // namespace

void closingScreen(Lister& lister) {
    Console& console = lister.console();
    // Has to come before the wait below, which is a check point: a function key pressed there
    // would otherwise run its command, this one included.
    lister.traps().trapsAllOff();
    console.setRows(TextScreen::tallRows);
    console.clearScreen();
    console.moveCursor(6, 1, 0);
    console.setColours(8, 0);

    const std::string firstNumber = "   " + std::string(contactNumbers[0]) + "   ";
    // Starting at column 16, the first 12-character number fills columns 16 to 27; the 22 spaces
    // then put the second at column 50, under the other board's name.
    const std::string otherNumbers =
        std::string(contactNumbers[1]) + std::string(22, ' ') + std::string(contactNumbers[2]);
    const Piece firstNumberRow[] = {{29, 9, firstNumber}};
    const Piece otherNumbersRow[] = {{16, 9, otherNumbers}};

    // These 36 rows run from row 6 to row 41, so only a few more fit on the tall display.
    writeRows(console,
              {notes[0],       notes[1],    notes[2],  notes[3],    notes[4],   notes[5],
               notes[6],       blank,       notes[7],  notes[8],    notes[9],   notes[10],
               notes[11],      notes[12],   notes[13], notes[14],   blank,      thanks,
               blank,          salutations, blank,     blank,       firstBoard, blank,
               firstNumberRow, blank,       heading,   otherBoards, blank,      otherNumbersRow,
               blank,          blank,       blank,     boxTop,      boxMiddle,  boxBottom});

    console.waitKey();
    console.setColours(7, 0);
    console.setRows(TextScreen::normalRows);
    console.clearScreen();
    console.closeConsole();
    // The function is declared [[noreturn]], so this call must never come back; the console is
    // closed before it.
    endProgram(0);
}

void registerClosingScreen(Lister& lister) {
    lister.setCommand(FunctionKey::Close, [&lister] { closingScreen(lister); });
}

}  // namespace clc
