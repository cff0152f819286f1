/*
 * Draws a terminal's cells as an SVG text in layers: the screen's background, the coloured
 * stretches of each row, the characters, and the cursor on top. SVG paints in document order, so
 * this order keeps the text visible. Rows and columns count from 1 and pixels from 0, hence the "-
 * 1" in the coordinates. Nothing but the terminal's state, the title and constants goes into the
 * text, so equal screens give equal bytes, which the test of the committed pictures relies on.
 */
#include "tests/screens/svg_picture.h"

#include <array>
#include <stdexcept>

namespace clc::screens {
namespace {

// The colours the terminal shows where the program set none.
constexpr int defaultForeground = 7;
// Also fills the whole picture first, so cells of this background need no rectangle of their own.
constexpr int defaultBackground = 0;

// The font is sized so that its advance is one cell; each run of text is
// also stretched to its cells, so that columns line up in any font.
constexpr std::string_view fontFamily = "DejaVu Sans Mono, Liberation Mono, monospace";
constexpr std::string_view fontSize = "16.6";
// SVG places text by its baseline, not its top, so this is added to the top of the row.
constexpr int baselineFromTop = 15;
// The underline and bar cursors, as thick as a terminal draws them.
constexpr int cursorThickness = 2;

// A cell's colours as drawn, with defaults and reverse already resolved; both are palette indexes
// from 0 to 15.
struct Colours {
    int foreground;
    int background;
};

// Throws rather than draw a colour the palette lacks; row and column serve only the message.
int pcColour(int colour, int fallback, int row, int column) {
    if (colour == testing::defaultColour) return fallback;
    if (colour >= 0 && colour < 16) return colour;
    throw std::runtime_error("the cell at row " + std::to_string(row) + ", column " +
                             std::to_string(column) + " has a colour outside the 16");
}

Colours coloursOf(const testing::Cell& cell, int row, int column) {
    Colours colours{pcColour(cell.foreground, defaultForeground, row, column),
                    pcColour(cell.background, defaultBackground, row, column)};
    // Swapped after the defaults are filled in, so a reversed cell without colours of its own
    // becomes 0 on 7.
    if (cell.reverse) std::swap(colours.foreground, colours.background);
    return colours;
}

// Enough for text between tags; quotes stay as they are, so it does not suit attribute values.
// UTF-8 passes through whole, as its multi-byte characters contain none of these three bytes.
void appendEscaped(std::string_view text, std::string& out) {
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
}

std::string number(int value) {
    return std::to_string(value);
}

void appendRect(int row, int column, int cells, int colour, std::string& out) {
    out += "<rect x=\"" + number((column - 1) * cellWidth) + "\" y=\"" +
           number((row - 1) * cellHeight) + "\" width=\"" + number(cells * cellWidth) +
           "\" height=\"" + number(cellHeight) + "\" fill=\"" + std::string(rgbOfPcColour(colour)) +
           "\"/>\n";
}

// Cells of one background colour side by side, other than the screen's.
void appendBackgrounds(const testing::VirtualTerminal& terminal, int row, std::string& out) {
    int start = 0;
    int colour = defaultBackground;
    // Goes one column past the end, where the default colour closes a stretch that reaches the
    // edge: on 80 columns, colour 4 in columns 79 and 80 is drawn at column 81 with 81 - 79 = 2
    // cells.
    for (int column = 1; column <= terminal.columns() + 1; ++column) {
        const int here = column <= terminal.columns()
                             ? coloursOf(terminal.cell(row, column), row, column).background
                             : defaultBackground;
        if (here == colour) continue;
        if (colour != defaultBackground) appendRect(row, start, column - start, colour, out);
        start = column;
        colour = here;
    }
}

// Characters of one colour to be drawn as one element. The cells are counted apart from the text,
// whose length in UTF-8 bytes can be greater.
struct Run {
    int column = 0;  // 0: no run open
    int cells = 0;
    int colour = 0;
    std::string text;
};

void appendRun(const Run& run, int row, std::string& out) {
    out += "<text x=\"" + number((run.column - 1) * cellWidth) + "\" y=\"" +
           number((row - 1) * cellHeight + baselineFromTop) + "\" fill=\"" +
           std::string(rgbOfPcColour(run.colour)) + "\" textLength=\"" +
           number(run.cells * cellWidth) + "\" lengthAdjust=\"spacingAndGlyphs\">";
    appendEscaped(run.text, out);
    out += "</text>\n";
}

// The characters of a row in runs of one colour. Blanks between two
// characters of a colour stay in their run, as a blank shows no colour.
void appendText(const testing::VirtualTerminal& terminal, int row, std::string& out) {
    Run run;
    int blanks = 0;
    for (int column = 1; column <= terminal.columns(); ++column) {
        const testing::Cell cell = terminal.cell(row, column);
        const int colour = coloursOf(cell, row, column).foreground;
        // A blank is only counted here. It joins a run when a character of the run's colour
        // follows, so leading and trailing blanks are never drawn.
        if (cell.text == " ") {
            ++blanks;
            continue;
        }
        if (run.column != 0 && colour == run.colour) {
            // "A", two blanks and "B" in one colour make a run of 1 + 2 + 1 = 4 cells.
            run.text.append(static_cast<std::size_t>(blanks), ' ');
            run.cells += blanks;
        } else {
            if (run.column != 0) appendRun(run, row, out);
            // The blanks before a change of colour are dropped; the new run has its own column, so
            // nothing shifts.
            run = Run{column, 0, colour, {}};
        }
        blanks = 0;
        run.text += cell.text;
        ++run.cells;
    }
    if (run.column != 0) appendRun(run, row, out);
}

// Takes the foreground of the cell it stands on and lies over it partly transparent, so what is
// beneath still shows through.
void appendCursor(const testing::VirtualTerminal& terminal, std::string& out) {
    if (!terminal.cursorVisible()) return;
    const int row = terminal.cursorRow();
    const int column = terminal.cursorColumn();
    const int colour = coloursOf(terminal.cell(row, column), row, column).foreground;
    int x = (column - 1) * cellWidth;
    int y = (row - 1) * cellHeight;
    int width = cellWidth;
    int height = cellHeight;
    switch (terminal.cursorShape()) {
        case VTERM_PROP_CURSORSHAPE_UNDERLINE:
            // Moved down to cover just the lowest pixels of the cell.
            y += cellHeight - cursorThickness;
            height = cursorThickness;
            break;
        case VTERM_PROP_CURSORSHAPE_BAR_LEFT:
            width = cursorThickness;
            break;
        // Any other shape stays a block over the full cell.
        default:
            break;
    }
    out += "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(width) +
           "\" height=\"" + number(height) + "\" fill=\"" + std::string(rgbOfPcColour(colour)) +
           "\" opacity=\"0.75\"/>\n";
}

}  // namespace

// In this order 1 is blue and 4 is red, the other way round from ANSI numbers. An index outside 0
// to 15 throws std::out_of_range, a negative one too, as the cast makes it huge. The views point
// at literals and stay valid.
std::string_view rgbOfPcColour(int colour) {
    // The PC text palette, brown (6) included.
    static constexpr std::array<std::string_view, 16> rgb{
        "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
        "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};
    return rgb.at(static_cast<std::size_t>(colour));
}

std::string svgPicture(const testing::VirtualTerminal& terminal, std::string_view title) {
    const int width = terminal.columns() * cellWidth;
    const int height = terminal.rows() * cellHeight;
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) +
                      "\" height=\"" + number(height) + "\" viewBox=\"0 0 " + number(width) + " " +
                      number(height) + "\" font-family=\"" + std::string(fontFamily) +
                      "\" font-size=\"" + std::string(fontSize) + "\" xml:space=\"preserve\">\n";
    out += "<title>";
    appendEscaped(title, out);
    out += "</title>\n";
    out += "<rect width=\"" + number(width) + "\" height=\"" + number(height) + "\" fill=\"" +
           std::string(rgbOfPcColour(defaultBackground)) + "\"/>\n";
    // All rows get their backgrounds before any text, so a glyph that reaches beyond its row is
    // not covered by the next row's rectangle.
    for (int row = 1; row <= terminal.rows(); ++row) appendBackgrounds(terminal, row, out);
    for (int row = 1; row <= terminal.rows(); ++row) appendText(terminal, row, out);
    appendCursor(terminal, out);
    out += "</svg>\n";
    return out;
}

}  // namespace clc::screens
