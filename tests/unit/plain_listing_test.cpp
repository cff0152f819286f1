/*
 * Checks the text form of catalogue entries in layers. Literal lines pin chosen entries, then a
 * pass over the whole catalogue checks the columns of entryLine::text. The listing test relies on
 * that function for its expected lines, and adds the line endings, the permitted bytes and the
 * order.
 */
#include "app/plain_listing.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "lister/entry_line.h"
#include "tests/support/lines_of.h"

namespace clc {
namespace {

using testing::linesOf;

TEST(EntryLine, ReadsAsTheScreenRowWithoutColours) {
    const struct {
        std::size_t index;
        std::string_view line;
    } cases[] = {
        {0, "AAB    - Amazing Astrofest Bunch"},
        {4, "ACN    = Area Code/Number"},
        // The longest expansion ends in column 59.
        {12, "ASCII  = American Standard Code for Information Interchange"},
        {94, "l8r    = [See ya] Later"},
        // Six characters leave one blank before the marker.
        {161, "RANCiD - Rebel ANSI Network Crew in Demand"},
        {183, "SysOp  = System Operator"},
        {236, "Z-TEC  - Zero Technology"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(entryLine::text(catalogue::at(c.index)), c.line) << "entry " << c.index;
    }
}

TEST(EntryLine, MarkerAndExpansionStandInTheirColumns) {
    for (std::size_t index = 0; index < catalogue::size(); ++index) {
        const Entry& entry = catalogue::at(index);
        const std::string line = entryLine::text(entry);
        // Seven columns of acronym, the marker, a blank and at least one character of expansion.
        // This is an ASSERT because the fixed positions read below need a line that long.
        ASSERT_GE(line.size(), 10u) << "entry " << index;
        EXPECT_EQ(line.substr(0, entry.acronym.size()), entry.acronym) << "entry " << index;
        // Blanks fill the acronym up to column 7: "AAB" gets four, "RANCiD" one. The subtraction
        // is unsigned, so it relies on acronyms of at most seven characters.
        EXPECT_EQ(line.substr(entry.acronym.size(), 7 - entry.acronym.size()),
                  std::string(7 - entry.acronym.size(), ' '))
            << "entry " << index;
        EXPECT_EQ(line.substr(7, 1), markerOf(entry.kind)) << "entry " << index;
        EXPECT_EQ(line[8], ' ') << "entry " << index;
        EXPECT_EQ(line.substr(9), entry.expansion) << "entry " << index;
        // Nine characters stand before the expansion, which leaves it 50.
        EXPECT_LE(line.size(), 59u) << "entry " << index;
    }
}

TEST(PlainListing, OneLfEndedSevenBitLinePerEntryInDisplayOrder) {
    const std::string listing = plainListing();
    ASSERT_FALSE(listing.empty());
    EXPECT_EQ(listing.back(), '\n');
    for (const char byte : listing) {
        // Where char is signed, bytes from 0x80 up would be negative; the cast gives their value
        // from 128 to 255, also for the message.
        const auto code = static_cast<unsigned char>(byte);
        ASSERT_TRUE(code == '\n' || (code >= 0x20 && code < 0x7F)) << "byte " << int{code};
    }
    const std::vector<std::string> lines = linesOf(listing);
    // Must stop the test on a mismatch, since the loop below uses the same index for the lines and
    // the catalogue.
    ASSERT_EQ(lines.size(), catalogue::size());
    for (std::size_t index = 0; index < lines.size(); ++index) {
        EXPECT_EQ(lines[index], entryLine::text(catalogue::at(index))) << "line " << index + 1;
    }
    // The repeated acronyms stay two rows each, in their order.
    EXPECT_EQ(lines[26], "CCC    - Chaos Computer Club");
    EXPECT_EQ(lines[27], "CCC    - Chaos Cyber Creations");
}

}  // namespace
}  // namespace clc
