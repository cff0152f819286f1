/*
 * Builds a picture of wanted cells and compares it with what a terminal shows. Writing and
 * replacing text fill one row-major vector, addressed from 1 by callers and from 0 inside. The
 * comparison walks that vector row by row and asks a callback for each shown cell, so the virtual
 * terminal and another terminal's picture go through the same loop. The colour form and the
 * text-only switch matter only during that loop. The ASCII variant is derived from a finished
 * picture by exchanging glyphs.
 */
#include "tests/e2e/expected_screen.h"

#include <cstdio>
#include <sstream>

#include "tests/support/colour_reading.h"

namespace clc::e2e {
namespace {

constexpr int reportedMismatches = 12;

std::string colourOf(int index, const std::optional<std::uint32_t>& rgb, bool bold) {
    std::string text = std::to_string(index);
    if (rgb) {
        // Six digits and the terminating null take seven bytes; the padding keeps leading zeros,
        // so 0x00AAFF reads 00AAFF.
        char hex[8];
        std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(*rgb));
        text += std::string(" #") + hex;
    }
    return bold ? text + " bold" : text;
}

}  // namespace

std::vector<std::string> characters(std::string_view text) {
    std::vector<std::string> result;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character: E2 96 A0 has two of them, so
        // length reaches 3 and the glyph fills one cell.
        while (i + length < text.size() &&
               (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) {
            ++length;
        }
        result.emplace_back(text.substr(i, length));
        i += length;
    }
    return result;
}

ExpectedScreen::ExpectedScreen(int rows, int columns)
    : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns)) {}

ExpectedScreen::Wanted& ExpectedScreen::at(int row, int column) {
    // On 80 columns (12, 27) is 11 * 80 + 26, index 906; an index outside the vector throws.
    return cells_.at(static_cast<std::size_t>((row - 1) * columns_ + (column - 1)));
}

void ExpectedScreen::put(int row, int column, std::string_view text, int foreground) {
    for (const std::string& character : characters(text)) {
        at(row, column++) =
            Wanted{character, character == " " ? testing::defaultColour : foreground};
    }
}

void ExpectedScreen::replace(std::string_view from, std::string_view to) {
    for (Wanted& cell : cells_) {
        if (cell.text == from) cell.text = to;
    }
}

::testing::AssertionResult ExpectedScreen::shownBy(const testing::VirtualTerminal& terminal) const {
    return shownBy([&terminal](int row, int column) { return terminal.cell(row, column); },
                   [&terminal] { return terminal.dump(); });
}

::testing::AssertionResult ExpectedScreen::shownBy(
    const std::function<testing::Cell(int, int)>& cellAt,
    const std::function<std::string()>& dump) const {
    std::ostringstream mismatches;
    int count = 0;
    for (int row = 1; row <= rows_; ++row) {
        for (int column = 1; column <= columns_; ++column) {
            const Wanted& wanted =
                cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
            const testing::Cell shown = cellAt(row, column);
            // A wanted blank has no visible foreground to compare, but a wrong background or
            // reverse video still makes its cell differ.
            const bool same =
                shown.text == wanted.text &&
                (textOnly_ || ((wanted.text == " " ||
                                testing::showsForeground(shown, wanted.foreground, form_)) &&
                               testing::showsBlackBackground(shown, form_) && !shown.reverse));
            if (same) continue;
            // Counting goes on past the limit, so the failure gives the full number of differing
            // cells while the list stays short.
            if (++count > reportedMismatches) continue;
            mismatches << "  row " << row << " column " << column << ": want '" << wanted.text
                       << "' in " << wanted.foreground << " on 0, shown '" << shown.text << "' in "
                       << colourOf(shown.foreground, shown.foregroundRgb, shown.bold) << " on "
                       << colourOf(shown.background, shown.backgroundRgb, false)
                       << (shown.reverse ? " reversed" : "") << "\n";
        }
    }
    if (count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count << " cells differ:\n"
                                         << mismatches.str() << "the screen:\n"
                                         << dump();
}

// Takes its own copy, so the caller's picture keeps its glyphs.
ExpectedScreen inAscii(ExpectedScreen screen) {
    screen.replace(square, "*");
    screen.replace("\xE2\x95\x90", "=");  // ═
    screen.replace("\xE2\x94\x80", "-");  // ─
    screen.replace("\xE2\x95\x91", "|");  // ║
    for (const char* corner : {"\xE2\x95\x94", "\xE2\x95\x97", "\xE2\x95\x9A", "\xE2\x95\x9D"}) {
        screen.replace(corner, "+");  // ╔ ╗ ╚ ╝
    }
    screen.replace("\xC2\xB7", ".");  // ·
    return screen;
}

}  // namespace clc::e2e
