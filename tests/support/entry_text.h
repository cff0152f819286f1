// An entry's line as a reader sees it on the screen: the acronym, the kind's
// marker in column 8, the expansion from column 10, trailing blanks dropped.
// The lines come from a committed copy of the plain listing that a person
// has read against the catalogue's source, never from the catalogue itself,
// so a misspelt text fails the tests that compare with them.
#pragma once

#include <cstddef>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/lines_of.h"

namespace clc::testing {

// The listing as `clc --list` writes it, byte for byte.
inline const std::string& goldenListing() {
    static const std::string text = [] {
        std::ifstream file(CLC_GOLDEN_LISTING, std::ios::binary);
        if (!file) throw std::runtime_error("cannot read " CLC_GOLDEN_LISTING);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }();
    return text;
}

inline std::string entryText(std::size_t index) {
    static const std::vector<std::string> lines = linesOf(goldenListing());
    return lines.at(index);
}

}  // namespace clc::testing
