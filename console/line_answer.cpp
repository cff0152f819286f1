/*
 * Reduces one edited line to a single answer, quoted or plain; on false, readLine discards the
 * answer and prompts again.
 */
#include <algorithm>

#include "console/line_input.h"

namespace clc {

namespace {

constexpr char blank = ' ';
constexpr char quote = '"';
constexpr char comma = ',';

std::size_t skipBlanks(std::string_view line, std::size_t from) {
    while (from < line.size() && line[from] == blank) ++from;
    return from;
}

}  // namespace

bool readAnswer(std::string_view line, std::string& answer) {
    const std::size_t first = skipBlanks(line, 0);

    if (first < line.size() && line[first] == quote) {
        const std::size_t closing = line.find(quote, first + 1);
        if (closing == std::string_view::npos) {
            // An unclosed quote runs to the end, trailing blanks and all.
            answer = line.substr(first + 1);
            return true;
        }
        answer = line.substr(first + 1, closing - first - 1);
        // Only blanks may follow the closing quote: "a,b" is accepted with its comma, "a" b is
        // refused.
        return skipBlanks(line, closing + 1) == line.size();
    }

    // With no comma, find gives npos and min turns it into the line's end, so an empty line yields
    // an empty answer and true.
    const std::size_t itemEnd = std::min(line.find(comma, first), line.size());
    std::size_t textEnd = itemEnd;
    while (textEnd > first && line[textEnd - 1] == blank) --textEnd;
    answer = line.substr(first, textEnd - first);
    return itemEnd == line.size();
}

}  // namespace clc
