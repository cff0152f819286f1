/*
 * Draws the help page and returns at once, without waiting for a key itself: the wait that F1
 * interrupted goes on and takes the key that the footer asks for. The page consists of constant
 * rows of pieces (column, colour, text), written below the lister's banner.
 */
#include "commands/help_screen.h"

#include "commands/screen_rows.h"
#include "console/console.h"
#include "console/key_traps.h"
#include "lister/lister.h"

namespace clc {

namespace {

// "\xFE" is the square bullet, "\xC4" the horizontal line of the arrows.
constexpr Piece title[] = {{29, 4, "\xFE"}, {30, 5, " CLC Functions 1-4 "}, {49, 4, "\xFE"}};
constexpr Piece keyF1Row[] = {{12, 15, "F1"}, {14, 9, " - Displays This Help Screen"}};
constexpr Piece keyF2Row[] = {{12, 15, "F2"}, {14, 9, " - Exit to OS"}};
constexpr Piece keyF3Row[] = {{12, 15, "F3"}, {14, 9, " - Pauses Screen"}};
constexpr Piece keyF4Row[] = {{12, 15, "F4"},
                              {14, 9, " - Jump to Acronyms Beginning With a Certain Letter"}};
constexpr Piece syntax[] = {{32, 4, "\xFE"}, {33, 5, " Syntax Key "}, {45, 4, "\xFE"}};
// The columns follow from the text lengths: "[-]" takes 2 to 4, the four-character arrow 5 to 8,
// and the explanation starts at 9.
constexpr Piece dash[] = {
    {2, 15, "[-]"}, {5, 9, " \xC4> "}, {9, 15, "Acronyms followed by a dash stand for groups"}};
constexpr Piece equal[] = {
    {2, 15, "[=]"},
    {5, 9, " \xC4> "},
    {9, 15, "Acronyms followed by an equal sign stand for other BBS-related acronyms"}};
constexpr PieceRow blank{};

}  // namespace

void helpScreen(Lister& lister) {
    KeyTraps& traps = lister.traps();
    Console& console = lister.console();
    // With these two off, neither F1 nor F3 starts its command from the help page; the traps of F2
    // and F4 are not touched.
    traps.trapOff(trapKey(FunctionKey::Help));
    traps.trapOff(trapKey(FunctionKey::Pause));
    lister.restartPageCount();
    console.clearScreen();
    lister.drawBanner();

    console.moveCursor(frame::footerRow, 24, 0);
    console.setColours(1, 0);
    console.write("\xFE ");
    console.setColours(15, 0);
    console.write("FoNdLe Any Key to Exit Help");
    console.setColours(1, 0);
    console.writeLine(" \xFE");

    // The footer was written first, so the cursor has to come back up for the body, which fills
    // rows 7 to 17.
    console.moveCursor(7, 1, 0);
    writeRows(console, {title, blank, keyF1Row, keyF2Row, keyF3Row, keyF4Row, blank, syntax, blank,
                        dash, equal});
}

void registerHelpScreen(Lister& lister) {
    lister.setCommand(FunctionKey::Help, [&lister] { helpScreen(lister); });
}

}  // namespace clc
