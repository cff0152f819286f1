// A golden screen: what each cell of the program's display should show,
// compared cell by cell with what the virtual terminal shows.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/colour_form.h"
#include "tests/support/virtual_terminal.h"

namespace clc::e2e {

// The glyph of code page 437's code 254, as the terminal shows it.
inline constexpr std::string_view square = "\xE2\x96\xA0";

class ExpectedScreen {
public:
    // All blank on black.
    explicit ExpectedScreen(int rows = 25, int columns = 80);

    // Text, one UTF-8 character per cell, from (row, column) on, in a PC
    // palette foreground. A blank takes no colour: a written space is blank.
    void put(int row, int column, std::string_view text, int foreground);

    // Every cell that holds `from` holds `to` instead, in the same colour:
    // the same picture with one glyph drawn otherwise.
    void replace(std::string_view from, std::string_view to);

    // The form the terminal is sent the colours in (the terminal's own 16
    // unless set), which says how each colour reads back.
    void setColourForm(ColourForm form) { form_ = form; }
    // Only the characters are compared, for a terminal that gives no
    // colours back (mlterm's snapshot).
    void compareTextOnly() { textOnly_ = true; }

    // Every cell's character; the foreground of each non-blank cell; the
    // black background and no reverse video in every cell.
    ::testing::AssertionResult shownBy(const testing::VirtualTerminal& terminal) const;
    // The same against another terminal's picture: its cell at (row, column)
    // from 1, and all of it as text for a failure message.
    ::testing::AssertionResult shownBy(const std::function<testing::Cell(int, int)>& cellAt,
                                       const std::function<std::string()>& dump) const;

private:
    struct Wanted {
        std::string text = " ";
        int foreground = testing::defaultColour;
    };
    Wanted& at(int row, int column);

    int rows_;
    int columns_;
    std::vector<Wanted> cells_;
    ColourForm form_ = ColourForm::Terminal;
    bool textOnly_ = false;
};

// The same picture with the printable ASCII stand-ins of the glyphs that
// are not ASCII: '*' for the square, '=' '-' '|' for the lines, '+' for the
// corners, '.' for the dot.
ExpectedScreen inAscii(ExpectedScreen screen);

// Splits UTF-8 text into its characters.
std::vector<std::string> characters(std::string_view text);

}  // namespace clc::e2e
