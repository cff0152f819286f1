/*
 * Pins the acronym table by position: how many rows it has, which rows each letter's section
 * holds, where resuming at a letter lands, and what text and kind chosen rows carry. Rows are
 * named by index from 0, so a row added, removed or moved shifts the expected numbers after it in
 * several tests at once. Sections are compared through sectionAcronyms, which turns a first index
 * and a count into one string. The last test builds the line of each entry and measures it against
 * the width it may take.
 */
#include "catalogue/catalogue.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/entry.h"

namespace clc {
namespace {

// The acronyms of one letter's section, in display order, space-separated.
std::string sectionAcronyms(char letter) {
    // An empty letter has count 0 and first -1: the loop then never runs, so -1 is never used as a
    // row index, and the result is "".
    const LetterSection& s = catalogue::section(letter);
    std::string joined;
    for (int i = 0; i < s.count; ++i) {
        if (!joined.empty()) joined += ' ';
        joined += catalogue::at(static_cast<std::size_t>(s.first + i)).acronym;
    }
    return joined;
}

TEST(Catalogue, FirstAndLastEntries) {
    // An assertion, not an expectation: with a shorter table the test ends here instead of reading
    // row 236.
    ASSERT_EQ(catalogue::size(), 237u);
    EXPECT_EQ(catalogue::at(0).acronym, "AAB");
    EXPECT_EQ(catalogue::at(236).acronym, "Z-TEC");
}

// Guards against re-sorting or regrouping: the order is the table's own and
// deliberately not alphabetical in places (WeFT under S, ZIV under U).
TEST(Catalogue, SectionsHoldTheirRowsInDisplayOrder) {
    struct Case {
        char letter;
        std::string_view acronyms;
    };
    const Case cases[] = {
        {'A', "AAB AB2 ACE ACiD ACN AE AFC AHP AN ANE ANSi API ASCII ATi ATM"},
        {'B', "BAD BAGS BAR BB BBS BCC BGR BHS BoM BS"},
        {'C', "CC CCC CCC CCi CDA CDC CDUGD CiA CiA CKS CODE COPS CoV CPI CPU CSC CU CW Cya"},
        {'D', "DAS DLC DNS DOA DS DW"},
        {'E', "ECR END ES ETE EXT"},
        {'F', "FBI FC FDN FLt FOD FOST"},
        {'G', "GFR GNS G0D GOD GoD GP GPV GRiP GS"},
        {'H', "HALE HCH HEMP HIC HPAV HQ HRU HSGMT HV"},
        {'I', "IA ICE iCE ICS IIRG ILSN INC iND IPPLC IRE IRG IW"},
        {'J', ""},
        {'K', "KORT KOS KRS"},
        {'L', "l8r LiT LLL LLT LOD LoL LoTE LTD"},
        {'M', "MAD MOD MA MAGiC MGD MiD MoD MoD MSG MW"},
        {'N', "NAC NaPE NAPPA NARC NCA NCC NEUA NFSP NH NIA NLA NPA NT NTA NUP NX NYC"},
        {'O', "OOFN OTL"},
        {'P',
         "P/H/A PAG PAPAG PAW PB PCi PBX PDRC PE PhD PHUCK PHUN PI PiL PiTS PNA POOR "
         "PoT POT PPE PPL PPS PSY PTB PTC PTG PTK PTL PWA"},
        {'Q', "QT"},
        {'R', "RANCiD RZR RiP RiSC"},
        {'S',
         "SCA WeFT SE SGA SHA SIO SIDS ST SoD SOP SoT SPA SPPC SSODB SWAG SP SWT SyNC "
         "SysOp"},
        {'T',
         "TAA TAP TCB TCS TDM TDT TdWp TGW THENET THG THH THP THP TiTans TKK TLS TMM TMM "
         "TNC TNL TPC TRI TS TSAN TSG TSO TTK TUC TUGOS TWA TWCB TZU"},
        {'U', "UA ZIV UNT UP UPI USA USTA UT UTG UWA UXU"},
        {'V', "ViP VMB VSW"},
        {'W', "WDF WFC WFW WHQ WWC WX"},
        {'X', ""},
        {'Y', ""},
        {'Z', "Z-TEC"},
    };
    std::size_t total = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter));
        // Checked for the empty letters too: J, X and Y must still have a section that carries
        // their own letter.
        EXPECT_EQ(catalogue::section(c.letter).letter, c.letter);
        EXPECT_EQ(sectionAcronyms(c.letter), c.acronyms);
        total += static_cast<std::size_t>(catalogue::section(c.letter).count);
    }
    // The sections together must account for the whole table; a row that no section counts leaves
    // the sum below 237.
    EXPECT_EQ(total, catalogue::size());
    EXPECT_EQ(catalogue::section('A').count, 15);
    EXPECT_EQ(catalogue::section('T').count, 32);
}

// A letter without rows resumes at the next letter that has some: J gives 91, the same row as K,
// and X and Y both give 236, the row of Z. A letter with rows gives its section's first row.
TEST(Catalogue, ResumeIndexSkipsEmptyLetters) {
    struct Case {
        char letter;
        int index;
        std::string_view acronym;
    };
    const Case cases[] = {
        {'A', 0, "AAB"},     {'J', 91, "KORT"},   {'K', 91, "KORT"}, {'M', 102, "MAD"},
        {'S', 165, "SCA"},   {'U', 216, "UA"},    {'W', 230, "WDF"}, {'X', 236, "Z-TEC"},
        {'Y', 236, "Z-TEC"}, {'Z', 236, "Z-TEC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter));
        ASSERT_EQ(catalogue::resumeIndex(c.letter), c.index);
        EXPECT_EQ(catalogue::at(static_cast<std::size_t>(c.index)).acronym, c.acronym);
    }
    // A string_view leaves out the literal's closing null; looping over the bare literal would
    // also ask for the section of '\0'.
    for (char letter : std::string_view("JXY")) {
        EXPECT_EQ(catalogue::section(letter).first, -1);
        EXPECT_EQ(catalogue::section(letter).count, 0);
    }
}

TEST(Catalogue, RepeatedAcronymsAreDistinctAdjacentRows) {
    struct Case {
        std::string_view acronym;
        std::size_t firstIndex;
    };
    const Case cases[] = {
        {"CCC", 26}, {"CiA", 32}, {"MoD", 108}, {"THP", 195}, {"TMM", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.acronym));
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < catalogue::size(); ++i) {
            // The comparison is exact, case included: the search for "MoD" finds rows 108 and 109
            // but not "MOD" at 103.
            if (catalogue::at(i).acronym == c.acronym) found.push_back(i);
        }
        // Comparing the whole list proves both the count and the adjacency: for "CCC" it must be
        // exactly 26 and 27, so a third copy anywhere, or a row between the two, fails.
        EXPECT_EQ(found, (std::vector<std::size_t>{c.firstIndex, c.firstIndex + 1}));
        EXPECT_NE(catalogue::at(c.firstIndex).expansion, catalogue::at(c.firstIndex + 1).expansion);
    }
    EXPECT_EQ(catalogue::at(26).expansion, "Chaos Computer Club");
    EXPECT_EQ(catalogue::at(27).expansion, "Chaos Cyber Creations");
}

// Samples that a careless edit would disturb: G0D, GOD and GoD at 63 to 65 differ only in a zero
// or in case, some expansions keep their square brackets, and the first and last rows fix both
// ends.
TEST(Catalogue, TellingRows) {
    struct Case {
        std::size_t index;
        std::string_view acronym;
        EntryKind kind;
        std::string_view expansion;
    };
    const Case cases[] = {
        {0, "AAB", EntryKind::Group, "Amazing Astrofest Bunch"},
        {4, "ACN", EntryKind::Term, "Area Code/Number"},
        {12, "ASCII", EntryKind::Term, "American Standard Code for Information Interchange"},
        {19, "BBS", EntryKind::Term, "Bulletin Board System"},
        {26, "CCC", EntryKind::Group, "Chaos Computer Club"},
        {27, "CCC", EntryKind::Group, "Chaos Cyber Creations"},
        {63, "G0D", EntryKind::Group, "Global Overdose"},
        {64, "GOD", EntryKind::Group, "Givers of Destruction"},
        {65, "GoD", EntryKind::Group, "Gods of Destruction"},
        {94, "l8r", EntryKind::Term, "[See ya] Later"},
        {183, "SysOp", EntryKind::Term, "System Operator"},
        {231, "WFC", EntryKind::Term, "Waiting For Caller [Screen]"},
        {236, "Z-TEC", EntryKind::Group, "Zero Technology"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const Entry& entry = catalogue::at(c.index);
        EXPECT_EQ(entry.acronym, c.acronym);
        EXPECT_EQ(entry.kind, c.kind);
        EXPECT_EQ(entry.expansion, c.expansion);
    }
}

TEST(Catalogue, TermsAreExactlyTheListedRows) {
    // In table order, since the list below is collected from row 0 upwards. These are 22 of the
    // 237 rows; a kind changed in either direction makes the two lists differ, as does swapping
    // two terms.
    const std::vector<std::string_view> expected = {
        "ACN", "ANSi", "ASCII", "BBS", "CC",  "Cya", "DS", "HPAV",  "HQ",  "l8r", "NUP",
        "PBX", "PPE",  "PPL",   "PPS", "RiP", "SIO", "SP", "SysOp", "VMB", "WFC", "WHQ",
    };
    std::vector<std::string_view> terms;
    for (std::size_t i = 0; i < catalogue::size(); ++i) {
        if (catalogue::at(i).kind == EntryKind::Term) terms.push_back(catalogue::at(i).acronym);
    }
    EXPECT_EQ(terms, expected);
}

TEST(Catalogue, MarkersOfKinds) {
    EXPECT_EQ(markerOf(EntryKind::Group), "-");
    EXPECT_EQ(markerOf(EntryKind::Term), "=");
}

// An entry line is the acronym from column 1, the marker at column 8, a
// space, and the expansion from column 10; it must never reach the wrap.
TEST(Catalogue, EveryEntryLineFitsOneRow) {
    std::size_t widestEnd = 0;
    for (std::size_t i = 0; i < catalogue::size(); ++i) {
        const Entry& entry = catalogue::at(i);
        SCOPED_TRACE(std::string(entry.acronym));
        std::string line(entry.acronym);
        // Six characters at most, so that column 7 stays blank. It has to stop the test, because
        // the resize below would cut a longer acronym to 7 and hide the overrun.
        ASSERT_LT(line.size(), 7u) << "acronym runs into the marker";
        line.resize(7, ' ');
        line += markerOf(entry.kind);
        line += ' ';
        line += entry.expansion;
        // The length is 7 for the padded acronym, 1 for the marker, 1 for the space, then the
        // expansion, which leaves the expansion at most 50. size() counts bytes, which equal
        // columns only while the text is single-byte.
        EXPECT_LE(line.size(), 59u);
        if (line.size() > widestEnd) widestEnd = line.size();
    }
    // The 50-character "ASCII" expansion reaches exactly column 59.
    EXPECT_EQ(widestEnd, 59u);
}

}  // namespace
}  // namespace clc
