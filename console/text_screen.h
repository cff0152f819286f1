// The text screen: a grid of character cells with a cursor, a current colour
// and a scrolling viewport. Plain data and rules, no I/O: the console drives
// it, the terminal back end draws it, and tests inspect it directly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clc {

// Codes whose glyph is empty (the space, and 0 and 255 in code page 437):
// a cell holding one shows only the screen background, whatever its colour.
constexpr bool isBlankGlyph(std::uint8_t code) {
    return code == ' ' || code == 0 || code == 255;
}

// One character cell. A blank cell (see isBlankGlyph) keeps the code as
// written, but its colour is irrelevant and is stored as 0, so that blanks
// compare equal whatever colour wrote them.
struct Cell {
    std::uint8_t code = ' ';
    std::uint8_t foreground = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// How the cursor is shown on the screen. The program keeps it hidden except
// while the line editor waits for a key. Between two keys the editor's
// cursor rests: hidden while the key is answered, yet still the editor's,
// so that what the terminal was told for it (its colour) holds until the
// editor is done.
enum class CursorShape : std::uint8_t { Hidden, Block, LowerHalf, Resting };

// Whether the terminal shows the cursor in this shape.
constexpr bool cursorShows(CursorShape shape) {
    return shape == CursorShape::Block || shape == CursorShape::LowerHalf;
}

class TextScreen {
public:
    static constexpr int columns = 80;
    // The two heights of the display: the listing's, and the closing
    // screen's.
    static constexpr int normalRows = 25;
    static constexpr int tallRows = 43;

    // A fresh screen as the console has it after opening: all blank, cursor
    // at 1,1 and hidden, foreground 15 on 0. Any rows other than tallRows
    // mean normalRows.
    explicit TextScreen(int rows = normalRows);

    int rows() const { return rows_; }
    int viewportTop() const { return 1; }
    int viewportBottom() const { return rows_ - 1; }

    // Rows and columns count from 1. The cursor column may be 81: the row
    // is full and the next character goes to column 1 of the next row.
    // A cell outside the grid reads as blank.
    const Cell& cell(int row, int column) const;
    // The `columns` cells of a row 1..rows, for readers that go through
    // whole rows (the renderer's comparison).
    const Cell* rowCells(int row) const {
        return cells_.data() + static_cast<std::size_t>((row - 1) * columns);
    }
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    int foreground() const { return foreground_; }
    int background() const { return background_; }
    bool cursorVisible() const { return cursorVisible_; }
    CursorShape cursorShape() const { return cursorShape_; }

    // The text of one row, blanks as spaces, for tests and diagnostics.
    std::string rowText(int row) const;

    // Names one state of the cells, cursor, colours, shape and size: a new
    // screen and every change take a number that no screen in the process had
    // before, so two screens share one only while one is an unchanged copy of
    // the other. A renderer can thus tell cheaply that nothing changed, even
    // when another screen has been put in this one's place.
    std::uint64_t revision() const { return revision_; }
    // Counts viewport scrolls, so that text that follows the scroll (the line
    // editor's start cell) can keep track of where it moved.
    std::uint64_t scrollCount() const { return scrollCount_; }

    // Writes text at the cursor: the fit rule first (a text that does not fit
    // on the rest of the row starts on the next row), then each character,
    // interpreting the control codes 7, 9, 10, 11, 12, 13 and 28 to 31.
    // Returns the number of bells (code 7) met, for the caller to sound.
    int write(std::string_view text);
    // write(text), then a line advance.
    int writeLine(std::string_view text);
    // Draws one glyph at the cursor with no control interpretation and no fit
    // rule (a cursor at column 81 first advances the line).
    void putGlyph(std::uint8_t code);
    // Column 1 of the next row, scrolling the viewport at its bottom row.
    void lineAdvance();
    // Writes spaces up to the column (of the next row if already past it).
    void tabTo(int column);
    // Blanks every row; cursor to row 1, column 1.
    void clear();
    // Moves every row up by `count`, the last row too: the top rows are
    // lost, blank rows come in at the bottom, and the cursor moves with its
    // row (never above row 1). For a picture of the screen that a window
    // shorter than it must show from further down.
    void moveRowsUp(int count);

    // Range-checked operations: they return false, changing nothing, for an
    // argument outside the documented range.
    // normalRows or tallRows; a change blanks the screen, cursor to 1,1.
    static constexpr bool validRows(int rows) { return rows == normalRows || rows == tallRows; }
    bool setRows(int rows);
    bool setColours(int foreground, std::optional<int> background = std::nullopt);
    bool moveCursor(int row, int column, std::optional<int> visible = std::nullopt);
    // Places the cursor with no range check beyond the screen (row 1..rows,
    // column 1..81, clamped to them); used by the line editor to put the
    // cursor back on a remembered cell.
    void placeCursor(int row, int column);
    void setCursorShape(CursorShape shape);

private:
    Cell& at(int row, int column);
    void drawChar(std::uint8_t code);
    // The glyphs at the start of `text` up to its first control code or the
    // row's end, put in at once (a page is thousands of them); returns how
    // many. `text` starts with a glyph.
    std::size_t putGlyphRun(std::string_view text);
    // What one of write()'s control codes other than the bell does.
    void applyControl(std::uint8_t code);
    void scrollViewport();
    void touch() { revision_ = ++lastRevision_; }

    int rows_;
    std::vector<Cell> cells_;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    int foreground_ = 15;
    int background_ = 0;
    bool cursorVisible_ = false;
    CursorShape cursorShape_ = CursorShape::Hidden;
    inline static std::uint64_t lastRevision_ = 0;
    std::uint64_t revision_ = ++lastRevision_;
    std::uint64_t scrollCount_ = 0;
};

}  // namespace clc
