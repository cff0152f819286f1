/*
 * Scans the whole catalogue once or twice for each word and turns the entries found into text.
 * lookUp gets indices from entriesNamedBy, one word at a time, and keeps hits and misses in
 * separate strings so that the caller can write them to different streams.
 */
#include "app/acronym_lookup.h"

#include <algorithm>
#include <cassert>

#include "catalogue/catalogue.h"
#include "lister/entry_line.h"

namespace clc {

namespace {

// The catalogue is 7-bit text, so ASCII's case is the only case there is.
char folded(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(char a, char b) {
    return folded(a) == folded(b);
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    // Both ends are given, so lengths must agree: "aci" does not equal "ACID", and neither view is
    // read past its end.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameIgnoringCase);
}

bool holdsIgnoringCase(std::string_view text, std::string_view word) {
    return std::search(text.begin(), text.end(), word.begin(), word.end(), sameIgnoringCase) !=
           text.end();
}

// The entries that pass `test`, in the catalogue's order.
template <typename Test>
std::vector<std::size_t> entriesWhere(Test test) {
    std::vector<std::size_t> found;
    for (std::size_t index = 0; index < catalogue::size(); ++index) {
        if (test(catalogue::at(index))) found.push_back(index);
    }
    return found;
}

}  // namespace

std::vector<std::size_t> entriesNamedBy(std::string_view word) {
    // parseCommandLine refuses empty words, so its words keep this rule; a build with NDEBUG drops
    // the check.
    assert(!word.empty());
    std::vector<std::size_t> found =
        entriesWhere([word](const Entry& entry) { return equalIgnoringCase(entry.acronym, word); });
    // One exact match shuts out the wider search, so a short acronym does not bring along every
    // expansion that contains it.
    if (!found.empty()) return found;
    return entriesWhere([word](const Entry& entry) {
        return holdsIgnoringCase(entry.acronym, word) || holdsIgnoringCase(entry.expansion, word);
    });
}

LookUp lookUp(const std::vector<std::string>& words) {
    LookUp result;
    for (const std::string& word : words) {
        const std::vector<std::size_t> found = entriesNamedBy(word);
        if (found.empty()) {
            result.misses += "clc: no entry for '" + word + "'\n";
        }
        for (const std::size_t index : found) {
            result.lines += entryLine::text(catalogue::at(index));
            result.lines += '\n';
        }
    }
    return result;
}

}  // namespace clc
