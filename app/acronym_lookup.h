// Looking acronyms up from the shell (`clc acid`): which entries a word
// names, and what the look-up of several words writes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace clc {

// The indices of the entries a word names, in the catalogue's order: those
// whose acronym is the word, case not mattering; where no acronym is, those
// whose acronym or expansion holds it, case not mattering. The word is not
// empty (an empty one would be held by every entry).
std::vector<std::size_t> entriesNamedBy(std::string_view word);

struct LookUp {
    // For each word in turn, its entries as lines of the plain listing; an
    // entry that two words name is written for each.
    std::string lines;
    // One line for each word that named nothing, in the words' order, each
    // ending in a line end: for the standard error.
    std::string misses;
};

LookUp lookUp(const std::vector<std::string>& words);

// The exit status when a word named nothing, as grep's when it finds nothing.
inline constexpr int nothingFoundStatus = 1;

}  // namespace clc
