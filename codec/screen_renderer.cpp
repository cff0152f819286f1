#include "codec/screen_renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "codec/escape_sequences.h"

namespace clc {

namespace {

constexpr int screenColumns = TextScreen::columns;

// Front cells in this colour were erased in the terminal's own default
// colours (SGR 0, ED 2), so they differ from every cell of the screen area.
constexpr std::uint8_t terminalDefault = 0xFF;

// Beyond this many cells, writing them again to get past them never beats CUF.
constexpr int maxThrough = 5;

// The palette's light grey, which escape::cursorColour gives the cursor.
constexpr int cursorColourIndex = 7;

const escape::CursorShapes& cursorBytes(TerminalDialect dialect) {
    return dialect == TerminalDialect::LinuxConsole ? escape::linuxConsoleShapes
                                                    : escape::decscusrShapes;
}

int digitCount(int number) {
    int count = 1;
    for (; number >= 10; number /= 10) ++count;
    return count;
}

using escape::appendNumber;

// A control sequence with one count; the count 1 is the default and is left out.
int csiLength(int count) {
    return count == 1 ? 3 : 3 + digitCount(count);
}

void appendCsi(std::string& out, int count, char final) {
    out += escape::csi;
    if (count != 1) appendNumber(out, count);
    out += final;
}

int cupLength(int row, int column) {
    if (column == 1) return row == 1 ? 3 : 3 + digitCount(row);
    return 4 + digitCount(row) + digitCount(column);
}

}  // namespace

void ScreenRenderer::setEncoding(GlyphEncoding encoding) {
    if (encoding == glyphs_.encoding()) return;
    glyphs_ = EncodedGlyphs(encoding, glyphs_.ambiguousWidth());
    invalidate();
}

void ScreenRenderer::setAmbiguousWidth(AmbiguousWidth width) {
    if (width == glyphs_.ambiguousWidth()) return;
    glyphs_ = EncodedGlyphs(glyphs_.encoding(), width);
    invalidate();
}

void ScreenRenderer::setDialect(TerminalDialect dialect) {
    if (dialect == dialect_) return;
    dialect_ = dialect;
    renditions_ = ColourRenditions(renditions_.form(), dialect);
    invalidate();
}

void ScreenRenderer::setColourForm(ColourForm form) {
    if (form == renditions_.form()) return;
    renditions_ = ColourRenditions(form, dialect_);
    invalidate();
}

std::string_view ScreenRenderer::cursorShapeReset() const {
    if (!shapeChanged_) return {};
    if (!shapeGiveBack_.empty()) return shapeGiveBack_;
    return cursorBytes(dialect_).terminalOwn;
}

std::string_view ScreenRenderer::cursorColourReset() const {
    return colourSet_ ? escape::cursorColour.off : std::string_view();
}

bool ScreenRenderer::setTerminalSize(int rows, int columns) {
    rows = std::max(rows, 1);
    columns = std::max(columns, 1);
    if (rows == terminalRows_ && columns == terminalColumns_) return false;
    terminalRows_ = rows;
    terminalColumns_ = columns;
    valid_ = false;
    return true;
}

void ScreenRenderer::invalidate() {
    valid_ = false;
    cursorShown_.reset();
    cursorShapeSent_.reset();
}

void ScreenRenderer::render(const TextScreen& screen, std::string& out) {
    // A revision names one state of a screen's content in the whole process,
    // wherever the screen stands: one put in the drawn one's place is never
    // taken for it, and an unchanged copy holds what is drawn already.
    if (valid_ && screen.revision() == frontRevision_) return;
    frontRevision_ = screen.revision();

    // Hiding comes first, so that the cursor is not seen travelling over the
    // cells while they are drawn.
    const CursorShape shape = screen.cursorShape();
    const bool shows = cursorShows(shape);
    if (!shows && cursorShown_ != false) {
        out += escape::cursorVisible.off;
        cursorShown_ = false;
    }
    // A resting cursor keeps its colour: the editor shows it again after the
    // key, and a colour given back and set again around every echo would be
    // two changes of the terminal's theme a key to some terminals (xterm.js)
    // and lost output to others (mlterm).
    if (shape == CursorShape::Hidden && colourSet_) {
        out += escape::cursorColour.off;
        colourSet_ = false;
    }
    if (!valid_ || screen.rows() != frontRows_ ||
        renditions_.backgroundPen(screen.background()) != screenBackground_) {
        repaintAll(screen, out);
    }
    drawChanges(screen, out);
    if (shows) showCursor(screen, out);
}

ScreenRenderer::FrontCell ScreenRenderer::wanted(const Cell& cell) {
    if (isBlankGlyph(cell.code)) return FrontCell{};
    return FrontCell{cell.code, static_cast<std::uint8_t>(cell.foreground & 15)};
}

ScreenRenderer::FrontCell& ScreenRenderer::frontAt(int row, int column) {
    return front_[static_cast<std::size_t>((row - 1) * visibleColumns_ + (column - 1))];
}

void ScreenRenderer::repaintAll(const TextScreen& screen, std::string& out) {
    frontRows_ = screen.rows();
    visibleRows_ = std::min(frontRows_, terminalRows_);
    visibleColumns_ = std::min(screenColumns, terminalColumns_);
    screenBackground_ = renditions_.backgroundPen(screen.background());

    // The terminal's default colours, and normal intensity.
    out += escape::defaultRendition;
    penForeground_ = ColourRenditions::defaultPen;
    penBackground_ = ColourRenditions::defaultPen;
    penColour_.reset();
    litRow_ = 0;
    // Where the screen covers the whole terminal and the terminal erases in
    // the current background, one erase in the screen's background leaves
    // every blank as the screen wants it, and only the glyphs are drawn.
    // Otherwise the erase is in the terminal's own colours, which are right
    // for what lies outside the screen, and the screen's blanks follow.
    const bool erasesToScreen = eraseFillsBackground_ && visibleRows_ == terminalRows_ &&
                                visibleColumns_ == terminalColumns_;
    if (erasesToScreen) setBackground(out);
    out += escape::eraseDisplay;
    // Some terminals home the cursor on ED 2 and some do not.
    cursorRow_ = 0;
    cursorColumn_ = 0;
    const bool erasedToScreen = erasesToScreen || screenBackground_ == ColourRenditions::defaultPen;
    front_.assign(static_cast<std::size_t>(visibleRows_ * visibleColumns_),
                  erasedToScreen ? FrontCell{} : FrontCell{' ', terminalDefault});
    valid_ = true;
}

// Every render compares every cell, so a row whose cells are the front's
// byte for byte is passed over whole: the front holds no code that wanted()
// changes, so equal bytes are an equal picture. Rows that differ are looked
// at cell by cell, where blanks of other codes may still match.
bool ScreenRenderer::nextChange(const TextScreen& screen, int& row, int& column) {
    static_assert(sizeof(Cell) == sizeof(FrontCell) && offsetof(Cell, code) == 0 &&
                  offsetof(Cell, foreground) == 1);
    for (; row <= visibleRows_; ++row, column = 1) {
        const Cell* cells = screen.rowCells(row);
        const FrontCell* front = &frontAt(row, 1);
        const auto width = static_cast<std::size_t>(visibleColumns_);
        if (column == 1 && std::memcmp(cells, front, width * sizeof(Cell)) == 0) continue;
        for (; column <= visibleColumns_; ++column) {
            const auto at = static_cast<std::size_t>(column - 1);
            if (front[at] != wanted(cells[at])) return true;
        }
    }
    return false;
}

void ScreenRenderer::drawChanges(const TextScreen& screen, std::string& out) {
    int row = 1;
    int column = 1;
    while (nextChange(screen, row, column)) {
        const FrontCell cell = wanted(screen.rowCells(row)[column - 1]);
        if (cell == FrontCell{}) {
            column = drawBlanks(screen, row, column, out);
        } else {
            drawGlyph(row, column, cell, out);
            ++column;
        }
    }
}

int ScreenRenderer::drawBlanks(const TextScreen& screen, int row, int first, std::string& out) {
    // The stretch of blank cells from `first`, and the last of them that changed.
    const Cell* cells = screen.rowCells(row);
    int end = first;
    int last = first;
    while (end < visibleColumns_ && wanted(cells[end]) == FrontCell{}) {
        ++end;
        if (frontAt(row, end) != FrontCell{}) last = end;
    }
    moveTo(row, first, out);
    setBackground(out);
    forgetLitBlank(row, first, last);
    for (int column = first; column <= last; ++column) frontAt(row, column) = FrontCell{};
    const int count = last - first + 1;
    const auto writeSpaces = [&] {
        out.append(static_cast<std::size_t>(count), ' ');
        advanceCursor(last);
    };
    // Spaces take the current background in every terminal; erasing only
    // where the terminal fills what it erases with it.
    if (!erasesToScreenBackground()) {
        writeSpaces();
        return last + 1;
    }

    // Erasing leaves the cursor where it is and writing spaces moves it on, so
    // the cheaper one depends on where the next change is.
    int nextRow = row;
    int nextColumn = last + 1;
    const bool more = nextChange(screen, nextRow, nextColumn);
    const auto moveCost = [&](int fromRow, int fromColumn) {
        return more ? planMove(fromRow, fromColumn, nextRow, nextColumn).length : 0;
    };
    const bool spacesReachEdge = last >= terminalColumns_;
    const int spacesCost = count + (spacesReachEdge ? moveCost(0, 0) : moveCost(row, last + 1));
    const int eraseCost = csiLength(count) + moveCost(row, first);
    // EL would also erase whatever of the terminal lies right of the screen.
    const bool lineEnd = end == visibleColumns_ && terminalColumns_ <= screenColumns;
    const int lineCost = 3 + moveCost(row, first);

    if (lineEnd && lineCost < std::min(spacesCost, eraseCost)) {
        out += escape::eraseToLineEnd;
    } else if (eraseCost < spacesCost) {
        appendCsi(out, count, escape::eraseCharacters);
    } else {
        writeSpaces();
    }
    return last + 1;
}

void ScreenRenderer::drawGlyph(int row, int column, FrontCell cell, std::string& out) {
    moveTo(row, column, out);
    setColours(cell.foreground, out);
    out += glyphs_.of(cell.code);
    frontAt(row, column) = cell;
    forgetLitBlank(row, column, column);
    advanceCursor(column);
}

void ScreenRenderer::showCursor(const TextScreen& screen, std::string& out) {
    const int row = std::clamp(screen.cursorRow(), 1, visibleRows_);
    const int column =
        std::clamp(std::min(screen.cursorColumn(), screenColumns), 1, visibleColumns_);
    moveTo(row, column, out);
    lightBlankUnderCursor(screen, row, column, out);
    const CursorShape shape = screen.cursorShape();
    if (cursorShapeSent_ != shape) {
        const escape::CursorShapes& bytes = cursorBytes(dialect_);
        out += shape == CursorShape::Block ? bytes.block : bytes.lowerHalf;
        cursorShapeSent_ = shape;
        shapeChanged_ = true;
    }
    if (setsCursorColour_ && !colourSet_) {
        out += escape::cursorColour.on;
        colourSet_ = true;
    }
    if (cursorShown_ != true) {
        out += escape::cursorVisible.on;
        cursorShown_ = true;
    }
}

// Some terminals (alacritty) draw a block cursor in the colours of the cell
// under it where that cell's foreground and background are too alike to
// read, which is meant to keep the cursor from vanishing. An erased cell
// takes only the pen's background and keeps the terminal's default
// foreground, so in a light theme a cell erased in the screen's black has
// a dark foreground on black, and the cursor over it is drawn black on
// black, whatever colour it was given. A space written there in a
// foreground that stands out from the background shows the same blank and
// gives the cell colours to read. The pen held serves where it stands out
// (after an echo it is the typed text's); else the cursor's own light grey.
void ScreenRenderer::lightBlankUnderCursor(const TextScreen& screen, int row, int column,
                                           std::string& out) {
    if (screenBackground_ == ColourRenditions::defaultPen) return;
    if (row == litRow_ && column == litColumn_) return;
    if (wanted(screen.rowCells(row)[column - 1]) != FrontCell{}) return;
    const int background = screen.background();
    if (!penColour_ || !standsOutOn(*penColour_, background)) {
        setColours(standsOutOn(cursorColourIndex, background) ? cursorColourIndex : 0, out);
    } else {
        setBackground(out);
    }
    out += ' ';
    advanceCursor(column);
    moveTo(row, column, out);
    litRow_ = row;
    litColumn_ = column;
}

void ScreenRenderer::forgetLitBlank(int row, int fromColumn, int toColumn) {
    if (row == litRow_ && litColumn_ >= fromColumn && litColumn_ <= toColumn) litRow_ = 0;
}

int ScreenRenderer::throughLength(int row, int fromColumn, int toColumn) {
    if (toColumn - fromColumn > maxThrough || penBackground_ != screenBackground_) return -1;
    int length = 0;
    for (int column = fromColumn; column < toColumn; ++column) {
        const FrontCell cell = frontAt(row, column);
        if (cell.foreground == terminalDefault) return -1;
        if (cell == FrontCell{}) {
            ++length;
        } else {
            if (renditions_.foregroundPen(cell.foreground) != penForeground_) return -1;
            length += static_cast<int>(glyphs_.of(cell.code).size());
        }
    }
    return length;
}

ScreenRenderer::Move ScreenRenderer::planMove(int fromRow, int fromColumn, int toRow,
                                              int toColumn) {
    Move best{Move::Kind::Absolute, Move::Across::Stay, cupLength(toRow, toColumn)};
    if (fromRow == 0 || fromColumn == 0) return best;
    if (fromRow == toRow && fromColumn == toColumn) return Move{};

    const int vertical = fromRow == toRow ? 0 : csiLength(std::abs(toRow - fromRow));
    const auto consider = [&](Move::Across across, int length) {
        if (length >= 0 && vertical + length < best.length) {
            best = Move{Move::Kind::Relative, across, vertical + length};
        }
    };
    if (toColumn == fromColumn) {
        consider(Move::Across::Stay, 0);
    } else if (toColumn > fromColumn) {
        consider(Move::Across::Forward, csiLength(toColumn - fromColumn));
        consider(Move::Across::Through, throughLength(toRow, fromColumn, toColumn));
    } else {
        consider(Move::Across::Back, csiLength(fromColumn - toColumn));
    }
    consider(Move::Across::Return, toColumn == 1 ? 1 : 1 + csiLength(toColumn - 1));
    if (toColumn > 1) {
        const int through = throughLength(toRow, 1, toColumn);
        consider(Move::Across::ReturnThrough, through < 0 ? -1 : 1 + through);
    }
    consider(Move::Across::Column, csiLength(toColumn));
    return best;
}

void ScreenRenderer::appendThrough(int row, int fromColumn, int toColumn, std::string& out) {
    forgetLitBlank(row, fromColumn, toColumn - 1);
    for (int column = fromColumn; column < toColumn; ++column) {
        const FrontCell cell = frontAt(row, column);
        if (cell == FrontCell{}) {
            out += ' ';
        } else {
            out += glyphs_.of(cell.code);
        }
    }
}

void ScreenRenderer::moveTo(int row, int column, std::string& out) {
    // Most glyphs follow the one before them.
    if (row == cursorRow_ && column == cursorColumn_) return;
    const Move move = planMove(cursorRow_, cursorColumn_, row, column);
    if (move.kind == Move::Kind::Stay) return;
    if (move.kind == Move::Kind::Absolute) {
        // CUP, leaving out the parameters that are 1.
        out += escape::csi;
        if (row != 1 || column != 1) appendNumber(out, row);
        if (column != 1) {
            out += escape::parameterSeparator;
            appendNumber(out, column);
        }
        out += escape::cursorPosition;
    } else {
        if (row < cursorRow_) appendCsi(out, cursorRow_ - row, escape::cursorUp);
        if (row > cursorRow_) appendCsi(out, row - cursorRow_, escape::cursorDown);
        switch (move.across) {
            case Move::Across::Stay:
                break;
            case Move::Across::Forward:
                appendCsi(out, column - cursorColumn_, escape::cursorForward);
                break;
            case Move::Across::Back:
                appendCsi(out, cursorColumn_ - column, escape::cursorBack);
                break;
            case Move::Across::Return:
                out += escape::carriageReturn;
                if (column > 1) appendCsi(out, column - 1, escape::cursorForward);
                break;
            case Move::Across::ReturnThrough:
                out += escape::carriageReturn;
                appendThrough(row, 1, column, out);
                break;
            case Move::Across::Through:
                appendThrough(row, cursorColumn_, column, out);
                break;
            case Move::Across::Column:
                appendCsi(out, column, escape::cursorToColumn);
                break;
        }
    }
    cursorRow_ = row;
    cursorColumn_ = column;
}

void ScreenRenderer::advanceCursor(int column) {
    // Autowrap is off, but a terminal that ignores that would wrap (or keep a
    // wrap pending) after its last column: the next move is then absolute.
    if (column >= terminalColumns_) {
        cursorRow_ = 0;
        cursorColumn_ = 0;
    } else {
        cursorColumn_ = column + 1;
    }
}

void ScreenRenderer::setBackground(std::string& out) {
    if (penBackground_ == screenBackground_) return;
    out += escape::csi;  // SGR: the background
    renditions_.appendBackground(screenBackground_, out);
    out += escape::selectGraphicRendition;
    penBackground_ = screenBackground_;
}

void ScreenRenderer::setColours(int foreground, std::string& out) {
    const int pen = renditions_.foregroundPen(foreground);
    const bool newForeground = penForeground_ != pen;
    const bool newBackground = penBackground_ != screenBackground_;
    if (!newForeground && !newBackground) return;
    out += escape::csi;  // SGR: foreground and background as needed
    if (newBackground) renditions_.appendBackground(screenBackground_, out);
    if (newBackground && newForeground) out += escape::parameterSeparator;
    if (newForeground) renditions_.appendForeground(pen, out);
    out += escape::selectGraphicRendition;
    penForeground_ = pen;
    penBackground_ = screenBackground_;
    penColour_ = foreground;
}

}  // namespace clc
