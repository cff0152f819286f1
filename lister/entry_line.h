// The layout of an entry line, shared by the screen and the plain listing:
// the acronym from column 1, its kind's marker in column 8, one blank, and
// the expansion from column 10.
#pragma once

#include <string>

#include "catalogue/entry.h"

namespace clc::entryLine {

// An acronym has at most 6 characters, so the marker never collides with it.
inline constexpr int markerColumn = 8;
inline constexpr int expansionColumn = markerColumn + 2;

// The line as its screen row reads without colours: the acronym padded with
// blanks to column 7, the marker, a blank, the expansion.
std::string text(const Entry& entry);

}  // namespace clc::entryLine
