// The whole content of the program: the constant, ordered table of entries,
// arranged in sections by initial letter.
#pragma once

#include <array>
#include <cstddef>

#include "catalogue/entry.h"
#include "catalogue/entry_table.h"

namespace clc {

// The entries of one initial letter: [first, first + count). A letter with no
// entries resumes a jump at the first entry of the next letter that has some.
struct LetterSection {
    char letter;
    int first;  // -1 when the letter has no entries
    int count;
    int resumeIndex;
};

namespace catalogue {

// The number of entries: the rows of the table that are no headings.
inline constexpr std::size_t entryCount = [] {
    std::size_t count = 0;
    for (const TableRow& row : entryRows) count += row.isHeading() ? 0 : 1;
    return count;
}();

std::size_t size();
// The entry at 0..entryCount - 1.
const Entry& at(std::size_t index);
// For an upper-case letter A..Z, the index where a jump to it resumes.
int resumeIndex(char letter);
// The section of an upper-case letter A..Z.
const LetterSection& section(char letter);

}  // namespace catalogue

// The entries in display order.
using Catalogue = std::array<Entry, catalogue::entryCount>;

}  // namespace clc
