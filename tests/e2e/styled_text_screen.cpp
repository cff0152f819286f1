/*
 * Turns captured terminal text into rows of coloured cells. The constructor does all the parsing
 * in one pass: SGR sequences change a Pen, other escape sequences are stepped over, and each
 * character becomes a cell with the Pen's colours of that moment. The lookups afterwards only read
 * lines_, whose rows may be shorter or fewer than the screen; cell() fills the gaps and keeps to
 * rows_ and columns_, and rowText and dump are built on it.
 */
#include "tests/e2e/styled_text_screen.h"

#include <algorithm>

namespace clc::e2e {
namespace {

// The SGR state while the text is read: only the changes are written, and
// they carry over from one line to the next.
struct Pen {
    // These initial values are also what SGR 0 goes back to, since applySgr then assigns a fresh
    // Pen.
    int foreground = testing::defaultColour;
    int background = testing::defaultColour;
    bool bold = false;
    bool reverse = false;
};

// A colour given as 38;5;n or 48;5;n (or 38;2;r;g;b): one of the 16 or
// another; `at` is left on its last parameter.
int extendedColour(const std::vector<int>& parameters, std::size_t& at) {
    // A 38 or 48 with nothing after it: `at` stays where it is and the caller's loop ends by
    // itself.
    if (at + 1 >= parameters.size()) return testing::otherColour;
    if (parameters[at + 1] == 5 && at + 2 < parameters.size()) {
        // For 38;5;9, `at` moves from the 38 to the 9 and colour 9 is converted; 38;5;200 is past
        // the 16 and gives otherColour.
        const int index = parameters[at + 2];
        at += 2;
        return index < 16 ? testing::pcColourOfAnsi(index) : testing::otherColour;
    }
    // For 38;2;10;20;30 this moves from the 38 to the 30. Left unskipped, that 30 would be taken
    // for a foreground code of its own.
    if (parameters[at + 1] == 2) at += 4;
    return testing::otherColour;
}

// Applies the codes from left to right, so a later one wins; codes not named here, such as 4,
// change nothing. `at` is an index because extendedColour moves it over the parameters it uses.
void applySgr(const std::vector<int>& parameters, Pen& pen) {
    for (std::size_t at = 0; at < parameters.size(); ++at) {
        const int p = parameters[at];
        if (p == 0) {
            pen = Pen{};
        } else if (p == 1) {
            pen.bold = true;
        } else if (p == 22) {
            pen.bold = false;
        } else if (p == 7) {
            pen.reverse = true;
        } else if (p == 27) {
            pen.reverse = false;
        } else if (p >= 30 && p <= 37) {
            pen.foreground = testing::pcColourOfAnsi(p - 30);
        } else if (p >= 90 && p <= 97) {
            // The bright colours are the upper eight of the 16: 91 gives 91 - 90 + 8 = 9.
            pen.foreground = testing::pcColourOfAnsi(p - 90 + 8);
        } else if (p == 38) {
            pen.foreground = extendedColour(parameters, at);
        } else if (p == 39) {
            pen.foreground = testing::defaultColour;
        } else if (p >= 40 && p <= 47) {
            pen.background = testing::pcColourOfAnsi(p - 40);
        } else if (p >= 100 && p <= 107) {
            pen.background = testing::pcColourOfAnsi(p - 100 + 8);
        } else if (p == 48) {
            pen.background = extendedColour(parameters, at);
        } else if (p == 49) {
            pen.background = testing::defaultColour;
        }
    }
}

// The length of a character by its first byte: 0xE2 gives 3. ASCII gives 1, and so does a stray
// continuation byte, so the reader moves on by at least one.
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

StyledTextScreen::StyledTextScreen(int rows, int columns, std::string_view captured)
    : rows_(rows), columns_(columns) {
    Pen pen;
    // There is one line from the start, so lines_.back() is valid before any newline.
    lines_.emplace_back();
    for (std::size_t at = 0; at < captured.size();) {
        const auto byte = static_cast<unsigned char>(captured[at]);
        if (byte == '\n') {
            lines_.emplace_back();
            ++at;
        } else if (byte == '\r') {
            ++at;
        } else if (byte == 0x1B && at + 1 < captured.size() && captured[at + 1] == '[') {
            // CSI parameters final: only SGR changes anything here. A colon
            // separates sub-parameters (38:5:n) as a semicolon does.
            std::size_t end = at + 2;
            while (end < captured.size() && (captured[end] < 0x40 || captured[end] > 0x7E)) ++end;
            // A sequence cut off by the end of the text has no final byte and is dropped.
            if (end < captured.size() && captured[end] == 'm') {
                // Starts as a single 0 so that a bare ESC [ m is a reset, and an empty parameter
                // counts as 0 too. "1;31" becomes 1, then a new 0 that grows to 3 and 31.
                std::vector<int> parameters{0};
                for (std::size_t i = at + 2; i < end; ++i) {
                    if (captured[i] == ';' || captured[i] == ':') {
                        parameters.push_back(0);
                    } else if (captured[i] >= '0' && captured[i] <= '9') {
                        parameters.back() = parameters.back() * 10 + (captured[i] - '0');
                    }
                }
                applySgr(parameters, pen);
            }
            // After a sequence cut off this is one past the end, which the loop's `<` test takes
            // care of.
            at = end + 1;
        } else if (byte == 0x1B) {
            // ESC, its intermediates and its final: no cell.
            std::size_t end = at + 1;
            while (end < captured.size() && captured[end] >= 0x20 && captured[end] <= 0x2F) ++end;
            // For ESC # 5, the # is an intermediate and the 5 the final byte, so all three are
            // passed over.
            at = end + 1;
        } else {
            // The limit keeps a character cut off at the end of the text from carrying `at` past
            // it.
            const std::size_t length = std::min(utf8Length(byte), captured.size() - at);
            lines_.back().push_back(testing::Cell{std::string(captured.substr(at, length)),
                                                  pen.foreground, pen.background, pen.reverse,
                                                  pen.bold, std::nullopt, std::nullopt});
            at += length;
        }
    }
}

testing::Cell StyledTextScreen::cell(int row, int column) const {
    // The background is black (0) rather than defaultColour, unlike that of a cell written with a
    // fresh Pen.
    testing::Cell unwritten{" ",   testing::defaultColour, 0,           false,
                            false, std::nullopt,           std::nullopt};
    // Checked before the casts below, where a row or column of 0 would wrap round to a huge index.
    if (row < 1 || row > rows_ || column < 1 || column > columns_) return unwritten;
    const auto line = static_cast<std::size_t>(row - 1);
    const auto cell = static_cast<std::size_t>(column - 1);
    if (line >= lines_.size() || cell >= lines_[line].size()) return unwritten;
    return lines_[line][cell];
}

std::string StyledTextScreen::rowText(int row) const {
    std::string text;
    for (int column = 1; column <= columns_; ++column) text += cell(row, column).text;
    // In a row of blanks nothing is found, and npos + 1 is 0, so the text is empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Unlike rowText, this keeps trailing blanks, so each line shows the full width.
std::string StyledTextScreen::dump() const {
    std::string text;
    for (int row = 1; row <= rows_; ++row) {
        for (int column = 1; column <= columns_; ++column) text += cell(row, column).text;
        text += '\n';
    }
    return text;
}

}  // namespace clc::e2e
