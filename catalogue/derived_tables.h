// The tables the program reads, derived at compile time from the rows of
// entry_table.h: the entries in display order and the section of each
// letter, checked against the rules the screen layout relies on.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "catalogue/catalogue.h"
#include "catalogue/entry.h"
#include "catalogue/entry_table.h"

namespace clc::catalogue {

// The entries of the table, headings left out.
inline constexpr Catalogue entryTable = [] {
    Catalogue entries{};
    std::size_t next = 0;
    for (const TableRow& row : entryRows) {
        if (!row.isHeading()) entries[next++] = row.entry;
    }
    return entries;
}();

inline constexpr std::size_t letterCount = 26;

// One section per letter A..Z: a heading's section runs to the next heading;
// a letter without one has first -1 and no entries, and resumes at the next
// letter that has entries (the end of the table after the last).
inline constexpr std::array<LetterSection, letterCount> letterSections = [] {
    std::array<LetterSection, letterCount> sections{};
    for (std::size_t i = 0; i < letterCount; ++i) {
        sections[i] = {static_cast<char>('A' + i), -1, 0, 0};
    }
    int index = 0;
    LetterSection* current = nullptr;
    for (const TableRow& row : entryRows) {
        if (row.isHeading()) {
            // A heading that is no letter is left to the checks below.
            if (row.heading < 'A' || row.heading > 'Z') continue;
            current = &sections[static_cast<std::size_t>(row.heading - 'A')];
            current->first = index;
        } else {
            ++index;
            if (current != nullptr) ++current->count;
        }
    }
    int resume = index;
    for (std::size_t i = letterCount; i-- > 0;) {
        LetterSection& section = sections[i];
        if (section.count == 0) section.first = -1;
        if (section.count > 0) resume = section.first;
        section.resumeIndex = resume;
    }
    return sections;
}();

// ---- Compile-time checks of the invariants the screen layout relies on ----

namespace tableCheck {

constexpr bool isPrintableAscii(std::string_view text) {
    for (char c : text) {
        if (c < 0x20 || c > 0x7e) return false;
    }
    return true;
}

constexpr bool isAcronymChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
           c == '-';
}

constexpr char toUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr bool rowsAreWellFormed() {
    for (const Entry& entry : entryTable) {
        if (entry.acronym.size() < 2 || entry.acronym.size() > 6) return false;
        if (entry.expansion.size() < 4 || entry.expansion.size() > 50) return false;
        if (!isPrintableAscii(entry.expansion)) return false;
        for (char c : entry.acronym) {
            if (!isAcronymChar(c)) return false;
        }
    }
    return true;
}

constexpr std::size_t termCount() {
    std::size_t count = 0;
    for (const Entry& entry : entryTable) {
        if (entry.kind == EntryKind::Term) ++count;
    }
    return count;
}

// Headings are upper-case letters in alphabetical order, each at most
// once, and the table begins with one: every entry has a section.
constexpr bool headingsAreInOrder() {
    if (!entryRows.front().isHeading()) return false;
    char previous = 0;
    for (const TableRow& row : entryRows) {
        if (!row.isHeading()) continue;
        if (row.heading < 'A' || row.heading > 'Z' || row.heading <= previous) return false;
        previous = row.heading;
    }
    return true;
}

// The sections run A..Z, each non-empty one starting where the previous
// ended, each empty one resuming at the next non-empty one, and together they
// cover the whole table.
constexpr bool sectionsAreContiguous() {
    int next = 0;
    for (std::size_t i = 0; i < letterCount; ++i) {
        const LetterSection& section = letterSections[i];
        if (section.letter != static_cast<char>('A' + i)) return false;
        if (section.count < 0) return false;
        if (section.count == 0) {
            if (section.first != -1 || section.resumeIndex != next) return false;
        } else {
            if (section.first != next || section.resumeIndex != section.first) return false;
            next += section.count;
        }
    }
    return next == static_cast<int>(entryCount);
}

constexpr bool startsWith(std::size_t index, char letter) {
    return toUpper(entryTable[index].acronym.front()) == letter;
}

// Every section's first and last row begin with its letter, which pins the
// bounds to the rows.
constexpr bool sectionEndsMatchRows() {
    for (const LetterSection& section : letterSections) {
        if (section.count == 0) continue;
        const auto first = static_cast<std::size_t>(section.first);
        const auto last = first + static_cast<std::size_t>(section.count) - 1;
        if (!startsWith(first, section.letter) || !startsWith(last, section.letter)) return false;
    }
    return true;
}

// A jump to any letter lands on an entry.
constexpr bool everyLetterResumesAtAnEntry() {
    for (const LetterSection& section : letterSections) {
        if (section.resumeIndex < 0 || section.resumeIndex >= static_cast<int>(entryCount)) {
            return false;
        }
    }
    return true;
}

// Rows whose acronym does not begin with the letter of the section they are
// listed in.
constexpr std::size_t rowsOutsideTheirLetter() {
    std::size_t count = 0;
    for (const LetterSection& section : letterSections) {
        for (int i = 0; i < section.count; ++i) {
            if (!startsWith(static_cast<std::size_t>(section.first + i), section.letter)) ++count;
        }
    }
    return count;
}

}  // namespace tableCheck

static_assert(tableCheck::headingsAreInOrder(), "headings run A..Z, each once, the first on top");
static_assert(entryTable.size() == 237);
static_assert(tableCheck::rowsAreWellFormed(),
              "acronyms are 2..6 letters, digits, '/' or '-'; expansions 4..50 printable 7-bit");
static_assert(tableCheck::termCount() == 22, "22 rows are terms, the rest groups");
static_assert(tableCheck::sectionsAreContiguous(), "letter sections must tile the table");
static_assert(tableCheck::sectionEndsMatchRows(), "a section bound is off against the rows");
static_assert(tableCheck::everyLetterResumesAtAnEntry(), "a letter after the last heading");
// Only WeFT (listed under S) and ZIV (under U) stand outside their letter.
static_assert(entryTable[166].acronym == "WeFT" && entryTable[217].acronym == "ZIV");
static_assert(tableCheck::rowsOutsideTheirLetter() == 2);

}  // namespace clc::catalogue
