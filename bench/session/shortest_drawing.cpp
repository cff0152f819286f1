/*
 * Prices the drawing of a screen in bytes without producing any output. screensAfter turns
 * recorded chunks into cell grids, and Drawing walks two such grids in reading order, adding up
 * cursor moves, SGR changes and text for the cells that differ. Its pen and cursor are carried
 * from cell to cell, so each cost depends on what was drawn before. fewestBytesToChange runs it on
 * two given screens, while fewestBytesToShow first adds the set-up sequences and starts from a
 * blank screen.
 */
#include "bench/session/shortest_drawing.h"

#include <vterm.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace clc::bench {

namespace {

constexpr std::string_view enterAlternateScreen = "\x1b[?1049h";  // DECSET 1049
constexpr std::string_view hideCursor = "\x1b[?25l";              // DECRST 25
constexpr std::size_t eraseDisplay = 4;                           // ED 2
// A quarter of the maximum, so that adding a few costs to it cannot overflow while it still loses
// every std::min.
constexpr int unreachable = std::numeric_limits<int>::max() / 4;

int digits(int n) {
    int count = 1;
    for (; n >= 10; n /= 10) ++count;
    return count;
}

// A control sequence with one count, the default 1 left out.
int csi(int n) {
    // CSI and the final byte make 3, so a count of 12 costs 5.
    return n == 1 ? 3 : 3 + digits(n);
}

int cup(int row, int column) {
    // Column 1 can be left out, and row 1 with it: (1,1) costs 3, (5,1) costs 4, and (12,40) costs
    // 8 with its semicolon.
    if (column == 1) return row == 1 ? 3 : 3 + digits(row);
    return 4 + digits(row) + digits(column);
}

int utf8Length(std::uint32_t glyph) {
    if (glyph < 0x80) return 1;
    if (glyph < 0x800) return 2;
    return glyph < 0x10000 ? 3 : 4;
}

int colourOf(const VTermColor& colour, bool foreground) {
    // The default is tested first, because libvterm marks it with a flag on top of an ordinary RGB
    // or indexed colour.
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
        return -1;
    }
    if (VTERM_COLOR_IS_RGB(&colour)) {
        // The rgbColour bit keeps 24-bit black apart from index 0.
        return rgbColour | (colour.rgb.red << 16) | (colour.rgb.green << 8) | colour.rgb.blue;
    }
    return colour.indexed.idx;
}

// The length of the SGR parameters that set a colour: "3x", "9x", "4x" and
// "10x" for the 16, "38;2;r;g;b" for a 24-bit one, "39" or "49" for the
// default.
int colourLength(int colour, bool foreground) {
    if (colour < 0) return 2;
    if (colour >= rgbColour) {
        // The 5 is "38;2;" or "48;2;"; 255,128,0 comes to 5 + 3 + 1 + 3 + 1 + 1 = 14.
        return 5 + digits((colour >> 16) & 0xFF) + 1 + digits((colour >> 8) & 0xFF) + 1 +
               digits(colour & 0xFF);
    }
    return foreground || colour < 8 ? 2 : 3;
}

bool same(const ScreenCell& a, const ScreenCell& b) {
    // A blank shows only its background, so two blanks that differ in foreground or boldness count
    // as equal.
    if (a.background != b.background || a.blank() != b.blank()) return false;
    return a.blank() || (a.glyph == b.glyph && a.foreground == b.foreground && a.bold == b.bold);
}

// The encoder's state while it draws: its pen and the cursor's place.
class Drawing {
public:
    // Only references are kept, so both screens must outlive the drawing. `from` needs the
    // dimensions of `to`, since its cells are looked up by the same rows and columns.
    Drawing(const Screen& from, const Screen& to) : from_(from), to_(to) {}

    std::size_t run() {
        for (int row = 1; row <= to_.rows; ++row) {
            for (int column = 1; column <= to_.columns;) {
                if (same(from_.at(row, column), to_.at(row, column))) {
                    ++column;
                    continue;
                }
                // Both calls return the next column to look at, which lets blanks take a whole run
                // in one step.
                column = to_.at(row, column).blank() ? blanks(row, column) : glyph(row, column);
            }
        }
        return bytes_;
    }

    // Has to come before run, which compares the first cell's background with this one.
    void assumePen(int background) { penBackground_ = background; }

private:
    // CSI, the parameters that change, their separators, the final byte;
    // or CSI m alone where everything goes back to the default.
    int sgrCost(const ScreenCell& cell, bool needsForeground) const {
        const bool background = cell.background != penBackground_;
        const bool foreground = needsForeground && cell.foreground != penForeground_;
        const bool bold = needsForeground && cell.bold != penBold_;
        if (!background && !foreground && !bold) return 0;
        const bool allDefault =
            cell.background < 0 && (!needsForeground || (cell.foreground < 0 && !cell.bold));
        if (allDefault) return 3;
        // Each parameter below adds one for a separator, but there is one separator fewer than
        // parameters, hence the minus 1. Red and bold from a default pen give 2 + 3 + 2 = 7, as in
        // "CSI 31;1m".
        int length = 3 - 1;
        if (background) length += colourLength(cell.background, false) + 1;
        if (foreground) length += colourLength(cell.foreground, true) + 1;
        if (bold) length += (cell.bold ? 1 : 2) + 1;
        return length;
    }

    // Writing the cells [from, to) of `row` again, as the screen now holds them.
    int throughCost(int row, int from, int to) const {
        // Nine or more cells cost at least 9 bytes, more than a CSI move at ordinary screen
        // widths.
        if (to - from > 8) return unreachable;
        int cost = 0;
        for (int column = from; column < to; ++column) {
            const ScreenCell& cell = to_.at(row, column);
            // The cells are rewritten with the pen as it stands, so one that needs another
            // background, or a glyph in another foreground or intensity, rules the walk out.
            if (!same(cell, from_.at(row, column)) || cell.background != penBackground_) {
                return unreachable;
            }
            if (cell.blank()) {
                ++cost;
            } else if (cell.foreground != penForeground_ || cell.bold != penBold_) {
                return unreachable;
            } else {
                cost += utf8Length(cell.glyph);
            }
        }
        return cost;
    }

    int moveCost(int row, int column) const {
        // Row 0 means the place is unknown, which leaves only the absolute move.
        if (cursorRow_ == 0) return cup(row, column);
        if (cursorRow_ == row && cursorColumn_ == column) return 0;
        int best = cup(row, column);
        const int vertical = row == cursorRow_ ? 0 : csi(std::abs(row - cursorRow_));
        int across = unreachable;
        if (column == cursorColumn_) {
            across = 0;
        } else if (column > cursorColumn_) {
            // From (5,20) to (5,23), CUP costs 7 and CUF 4, but three matching ASCII cells cost 3.
            // The walk is priced on the target row, as the vertical move comes first and keeps the
            // column.
            across = std::min(csi(column - cursorColumn_), throughCost(row, cursorColumn_, column));
        } else {
            across = csi(cursorColumn_ - column);
        }
        across = std::min(across, csi(column));  // CHA
        // A carriage return costs 1 and reaches column 1; from there the rest is a CUF or a walk
        // over the cells.
        across = std::min(
            across, column == 1 ? 1 : 1 + std::min(csi(column - 1), throughCost(row, 1, column)));
        return std::min(best, vertical + across);
    }

    int glyph(int row, int column) {
        const ScreenCell& cell = to_.at(row, column);
        // Priced before the pen is updated, because the move may write cells with the old pen.
        bytes_ += static_cast<std::size_t>(moveCost(row, column) + sgrCost(cell, true) +
                                           utf8Length(cell.glyph));
        penForeground_ = cell.foreground;
        penBackground_ = cell.background;
        penBold_ = cell.bold;
        place(row, column + 1);
        return column + 1;
    }

    int blanks(int row, int column) {
        const ScreenCell& cell = to_.at(row, column);
        int end = column;
        int last = column;
        // `end` follows the run of blanks on one background, while `last` marks its last cell that
        // really changes. Unchanged blanks behind `last` are not paid for, but they decide whether
        // the run reaches the line's end.
        while (end < to_.columns && to_.at(row, end + 1).blank() &&
               to_.at(row, end + 1).background == cell.background) {
            ++end;
            if (!same(from_.at(row, end), to_.at(row, end))) last = end;
        }
        const int count = last - column + 1;
        // EL may erase beyond `last`, since those cells are already blank on this background. For
        // 70 changed blanks up to the edge, spaces cost 70, ECH 5 and EL 3.
        const int toLineEnd = end == to_.columns ? 3 : unreachable;
        const int erase = std::min(csi(count), toLineEnd);
        bytes_ += static_cast<std::size_t>(moveCost(row, column) + sgrCost(cell, false) +
                                           std::min(count, erase));
        penBackground_ = cell.background;
        // Spaces carry the cursor along, while ECH and EL leave it where it was; a tie goes to
        // spaces.
        place(row, count <= erase ? last + 1 : column);
        return last + 1;
    }

    void place(int row, int column) {
        // After the last column a terminal holds the cursor in a pending wrap, so the place is
        // treated as unknown.
        if (column > to_.columns) {
            cursorRow_ = 0;
            cursorColumn_ = 0;
        } else {
            cursorRow_ = row;
            cursorColumn_ = column;
        }
    }

    const Screen& from_;
    const Screen& to_;
    std::size_t bytes_ = 0;
    int penForeground_ = -1;
    int penBackground_ = -1;
    bool penBold_ = false;
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
};

}  // namespace

std::vector<Screen> screensAfter(const std::vector<std::string_view>& chunks, int rows,
                                 int columns) {
    const std::unique_ptr<VTerm, decltype(&vterm_free)> vt(vterm_new(rows, columns), vterm_free);
    vterm_set_utf8(vt.get(), 1);
    VTermScreen* screen = vterm_obtain_screen(vt.get());
    // Without this libvterm keeps no separate alternate screen for programs that switch to one.
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
    std::vector<Screen> screens;
    for (const std::string_view chunk : chunks) {
        // An empty chunk still yields a screen, a repeat of the one before, so results match
        // chunks by index.
        if (!chunk.empty()) vterm_input_write(vt.get(), chunk.data(), chunk.size());
        Screen shot{rows, columns, {}};
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                VTermScreenCell raw{};
                vterm_screen_get_cell(screen, VTermPos{row, column}, &raw);
                ScreenCell cell;
                // libvterm gives 0 for a cell never written; of a glyph with combining marks only
                // the first code point is kept.
                cell.glyph = raw.chars[0] == 0 ? ' ' : raw.chars[0];
                cell.foreground = colourOf(raw.fg, true);
                cell.background = colourOf(raw.bg, false);
                cell.bold = raw.attrs.bold != 0;
                // Row by row, the order Screen::at computes its index from.
                shot.cells.push_back(cell);
            }
        }
        screens.push_back(std::move(shot));
    }
    return screens;
}

std::size_t fewestBytesToShow(const Screen& screen) {
    std::size_t bytes = enterAlternateScreen.size() + hideCursor.size();
    Screen blank{screen.rows, screen.columns,
                 std::vector<ScreenCell>(screen.cells.size(), ScreenCell{})};
    // A screen drawn on one colour throughout, other than the default,
    // starts from an erase in that colour.
    const int background = screen.cells.empty() ? -1 : screen.cells.front().background;
    const bool filled = background >= 0 && std::all_of(screen.cells.begin(), screen.cells.end(),
                                                       [background](const ScreenCell& cell) {
                                                           return cell.background == background;
                                                       });
    if (filled) {
        // On blue (index 4) this adds 5 for the SGR and 4 for the erase; the blank screen then
        // takes that colour, so that blank cells cost nothing more.
        bytes += static_cast<std::size_t>(3 + colourLength(background, false)) + eraseDisplay;
        for (ScreenCell& cell : blank.cells) cell.background = background;
    }
    Drawing drawing(blank, screen);
    if (filled) drawing.assumePen(background);
    return bytes + drawing.run();
}

std::size_t fewestBytesToChange(const Screen& from, const Screen& to) {
    // The pen starts at the default and the cursor unknown, so the first change pays for a CUP;
    // equal screens cost 0.
    return Drawing(from, to).run();
}

}  // namespace clc::bench
