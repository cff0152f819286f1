// An entry's line as a reader sees it on the screen: the acronym, the kind's
// marker in column 8, the expansion from column 10, trailing blanks dropped.
#pragma once

#include <cstddef>
#include <string>

#include "catalogue/catalogue.h"

namespace clc::testing {

inline std::string entryText(std::size_t index) {
    const Entry& entry = catalogue::at(index);
    std::string text(entry.acronym);
    text.resize(7, ' ');
    text += markerOf(entry.kind);
    text += ' ';
    text += entry.expansion;
    return text;
}

}  // namespace clc::testing
