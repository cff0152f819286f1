// The pages the listing shows, computed from the catalogue: from the start,
// and after a jump, the first page holds 16 entries (rows 5 to 20) and each
// later one 17 (rows 5 to 21), the last one what is left.
#pragma once

#include <algorithm>
#include <cstddef>

#include "catalogue/catalogue.h"

namespace clc::testing {

inline constexpr int firstPageEntries = 16;
inline constexpr int laterPageEntries = 17;

// The index of the last entry, on the last page.
inline constexpr std::size_t lastIndex = catalogue::entryCount - 1;

struct Page {
    std::size_t first;  // catalogue index on row 5
    int count;
};

// Page `number` (from 1) of a listing that began at `start`.
constexpr Page pageFrom(std::size_t start, int number) {
    const std::size_t first =
        number == 1
            ? start
            : start + firstPageEntries + laterPageEntries * static_cast<std::size_t>(number - 2);
    const int capacity = number == 1 ? firstPageEntries : laterPageEntries;
    const int left =
        first < catalogue::entryCount ? static_cast<int>(catalogue::entryCount - first) : 0;
    return {first, std::min(capacity, left)};
}

// How many pages a listing that began at `start` shows up to the end.
constexpr int pagesFrom(std::size_t start) {
    int pages = 1;
    while (pageFrom(start, pages + 1).count > 0) ++pages;
    return pages;
}

// Where a jump to the section of an upper-case letter resumes the listing.
inline std::size_t resumeOf(char letter) {
    return static_cast<std::size_t>(catalogue::resumeIndex(letter));
}

// The pages of the listing from its start.
inline constexpr int pageCount = pagesFrom(0);
constexpr Page listingPage(int number) {  // 1 to pageCount
    return pageFrom(0, number);
}

}  // namespace clc::testing
