// Writes a screen laid out as rows of coloured pieces: the help screen's
// body and the closing screen are tables of this form.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

namespace clc {

class Console;

struct Piece {
    int column;  // where the piece stands; only the row's first is tabbed to
    int foreground;
    std::string_view text;
};

// One row: its pieces left to right; no pieces is a blank row.
using PieceRow = std::span<const Piece>;

// For each row: the colours of its first piece, a tab to its column, then
// each piece after its own colours, the last one ending the line.
void writeRows(Console& console, std::initializer_list<PieceRow> rows);

}  // namespace clc
