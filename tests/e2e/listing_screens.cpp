/*
 * Builds the screens that the listing's tests expect, piece by piece. A frame page starts as a
 * fresh screen, takes the banner and the footer prompt, then one catalogue entry a row from row 5;
 * a count of 0 leaves the bare frame.
 */
#include "tests/e2e/listing_screens.h"

#include <array>
#include <string>
#include <string_view>

namespace clc::e2e {
namespace {

struct Piece {
    std::string_view text;
    int foreground;
};

constexpr std::array<Piece, 14> bannerPieces{{
    {square, 13},
    {" CLC ", 1},
    {"\xE2\x96\xA0=-", 13},
    {" C", 1},
    {"rews/", 5},
    {"L", 1},
    {"exicon", 5},
    {" C", 1},
    {"ompanion ", 5},
    {"-=\xE2\x96\xA0", 13},
    {" Release 3.50 ", 5},
    {"\xE2\x96\xA0=-", 13},
    {" A WeFT Production ", 5},
    {"-=\xE2\x96\xA0", 13},
}};

void putPieces(ExpectedScreen& screen, int row, int column, const auto& pieces) {
    for (const Piece& piece : pieces) {
        screen.put(row, column, piece.text, piece.foreground);
        // Moves on by characters, not bytes: a square is three bytes of UTF-8 but one cell, and
        // counting bytes would push what follows two columns right.
        column += static_cast<int>(characters(piece.text).size());
    }
}

}  // namespace

void putBanner(ExpectedScreen& screen) {
    putPieces(screen, 1, 1, bannerPieces);
    screen.put(3, 24, "Written by Sombre Weatherbottom", 13);
}

void putFramePrompt(ExpectedScreen& screen) {
    const std::array<Piece, 3> prompt{{
        {"    \xE2\x96\xA0 ", 1},
        {"FoNdLe a KeY (F1 for Help)", 15},
        {" \xE2\x96\xA0     ", 1},
    }};
    putPieces(screen, 23, 21, prompt);
}

void putEntry(ExpectedScreen& screen, int row, std::size_t index) {
    const std::string line = entryText(index);
    const std::string_view acronym = std::string_view(line).substr(0, 7);
    // "WX     - Warez eXpress" gives "WX"; an acronym that fills all seven columns has no blank,
    // and find's npos then keeps it whole.
    screen.put(row, 1, acronym.substr(0, acronym.find(' ')), 9);
    screen.put(row, 8, line.substr(7, 1), 5);
    screen.put(row, 10, line.substr(9), 15);
}

ExpectedScreen framePage(std::size_t first, int count) {
    ExpectedScreen screen;
    putBanner(screen);
    putFramePrompt(screen);
    for (int i = 0; i < count; ++i) putEntry(screen, 5 + i, first + static_cast<std::size_t>(i));
    return screen;
}

}  // namespace clc::e2e
