// A terminal's screen read back as text with its colours: one line a row,
// each cell's character after the SGR sequences that set its colours, as
// tmux's capture-pane -e and xterm's print action write it. Cells are given
// in the terms of the libvterm terminal (rows and columns from 1, PC
// palette colours).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/virtual_terminal.h"

namespace clc::e2e {

class StyledTextScreen {
public:
    // Carriage returns and other escape sequences than SGR (xterm's line
    // size, ESC # 5) are passed over.
    StyledTextScreen(int rows, int columns, std::string_view captured);

    // Terminals leave out the cells after the last one written on a row
    // (those only erased), and with them their colours: they read as blank
    // on black.
    testing::Cell cell(int row, int column) const;
    // The characters of a row, trailing blanks dropped.
    std::string rowText(int row) const;
    std::string dump() const;

private:
    int rows_;
    int columns_;
    std::vector<std::vector<testing::Cell>> lines_;
};

}  // namespace clc::e2e
