// Text as a reader sees it: without the blanks that trail it.
#pragma once

#include <string>

#include "console/text_screen.h"

namespace clc::testing {

inline std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// A row of the screen, trailing blanks dropped.
inline std::string trimmed(const TextScreen& screen, int row) {
    return trimmed(screen.rowText(row));
}

}  // namespace clc::testing
