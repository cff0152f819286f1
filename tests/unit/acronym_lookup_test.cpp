#include "app/acronym_lookup.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "lister/entry_line.h"
#include "tests/support/entry_text.h"
#include "tests/support/lines_of.h"

namespace clc {
namespace {

using testing::entryText;
using testing::linesOf;

// The lines a word names, as the plain listing writes them.
std::vector<std::string> linesNamedBy(std::string_view word) {
    std::vector<std::string> lines;
    for (const std::size_t index : entriesNamedBy(word)) {
        lines.push_back(entryLine::text(catalogue::at(index)));
    }
    return lines;
}

// The committed listing's lines at these indices (its line numbers less
// one), in the order given.
std::vector<std::string> golden(std::initializer_list<std::size_t> indices) {
    std::vector<std::string> lines;
    for (const std::size_t index : indices) lines.push_back(entryText(index));
    return lines;
}

struct Named {
    std::string_view word;
    std::vector<std::string> lines;
};

TEST(AcronymLookUp, AWordNamesItsAcronymsElseTheEntriesThatHoldIt) {
    const Named cases[] = {
        // The acronym, case not mattering.
        {"ACiD", golden({3})},
        {"acid", golden({3})},
        {"SYSOP", golden({183})},
        // Every entry of an acronym that several share, in their order; and
        // of spellings that differ in case alone (not G0D, with a zero).
        {"ccc", golden({26, 27})},
        {"god", golden({64, 65})},
        // An acronym is looked for inside no other entry: ACiD and RANCiD
        // hold "ANSI", CCC and BCC hold "CC".
        {"ansi", golden({10})},
        {"CC", golden({25})},
        // Where no acronym is the word, the acronyms and expansions that hold
        // it, case not mattering, in the catalogue's order.
        {"standards", golden({10})},
        {"STANDARD", golden({10, 12})},
        {"chaos", golden({26, 27, 36, 45})},  // CCC CCC COPS DLC
        {"8r", golden({94})},
        {"-tec", golden({236})},
        {"/h/", golden({131})},
        // Inside an acronym (Z-TEC) and in expansions, one list.
        {"tec", golden({149, 185, 197, 224, 236})},  // POT TAP TiTans UTG Z-TEC
        // Nothing.
        {"zzz", {}},
        {"acid!", {}},
        {"\xC3\xA9", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(linesNamedBy(c.word), c.lines) << "word '" << c.word << "'";
    }
}

TEST(AcronymLookUp, WordsAreAnsweredInTurnAndEachMissIsNamed) {
    const LookUp found = lookUp({"ccc", "nowhere", "CCC", "acid", "zzz"});
    // An entry that two words name is written for each.
    const std::vector<std::string> expected = golden({26, 27, 26, 27, 3});
    EXPECT_EQ(linesOf(found.lines), expected);
    EXPECT_TRUE(found.lines.ends_with('\n'));
    EXPECT_EQ(found.misses, "clc: no entry for 'nowhere'\nclc: no entry for 'zzz'\n");

    EXPECT_EQ(lookUp({"acid"}).misses, "");
    const LookUp none = lookUp({"zzz"});
    EXPECT_EQ(none.lines, "");
    EXPECT_EQ(none.misses, "clc: no entry for 'zzz'\n");
}

}  // namespace
}  // namespace clc
