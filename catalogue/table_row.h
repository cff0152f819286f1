// One row of the catalogue as it is edited: the heading of a letter section,
// or an entry listed under the heading above it.
#pragma once

#include <string_view>

#include "catalogue/entry.h"

namespace clc::catalogue {

// Starts the section of an upper-case letter A..Z.
struct Heading {
    char letter;
};

struct TableRow {
    constexpr TableRow(Heading heading) : heading(heading.letter) {}
    constexpr TableRow(std::string_view acronym, EntryKind kind, std::string_view expansion)
        : entry{acronym, kind, expansion} {}

    constexpr bool isHeading() const { return heading != 0; }

    char heading = 0;  // the letter of a heading row, 0 for an entry
    Entry entry{};
};

}  // namespace clc::catalogue
