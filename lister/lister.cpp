#include "lister/lister.h"

#include <cstdint>
#include <utility>

#include "catalogue/catalogue.h"
#include "console/console.h"
#include "console/key_traps.h"
#include "console/program_exit.h"
#include "lister/banner.h"
#include "lister/entry_line.h"
#include "program_version.h"

namespace clc {

namespace {

// Carries the listing back to its loop from wherever a command decided to
// resume it. Unwinding drops the abandoned handlers, their check points and
// whatever they interrupted, so nothing of them is kept.
struct ResumeListing {
    std::size_t index;
};

// The count at which a page is full.
constexpr int pageFull = frame::lastBodyRow;
constexpr std::string_view blankRow =
    "                                                                                ";
static_assert(blankRow.size() == TextScreen::columns);

// How a banner piece sets the pen before it is written.
enum class PenChange : std::uint8_t {
    ForegroundOnBlack,  // its foreground on the black background
    ForegroundOnly,     // its foreground; the background stays as it is
    None,               // the pen of the piece before, whose colour it shares
};

struct BannerPiece {
    std::string_view text;
    int foreground;  // the colour it shows in
    PenChange pen = PenChange::ForegroundOnBlack;
};

// Row 1, written piece by piece: the initials of the product's name stand
// out in blue against the rest of its words. "\xFE" is the square bullet.
constexpr BannerPiece bannerPieces[] = {
    {.text = "\xFE", .foreground = 13},
    {.text = " CLC ", .foreground = 1},
    {.text = "\xFE=-", .foreground = 13},
    {.text = " C", .foreground = 1},
    {.text = "rews/", .foreground = 5},
    {.text = "L", .foreground = 1},
    {.text = "exicon", .foreground = 5},
    {.text = " C", .foreground = 1},
    {.text = "ompanion ", .foreground = 5},
    {.text = "-=\xFE", .foreground = 13},
    {.text = " Release ", .foreground = 5},
    {.text = programVersion, .foreground = 5, .pen = PenChange::None},
    {.text = " ", .foreground = 5, .pen = PenChange::None},
    {.text = "\xFE=-", .foreground = 13},
    {.text = " A WeFT Production ", .foreground = 5, .pen = PenChange::ForegroundOnly},
    {.text = "-=\xFE", .foreground = 13, .pen = PenChange::ForegroundOnly},
};

// The release on the banner is the build's version; row 1 is laid out for
// one of four characters.
static_assert(programVersion.size() == 4);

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
            for (std::size_t i = index; i < catalogue::size(); ++i) printEntry(catalogue::at(i));
            console_.waitKey();
            runCommand(FunctionKey::Close);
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

void Lister::setCommand(FunctionKey key, Command command) {
    commands_[slotOf(key)] = std::move(command);
}

void Lister::runCommand(FunctionKey key) {
    if (const Command& command = commands_[slotOf(key)]) command();
}

void Lister::printEntry(const Entry& entry) {
    rearmTraps();
    if (++pageCounter_ == pageFull) waitPage();
    writeEntryLine(entry);
}

// Runs before every entry because that is what gives every key back after a
// command: a command turns traps Off while it runs (the help screen F1 and
// F3, the letter jump all four) and one that replaces the listing never
// turns them On again, so the next entry does. The handlers are set again
// from the commands for the same reason. Each is a trap operation of its
// own, and so a check point of its own.
void Lister::rearmTraps() {
    for (const FunctionKey key : allFunctionKeys) traps_.trapOn(trapKey(key));
    for (const FunctionKey key : allFunctionKeys) {
        if (const Command& command = commands_[slotOf(key)])
            traps_.setHandler(trapKey(key), command);
    }
}

// The acronym, its kind's marker and the expansion, laid out as entryLine says.
void Lister::writeEntryLine(const Entry& entry) {
    console_.setColours(9, 0);
    console_.write(entry.acronym);
    console_.setColours(5, 0);
    console_.tabTo(entryLine::markerColumn);
    console_.write(markerOf(entry.kind));
    console_.write(" ");
    console_.setColours(15, 0);
    console_.writeLine(entry.expansion);
}

void Lister::waitPage() {
    console_.waitKey();
    drawFrame();
}

void Lister::drawFrame() {
    restartPageCount();
    // The banner and the footer fill only parts of their rows: whatever an
    // earlier screen left around them (a scrolled question, help text) is
    // blanked first. The screen is presented only at the next wait, so the
    // new page still reaches the terminal as one difference.
    console_.clearScreen();
    drawBanner();
    console_.moveCursor(frame::firstBodyRow, 1);
    // A row of exactly 80 characters and its line end advance one row only,
    // so one of them for each body row blanks them all.
    for (int row = 0; row < frame::bodyRows; ++row) console_.writeLine(blankRow);
    console_.moveCursor(frame::footerRow, 21, 0);
    console_.setColours(1, 0);
    console_.write("    \xFE ");
    console_.setColours(15, 0);
    console_.write("FoNdLe a KeY (F1 for Help)");
    console_.setColours(1, 0);
    console_.writeLine(" \xFE     ");
    console_.moveCursor(frame::firstBodyRow, 1);
}

void Lister::drawBanner() {
    console_.moveCursor(1, 1);
    const std::size_t last = std::size(bannerPieces) - 1;
    for (std::size_t i = 0; i <= last; ++i) {
        const BannerPiece& piece = bannerPieces[i];
        switch (piece.pen) {
            case PenChange::ForegroundOnBlack:
                console_.setColours(piece.foreground, 0);
                break;
            case PenChange::ForegroundOnly:
                console_.setColours(piece.foreground);
                break;
            case PenChange::None:
                break;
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
