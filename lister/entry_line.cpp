/*
 * Joins an entry's parts into one uncoloured line.
 */
#include "lister/entry_line.h"

namespace clc::entryLine {

std::string text(const Entry& entry) {
    std::string line(entry.acronym);
    // Pads to 7 characters; a longer acronym would be cut.
    line.resize(markerColumn - 1, ' ');
    line += markerOf(entry.kind);
    line += ' ';
    line += entry.expansion;
    return line;
}

}  // namespace clc::entryLine
