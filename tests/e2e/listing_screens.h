// The listing's screens as the user should see them: the frame (banner and
// footer prompt) and the entry lines, computed from the catalogue.
#pragma once

#include <cstddef>
#include <string>

#include "tests/e2e/expected_screen.h"
#include "tests/support/entry_text.h"
#include "tests/support/listing_pages.h"

namespace clc::e2e {

// Rows 1 to 4: the banner and the makers' credit line.
void putBanner(ExpectedScreen& screen);
// Row 23: "FoNdLe a KeY (F1 for Help)" between its squares.
void putFramePrompt(ExpectedScreen& screen);
// One catalogue entry on a row: acronym, marker in column 8, expansion from 10.
void putEntry(ExpectedScreen& screen, int row, std::size_t index);
// The entry's line as text, trailing blanks dropped (as rowText gives it).
using testing::entryText;

// The pages of the listing, from its start or from a jump.
using testing::lastIndex;
using testing::listingPage;
using testing::Page;
using testing::pageCount;
using testing::pageFrom;
using testing::pagesFrom;
using testing::resumeOf;

// The frame holding `count` entries from `first` on rows 5 onward.
ExpectedScreen framePage(std::size_t first, int count);
inline ExpectedScreen framePage(Page page) {
    return framePage(page.first, page.count);
}

}  // namespace clc::e2e
