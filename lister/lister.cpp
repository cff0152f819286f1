#include "lister/lister.h"

#include "catalogue/catalogue.h"
#include "console/console.h"
#include "console/key_traps.h"
#include "console/program_exit.h"
#include "lister/banner.h"

namespace clc {

namespace {

// Carries the listing back to its loop from wherever a command decided to
// resume it. Unwinding drops the abandoned handlers, their check points and
// whatever they interrupted, so nothing of them is kept.
struct ResumeListing {
    std::size_t index;
};

constexpr int firstBodyRow = 5;
constexpr int pageFull = 22;
constexpr std::string_view blankRow =
    "                                                                                ";
static_assert(blankRow.size() == 80);

struct BannerPiece {
    std::string_view text;
    int foreground;
    bool setsBackground;  // pieces 15 and 16 give the foreground alone
    bool setsColours;     // pieces 12 and 13 share the colour of piece 11
};

// Row 1, written piece by piece: the initials of the product's name stand
// out in blue against the rest of its words. "\xFE" is the square bullet.
constexpr BannerPiece bannerPieces[] = {
    {"\xFE", 13, true, true},
    {" CLC ", 1, true, true},
    {"\xFE=-", 13, true, true},
    {" C", 1, true, true},
    {"rews/", 5, true, true},
    {"L", 1, true, true},
    {"exicon", 5, true, true},
    {" C", 1, true, true},
    {"ompanion ", 5, true, true},
    {"-=\xFE", 13, true, true},
    {" Release ", 5, true, true},
    {"3.50", 5, true, false},
    {" ", 5, true, false},
    {"\xFE=-", 13, true, true},
    {" A WeFT Production ", 5, false, true},
    {"-=\xFE", 13, false, true},
};

}  // namespace

Lister::Lister(Console& console, KeyTraps& traps) : console_(console), traps_(traps) {}

void Lister::start() {
    console_.openConsole();
    console_.clearScreen();
    drawFrame();
    // A key typed ahead of the first frame means the user wants out.
    if (console_.pollKey()) {
        console_.closeConsole();
        endProgram(0);
    }
    listFrom(0);
}

void Lister::listFrom(std::size_t index) {
    for (;;) {
        try {
            for (std::size_t i = index; i < catalogue::size(); ++i) {
                const Entry& entry = catalogue::at(i);
                printEntry(entry);
                console_.writeLine(entry.expansion);
            }
            console_.waitKey();
            if (commandFor[2]) commandFor[2]();
            console_.closeConsole();
            endProgram(0);
        } catch (const ResumeListing& resume) {
            index = resume.index;
        }
    }
}

void Lister::resumeAt(std::size_t index) {
    throw ResumeListing{index};
}

void Lister::printEntry(const Entry& entry) {
    for (int key = 1; key <= 4; ++key) traps_.trapOn(key);
    for (int key = 1; key <= 4; ++key) {
        if (commandFor[key]) traps_.setHandler(key, commandFor[key]);
    }
    if (++pageCounter == pageFull) waitPage();
    console_.setColours(9, 0);
    console_.write(entry.acronym);
    console_.setColours(5, 0);
    console_.tabTo(8);
    console_.write(markerOf(entry.kind));
    console_.write(" ");
    console_.setColours(15, 0);
}

void Lister::waitPage() {
    console_.waitKey();
    drawFrame();
}

void Lister::drawFrame() {
    pageCounter = firstBodyRow;
    // The banner and the footer fill only parts of their rows: whatever an
    // earlier screen left around them (a scrolled question, help text) is
    // blanked first. The screen is presented only at the next wait, so the
    // new page still reaches the terminal as one difference.
    console_.clearScreen();
    drawBanner();
    console_.moveCursor(firstBodyRow, 1);
    // A row of exactly 80 characters and its line end advance one row only,
    // so 18 of them blank rows 5 to 22.
    for (int row = 0; row < 18; ++row) console_.writeLine(blankRow);
    console_.moveCursor(23, 21, 0);
    console_.setColours(1, 0);
    console_.write("    \xFE ");
    console_.setColours(15, 0);
    console_.write("FoNdLe a KeY (F1 for Help)");
    console_.setColours(1, 0);
    console_.writeLine(" \xFE     ");
    console_.moveCursor(firstBodyRow, 1);
}

void Lister::drawBanner() {
    console_.moveCursor(1, 1);
    const std::size_t last = std::size(bannerPieces) - 1;
    for (std::size_t i = 0; i <= last; ++i) {
        const BannerPiece& piece = bannerPieces[i];
        if (piece.setsColours) {
            if (piece.setsBackground) {
                console_.setColours(piece.foreground, 0);
            } else {
                console_.setColours(piece.foreground);
            }
        }
        if (i == last) {
            console_.writeLine(piece.text);
        } else {
            console_.write(piece.text);
        }
    }
    console_.writeLine("");
    console_.tabTo(24);
    console_.writeLine(banner::makersCredit);
    console_.writeLine("");
}

}  // namespace clc
