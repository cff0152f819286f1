/*
 * Keeps a grid of character cells with a cursor and current colours, and changes it as text is
 * written; nothing here sends bytes to a terminal. write() splits its text into runs of glyphs,
 * which putGlyphRun() stores, and control codes, which applyControl() carries out. Both reach the
 * next row through lineAdvance(), which scrolls the viewport once the cursor is on its last row.
 * Rows and columns count from 1, and a cursor in column 81 means a full row whose wrap is still to
 * come. Changes to cells, cursor or colours are followed by touch().
 */
#include "console/text_screen.h"

#include <algorithm>

namespace clc {

namespace {

constexpr std::uint8_t bellCode = 7;
constexpr std::uint8_t tabCode = 9;
constexpr std::uint8_t lineFeedCode = 10;
constexpr std::uint8_t homeCode = 11;
constexpr std::uint8_t formFeedCode = 12;
constexpr std::uint8_t returnCode = 13;
constexpr std::uint8_t rightCode = 28;
constexpr std::uint8_t leftCode = 29;
constexpr std::uint8_t upCode = 30;
constexpr std::uint8_t downCode = 31;

// The codes that write() acts on instead of drawing them.
constexpr bool isControl(std::uint8_t code) {
    for (const std::uint8_t control : {bellCode, tabCode, lineFeedCode, homeCode, formFeedCode,
                                       returnCode, rightCode, leftCode, upCode, downCode}) {
        if (code == control) return true;
    }
    return false;
}

// One bit per code below 32, set for the controls.
constexpr std::uint32_t controlBits = [] {
    std::uint32_t bits = 0;
    for (std::uint8_t code = 0; code < 32; ++code) {
        if (isControl(code)) bits |= std::uint32_t{1} << code;
    }
    return bits;
}();

// The test against 32 must come first: shifting a 32-bit value by 32 or more is undefined.
constexpr bool drawn(std::uint8_t code) {
    return code >= 32 || ((controlBits >> code) & 1U) == 0;
}

// Any count other than tallRows becomes normalRows, so the constructor always gets a usable size,
// where setRows() refuses a bad one.
int rowsOrNormal(int rows) {
    return rows == TextScreen::tallRows ? TextScreen::tallRows : TextScreen::normalRows;
}

}  // namespace

TextScreen::TextScreen(int rows)
    : rows_(rowsOrNormal(rows)), cells_(static_cast<std::size_t>(rows_ * columns)) {}

const Cell& TextScreen::cell(int row, int column) const {
    // Reading outside the grid is harmless for a renderer or a test.
    static const Cell outside{};
    if (row < 1 || row > rows_ || column < 1 || column > columns) return outside;
    // Cells lie row after row: row 2, column 1 is index 80.
    return cells_[static_cast<std::size_t>((row - 1) * columns + (column - 1))];
}

// Unchecked, unlike cell(): a cursor in column 81 must be wrapped before it is used here.
Cell& TextScreen::at(int row, int column) {
    return cells_[static_cast<std::size_t>((row - 1) * columns + (column - 1))];
}

std::string TextScreen::rowText(int row) const {
    std::string text(columns, ' ');
    for (int column = 1; column <= columns; ++column) {
        const std::uint8_t code = cell(row, column).code;
        if (!isBlankGlyph(code))
            text[static_cast<std::size_t>(column - 1)] = static_cast<char>(code);
    }
    return text;
}

void TextScreen::scrollViewport() {
    const auto rowBegin = [this](int row) {
        return cells_.begin() + static_cast<std::ptrdiff_t>((row - 1) * columns);
    };
    // Copying forwards over the overlap is sound because the target starts before the source. Rows
    // outside the viewport stay as they are.
    std::copy(rowBegin(viewportTop() + 1), rowBegin(viewportBottom() + 1), rowBegin(viewportTop()));
    std::fill(rowBegin(viewportBottom()), rowBegin(viewportBottom() + 1), Cell{});
    ++scrollCount_;
}

void TextScreen::lineAdvance() {
    cursorColumn_ = 1;
    // moveCursor() also allows the screen's last row; a cursor below the viewport is brought back
    // to its bottom row, which then scrolls.
    if (cursorRow_ > viewportBottom()) cursorRow_ = viewportBottom();
    if (cursorRow_ == viewportBottom()) {
        scrollViewport();
    } else {
        ++cursorRow_;
    }
    touch();
}

void TextScreen::drawChar(std::uint8_t code) {
    // The wrap is deferred until a character actually needs the next row, so
    // a text that ends in column 80 leaves the cursor at 81 on its own row.
    if (cursorColumn_ > columns) lineAdvance();
    const auto colour = static_cast<std::uint8_t>(foreground_);
    // Blanks get colour 0 whatever the foreground, so a space written in colour 7 equals one
    // written in colour 12.
    at(cursorRow_, cursorColumn_) = Cell{code, isBlankGlyph(code) ? std::uint8_t{0} : colour};
    ++cursorColumn_;
    touch();
}

// Draws even the codes that write() would act on, since drawChar() interprets nothing.
void TextScreen::putGlyph(std::uint8_t code) {
    drawChar(code);
}

int TextScreen::write(std::string_view text) {
    const auto length = static_cast<int>(text.size());
    // Text too long for the rest of the row starts on a new one, unless the cursor is already in
    // column 1. From column 71 there is room for 10: 10 bytes stay, 11 move down. Control codes
    // count towards the length too.
    if (length > columns + 1 - cursorColumn_ && cursorColumn_ != 1) lineAdvance();

    int bells = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto code = static_cast<std::uint8_t>(text[i]);
        if (drawn(code)) {
            i += putGlyphRun(text.substr(i));
            continue;
        }
        if (code == bellCode) {
            ++bells;
        } else {
            applyControl(code);
        }
        ++i;
    }
    return bells;
}

// Expects a non-empty text whose first code is drawn, as the run starts at 1 unchecked. It stops
// at the row's end and write() calls again for the rest: 100 glyphs from column 1 are stored as
// 80, then 20 on the next row.
std::size_t TextScreen::putGlyphRun(std::string_view text) {
    if (cursorColumn_ > columns) lineAdvance();
    const auto room = static_cast<std::size_t>(columns + 1 - cursorColumn_);
    std::size_t run = 1;
    while (run < room && run < text.size() && drawn(static_cast<std::uint8_t>(text[run]))) {
        ++run;
    }
    Cell* cells = &at(cursorRow_, cursorColumn_);
    const auto colour = static_cast<std::uint8_t>(foreground_);
    for (std::size_t k = 0; k < run; ++k) {
        const auto glyph = static_cast<std::uint8_t>(text[k]);
        cells[k] = Cell{glyph, isBlankGlyph(glyph) ? std::uint8_t{0} : colour};
    }
    cursorColumn_ += static_cast<int>(run);
    touch();
    return run;
}

void TextScreen::applyControl(std::uint8_t code) {
    switch (code) {
        case tabCode:
            // At least one space is drawn, so a tab in column 9 goes on to 17. Column 81 is a stop
            // as well, so a tab from column 75 ends there without wrapping.
            do {
                drawChar(' ');
            } while ((cursorColumn_ - 1) % 8 != 0);
            break;
        case lineFeedCode:
        case returnCode:
            lineAdvance();
            break;
        case homeCode:
            placeCursor(viewportTop(), 1);
            break;
        case formFeedCode:
            clear();
            break;
        // The cursor codes move between rows but never scroll: at the viewport's last cell this
        // one does nothing.
        case rightCode:
            if (cursorColumn_ < columns) {
                placeCursor(cursorRow_, cursorColumn_ + 1);
            } else if (cursorRow_ < viewportBottom()) {
                placeCursor(cursorRow_ + 1, 1);
            }
            break;
        case leftCode:
            if (cursorColumn_ > 1) {
                // From 81, the pending wrap, this lands on column 80.
                placeCursor(cursorRow_, std::min(cursorColumn_ - 1, columns));
            } else if (cursorRow_ > viewportTop()) {
                placeCursor(cursorRow_ - 1, columns);
            }
            break;
        case upCode:
            if (cursorRow_ > viewportTop() && cursorRow_ <= viewportBottom()) {
                placeCursor(cursorRow_ - 1, cursorColumn_);
            }
            break;
        case downCode:
            if (cursorRow_ < viewportBottom()) placeCursor(cursorRow_ + 1, cursorColumn_);
            break;
        default:
            drawChar(code);
            break;
    }
}

int TextScreen::writeLine(std::string_view text) {
    const int bells = write(text);
    lineAdvance();
    return bells;
}

void TextScreen::tabTo(int column) {
    int target = std::max(column, 1);
    // Columns past 80 wrap round: 85 becomes 5, and 160 gives 0, raised to 1.
    if (target > columns) target = std::max(target % columns, 1);

    int spaces = target - cursorColumn_;
    // A target left of the cursor is reached on the next row: from column 30, target 5 advances
    // and draws 4 spaces.
    if (target < cursorColumn_) {
        lineAdvance();
        spaces = target - 1;
    }
    // The target is at most 80, so these spaces never reach the wrap.
    for (int i = 0; i < spaces; ++i) drawChar(' ');
}

// Moves the whole grid, not just the viewport, and the cursor with its row, stopping at row 1.
void TextScreen::moveRowsUp(int count) {
    count = std::clamp(count, 0, rows_);
    if (count == 0) return;
    const auto shift = static_cast<std::ptrdiff_t>(count * columns);
    std::copy(cells_.begin() + shift, cells_.end(), cells_.begin());
    std::fill(cells_.end() - shift, cells_.end(), Cell{});
    cursorRow_ = std::max(1, cursorRow_ - count);
    touch();
}

void TextScreen::clear() {
    std::fill(cells_.begin(), cells_.end(), Cell{});
    cursorRow_ = viewportTop();
    cursorColumn_ = 1;
    touch();
}

bool TextScreen::setRows(int rows) {
    if (!validRows(rows)) return false;
    // An unchanged count keeps the contents; a real change blanks the grid.
    if (rows == rows_) return true;
    rows_ = rows;
    cells_.assign(static_cast<std::size_t>(rows_ * columns), Cell{});
    cursorRow_ = 1;
    cursorColumn_ = 1;
    touch();
    return true;
}

// Both values are checked before either is stored, so a refused call changes nothing. Cells
// already drawn keep their colour.
bool TextScreen::setColours(int foreground, std::optional<int> background) {
    if (foreground < 0 || foreground > 15) return false;
    if (background && (*background < 0 || *background > 15)) return false;
    foreground_ = foreground;
    if (background) background_ = *background;
    touch();
    return true;
}

// Refuses what placeCursor() would clamp, column 81 included. Without `visible` the cursor stays
// shown or hidden as it was.
bool TextScreen::moveCursor(int row, int column, std::optional<int> visible) {
    const bool rowOk = (row >= viewportTop() && row <= viewportBottom()) || row == rows_;
    if (!rowOk || column < 1 || column > columns) return false;
    if (visible && *visible != 0 && *visible != 1) return false;
    cursorRow_ = row;
    cursorColumn_ = column;
    if (visible) cursorVisible_ = *visible == 1;
    touch();
    return true;
}

void TextScreen::placeCursor(int row, int column) {
    cursorRow_ = std::clamp(row, 1, rows_);
    cursorColumn_ = std::clamp(column, 1, columns + 1);
    touch();
}

void TextScreen::setCursorShape(CursorShape shape) {
    if (shape == cursorShape_) return;
    cursorShape_ = shape;
    touch();
}

}  // namespace clc
