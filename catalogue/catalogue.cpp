/*
 * Gives read access to tables built at compile time; resumeIndex goes through section and so
 * shares its need for an upper-case letter.
 */
#include "catalogue/catalogue.h"

#include <cassert>

#include "catalogue/derived_tables.h"

namespace clc::catalogue {

std::size_t size() {
    return entryTable.size();
}

const Entry& at(std::size_t index) {
    assert(index < entryTable.size());
    return entryTable[index];
}

const LetterSection& section(char letter) {
    assert(letter >= 'A' && letter <= 'Z');
    // 'C' picks element 2.
    return letterSections[static_cast<std::size_t>(letter - 'A')];
}

int resumeIndex(char letter) {
    return section(letter).resumeIndex;
}

}  // namespace clc::catalogue
