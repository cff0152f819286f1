// The windows too small for the display that the end-to-end tests start the
// program in, whichever terminal shows it: those the user grows until the
// program goes on, and those that stay too small until a key ends it.
#pragma once

#include <ostream>
#include <string_view>

namespace clc::e2e {

// The rows of the display at start-up and of the closing screen.
inline constexpr int listingRows = 25;
inline constexpr int closingRows = 43;

struct Growth {
    std::string_view name;
    int rows, columns;  // the window the program starts in
    bool closing;       // F2 at the first page; else the wait is at start-up
    // A resize that still lacks room, before the one that has it; 0 rows for
    // none.
    int shortRows, shortColumns;
    int grownRows, grownColumns;  // what the user resizes it to at last
};

// Goes on to the first page, or to the closing screen.
inline constexpr Growth growths[] = {
    {"StartUp80x24To80x25", 24, 80, false, 0, 0, 25, 80},
    {"ClosingScreen80x25To80x43", 25, 80, true, 0, 0, 43, 80},
    {"ClosingScreen80x25To80x36To80x43", 25, 80, true, 36, 80, 43, 80},
    {"ClosingScreen100x30To120x50", 30, 100, true, 0, 0, 50, 120},
};

inline void PrintTo(const Growth& c, std::ostream* out) {
    *out << c.name;
}

// The window cannot grow (or the user grows it, but not enough): the fatal
// error and the notice stand until a key ends the program with status 255,
// and once the terminal is given back the standard error says in one line
// the size the window had and the size it needs.
struct Refusal {
    std::string_view name;
    int rows, columns;            // the window the program starts in
    bool closing;                 // F2 at the first page; else the wait is at start-up
    int shortRows, shortColumns;  // a resize that still lacks room; 0 rows for none
    int messageRow;               // "Illegal function call"; the prompt two rows below
    std::string_view sizeLine;    // the standard error's, without its line end
};

inline constexpr Refusal refusals[] = {
    {"StartUp80x24", 24, 80, false, 0, 0, 2,
     "clc: the terminal is 80x24; it needs at least 80 columns and 25 rows"},
    // The first page's wait leaves the cursor on row 21, below entry 15: the
    // message goes on the row below it.
    {"ClosingScreen80x25", 25, 80, true, 0, 0, 22,
     "clc: the terminal is 80x25; it needs at least 80 columns and 43 rows"},
    {"ClosingScreen80x25To80x36", 25, 80, true, 36, 80, 22,
     "clc: the terminal is 80x36; it needs at least 80 columns and 43 rows"},
};

inline void PrintTo(const Refusal& c, std::ostream* out) {
    *out << c.name;
}

}  // namespace clc::e2e
