// The catalogue's data: every entry in display order, and the per-letter
// sections that index it, checked at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "catalogue/catalogue.h"
#include "catalogue/entry.h"

namespace clc::catalogue {

// How to add an entry:
//  1. Insert the row where it is to be shown, inside its letter's section.
//     Rows are listed exactly in this order, which is not strictly
//     alphabetical and is never re-sorted, so place it by hand.
//     Acronyms may repeat; each row stands on its own.
//  2. Keep the acronym to 2..6 characters and the expansion to 4..50, both
//     plain printable 7-bit text: an entry line (marker at column 8,
//     expansion from column 10) must end by column 59.
//  3. Raise `entryCount` in catalogue.h, and in `letterSections` below raise
//     the count of the row's letter and the first and resume index of every
//     later letter (a letter without entries resumes at the next one that
//     has some).
// The static_asserts at the end of this file reject a table that disagrees
// with its sections.
inline constexpr Catalogue entryTable = [] {
    using enum EntryKind;
    // The braced list is the initialiser of the whole table, and a row's position in it is its
    // index: AAB is row 0 and ATM, the fifteenth row, is 14. `letterSections` and the checks at
    // the end address rows by that index, so inserting or removing a row shifts the index of each
    // row after it. The lambda is called on the spot; it gives `using enum` a scope of its own, so
    // the short names Group and Term stay out of the namespace of a header that others include.
    return Catalogue{{
        // A
        {"AAB", Group, "Amazing Astrofest Bunch"},
        {"AB2", Group, "Art Bureau Two"},
        {"ACE", Group, "Advanced Coding Elite"},
        {"ACiD", Group, "ANSI Creators in Demand"},
        {"ACN", Term, "Area Code/Number"},
        {"AE", Group, "Apocalypse Enterprises"},
        {"AFC", Group, "Amiga Freak Crew"},
        {"AHP", Group, "American Hackers & Phreakers"},
        {"AN", Group, "Anarchy Network"},
        {"ANE", Group, "ANSI Nation Elite"},
        {"ANSi", Term, "American National Standards Institute"},
        {"API", Group, "Anarchy Pirates International"},
        {"ASCII", Term, "American Standard Code for Information Interchange"},
        {"ATi", Group, "Activist Times Incorporated"},
        {"ATM", Group, "Anarchy Through Modems"},
        // B
        {"BAD", Group, "Beyond All Destruction"},
        {"BAGS", Group, "Bay Area Guild of Sysops"},
        {"BAR", Group, "Bad Attitude Renegades"},
        {"BB", Group, "Byte Bandits"},
        {"BBS", Term, "Bulletin Board System"},
        {"BCC", Group, "Black Cat Crackers"},
        {"BGR", Group, "Bad Guys' Revenge"},
        {"BHS", Group, "Black Hole Society"},
        {"BoM", Group, "Brotherhood of Madness"},
        {"BS", Group, "Brain Storm"},
        // C
        {"CC", Term, "Carbon Copy [of a Message]"},
        {"CCC", Group, "Chaos Computer Club"},
        {"CCC", Group, "Chaos Cyber Creations"},
        {"CCi", Group, "Cybercrime International"},
        {"CDA", Group, "Cyber Demons Alliance"},
        {"CDC", Group, "Cult of the Dead Cow"},
        {"CDUGD", Group, "Crazy Dudes of the Underground Gaming Division"},
        {"CiA", Group, "Creators of Intense Art"},
        {"CiA", Group, "Crackers in Action"},
        {"CKS", Group, "Crypt Keepers Society"},
        {"CODE", Group, "Coders of Digital Entropy"},
        {"COPS", Group, "Chaos On Phone Systems"},
        {"CoV", Group, "Clan of Vandals"},
        {"CPI", Group, "Computer Pirates Incorporated"},
        {"CPU", Group, "Central Phreak Union"},
        {"CSC", Group, "Cyber Space Crew"},
        {"CU", Group, "Crackers Unlimited"},
        {"CW", Group, "Cyber Warriors"},
        {"Cya", Term, "See You [Goodbye]"},
        // D
        {"DAS", Group, "Digital Anarchy Squad"},
        {"DLC", Group, "Dark Lords of Chaos"},
        {"DNS", Group, "Digital Noise Syndicate"},
        {"DOA", Group, "Dead On Arrival"},
        {"DS", Term, "Download Section"},
        {"DW", Group, "Digital Warfare"},
        // E
        {"ECR", Group, "Elite Crackers of the Realm"},
        {"END", Group, "Elite Network Destroyers"},
        {"ES", Group, "Elite Society"},
        {"ETE", Group, "Eastern Trade Empire"},
        {"EXT", Group, "Elite eXpert Traders"},
        // F
        {"FBI", Group, "Federation of Bored Individuals"},
        {"FC", Group, "Future Crew"},
        {"FDN", Group, "Future Digital Network"},
        {"FLt", Group, "Fairlight"},
        {"FOD", Group, "Federation of Death"},
        {"FOST", Group, "Federation of Software Traders"},
        // G: three different groups spelled G0D, GOD and GoD.
        {"GFR", Group, "Gang of Fresh Rebels"},
        {"GNS", Group, "Global Network Society"},
        {"G0D", Group, "Global Overdose"},
        {"GOD", Group, "Givers of Destruction"},
        {"GoD", Group, "Gods of Destruction"},
        {"GP", Group, "Grand Pirates"},
        {"GPV", Group, "Grim Phreaks of Vermont"},
        {"GRiP", Group, "Gold Ring Pirates"},
        {"GS", Group, "Global Syndicate"},
        // H
        {"HALE", Group, "Hackers Alliance of Legendary Elite"},
        {"HCH", Group, "Hack City Hoodlums"},
        {"HEMP", Group, "Hackers Embracing Modem Phreaking"},
        {"HIC", Group, "Hackers in Control"},
        {"HPAV", Term, "Hacking/Phreaking/Anarchy/Virii"},
        {"HQ", Term, "Headquarters"},
        {"HRU", Group, "Hackers R Us"},
        {"HSGMT", Group, "Hot Shot Gang of Modem Traders"},
        {"HV", Group, "Hackers' Vault"},
        // I: ICE and iCE are different groups.
        {"IA", Group, "Insane Anarchists"},
        {"ICE", Group, "International Cracking Elite"},
        {"iCE", Group, "Insane Creators Enterprise"},
        {"ICS", Group, "Inner Circle Society"},
        {"IIRG", Group, "International Information Retrieval Guild"},
        {"ILSN", Group, "Inner Light Software Network"},
        {"INC", Group, "International Network of Crackers"},
        {"iND", Group, "Independent Network of Designers"},
        {"IPPLC", Group, "Intl. Phreakers & Pirates League of Crime"},
        {"IRE", Group, "Infinite Reality Experts"},
        {"IRG", Group, "Inner Realm Gang"},
        {"IW", Group, "Infinite Warriors"},
        // J: none.
        // K
        {"KORT", Group, "Knights of the Round Table"},
        {"KOS", Group, "Knights of Shadow"},
        {"KRS", Group, "Kings of Remote Systems"},
        // L
        {"l8r", Term, "[See ya] Later"},
        {"LiT", Group, "Legends in Time"},
        {"LLL", Group, "Legion of Lost Lords"},
        {"LLT", Group, "Last Laugh Traders"},
        {"LOD", Group, "Legion of Doom"},
        {"LoL", Group, "Lords of Logic"},
        {"LoTE", Group, "Lords of the Electron"},
        {"LTD", Group, "Legends of the Dark"},
        // M
        {"MAD", Group, "Mutual Assured Destruction"},
        {"MOD", Group, "Masters of Deception"},
        {"MA", Group, "Modem Anarchists"},
        {"MAGiC", Group, "Modem Artists Guild in Colour"},
        {"MGD", Group, "Mad Genius Division"},
        {"MiD", Group, "Masters in Destruction"},
        {"MoD", Group, "Masters of Disaster"},
        {"MoD", Group, "Men of Darkness"},
        {"MSG", Group, "Master Sysops Guild"},
        {"MW", Group, "Modem Warriors"},
        // N
        {"NAC", Group, "Nomad Anarchy Crew"},
        {"NaPE", Group, "National Association of Phreak Experts"},
        {"NAPPA", Group, "North American Pirate-Phreak Association"},
        {"NARC", Group, "Nihilistic Anarchists' Revenge Club"},
        {"NCA", Group, "Network Crackers Alliance"},
        {"NCC", Group, "Night Crawlers Club"},
        {"NEUA", Group, "New Elite Underground Alliance"},
        {"NFSP", Group, "Nordic Federation of Software Pirates"},
        {"NH", Group, "Nuclear Hackers"},
        {"NIA", Group, "Network Information Access"},
        {"NLA", Group, "Neon Light Artists"},
        {"NPA", Group, "Neon Phreaks of America"},
        {"NT", Group, "Nuke Team"},
        {"NTA", Group, "National Traders Alliance"},
        {"NUP", Term, "New User Password"},
        {"NX", Group, "Nexus Crew"},
        {"NYC", Group, "New York Crackers"},
        // O
        {"OOFN", Group, "Order of the Final Night"},
        {"OTL", Group, "Outlaw Telecommunications League"},
        // P
        {"P/H/A", Group, "Phreakers/Hackers/Anarchists"},
        {"PAG", Group, "Pirate Art Guild"},
        {"PAPAG", Group, "Phreaks Against Phreaks Against Geeks"},
        {"PAW", Group, "Pirates At War"},
        {"PB", Group, "Phreak Brotherhood"},
        {"PCi", Group, "Pirates Corporation International"},
        {"PBX", Term, "Private Branch Exchange"},
        {"PDRC", Group, "Phreak Division Research Crew"},
        {"PE", Group, "Pirates Empire"},
        {"PhD", Group, "Phreak Doctors"},
        {"PHUCK", Group, "Phreakers & Hackers Underground Cracking Klan"},
        {"PHUN", Group, "Phreakers/Hackers Underground Network"},
        {"PI", Group, "Phreakers International"},
        {"PiL", Group, "Pirates in Limbo"},
        {"PiTS", Group, "Pirates in The Shadows"},
        {"PNA", Group, "Phreak Nation Alliance"},
        {"POOR", Group, "Pirates Out Of Reach"},
        {"PoT", Group, "Pirates of Tomorrow"},
        {"POT", Group, "Pride of Technology"},
        {"PPE", Term, "PCBoard Programming Executable"},
        {"PPL", Term, "PCBoard Programming Language"},
        {"PPS", Term, "PCBoard Programming Source"},
        {"PSY", Group, "Psychedelic Sysops"},
        {"PTB", Group, "Powers That Be"},
        {"PTC", Group, "Pirates Trading Company"},
        {"PTG", Group, "Pirates of The Gulf"},
        {"PTK", Group, "Phreaks of The Kingdom"},
        {"PTL", Group, "Pirates of The Lost"},
        {"PWA", Group, "Pirates With Attitudes"},
        // Q
        {"QT", Group, "Quality Traders"},
        // R
        {"RANCiD", Group, "Rebel ANSI Network Crew in Demand"},
        {"RZR", Group, "Razor 1911"},
        {"RiP", Term, "Remote Imaging Protocol"},
        {"RiSC", Group, "Rise in Superior Couriering"},
        // S: WeFT is listed under S.
        {"SCA", Group, "Swiss Cracking Association"},
        {"WeFT", Group, "Warez Elite Force Team"},
        {"SE", Group, "Silicon Elite"},
        {"SGA", Group, "Software Guild of America"},
        {"SHA", Group, "Systems Hackers Alliance"},
        {"SIO", Term, "Serial Input/Output"},
        {"SIDS", Group, "Syndicate of Infinite Digital Sorcery"},
        {"ST", Group, "Software Terrorists"},
        {"SoD", Group, "Society of Destruction"},
        {"SOP", Group, "Society of Pirates"},
        {"SoT", Group, "Sons of Thunder"},
        {"SPA", Group, "Software Publishers Association"},
        {"SPPC", Group, "Software Pirates & Phreakers Coalition"},
        {"SSODB", Group, "Secret Society of Digital Bandits"},
        {"SWAG", Group, "SourceWare Archival Group"},
        {"SP", Term, "Sysop Page [Chat Request]"},
        {"SWT", Group, "Software Traders"},
        {"SyNC", Group, "Synchronized Crackers"},
        {"SysOp", Term, "System Operator"},
        // T
        {"TAA", Group, "The Anarchist Alliance"},
        {"TAP", Group, "Technological Assistance Program"},
        {"TCB", Group, "The Cracking Brotherhood"},
        {"TCS", Group, "The Cyber Society"},
        {"TDM", Group, "The Digital Madmen"},
        {"TDT", Group, "The Dream Team"},
        {"TdWp", Group, "The Digital Warlords' Posse"},
        {"TGW", Group, "The Great Wizards"},
        {"THENET", Group, "The Hackers' Elite NETwork"},
        {"THG", Group, "The Humble Guys"},
        {"THH", Group, "The Hackers' Hideout"},
        {"THP", Group, "The Hackers' Paradise"},
        {"THP", Group, "The Harmless Pirates"},
        {"TiTans", Group, "Titans of Technology"},
        {"TKK", Group, "The Kracking Klan"},
        {"TLS", Group, "The Lost Souls"},
        {"TMM", Group, "The Modem Maniacs"},
        {"TMM", Group, "The Master Minds"},
        {"TNC", Group, "The Nameless Crew"},
        {"TNL", Group, "The Night Lords"},
        {"TPC", Group, "The Phreak Connection"},
        {"TRI", Group, "The Rebel Initiative"},
        {"TS", Group, "The Syndicate"},
        {"TSAN", Group, "The Secret Alliance of Nerds"},
        {"TSG", Group, "The Sysop Guild"},
        {"TSO", Group, "The Shadow Order"},
        {"TTK", Group, "The Time Keepers"},
        {"TUC", Group, "The Underground Crew"},
        {"TUGOS", Group, "The Underground Group of Sysops"},
        {"TWA", Group, "The Warez Alliance"},
        {"TWCB", Group, "The Warez Couriers Brotherhood"},
        {"TZU", Group, "The Zero Underground"},
        // U: ZIV is listed under U.
        {"UA", Group, "Underground Alliance"},
        {"ZIV", Group, "Zone of Infinite Vision"},
        {"UNT", Group, "Underground Network of Traders"},
        {"UP", Group, "United Pirates"},
        {"UPI", Group, "United Phreakers Incorporated"},
        {"USA", Group, "United Software Association"},
        {"USTA", Group, "United Software Traders Association"},
        {"UT", Group, "United Traders"},
        {"UTG", Group, "Underground Technology Group"},
        {"UWA", Group, "United Warez Alliance"},
        {"UXU", Group, "Underground eXperts United"},
        // V
        {"ViP", Group, "Very Important Pirates"},
        {"VMB", Term, "Voice Mail Box"},
        {"VSW", Group, "Virus Strike Warriors"},
        // W
        {"WDF", Group, "Warez Distribution Federation"},
        {"WFC", Term, "Waiting For Caller [Screen]"},
        {"WFW", Group, "Warriors of the Free World"},
        {"WHQ", Term, "World Headquarters"},
        {"WWC", Group, "World Wide Crackers"},
        {"WX", Group, "Warez eXpress"},
        // X, Y: none.
        // Z
        {"Z-TEC", Group, "Zero Technology"},
    }};
}();

// Sizes `letterSections` and bounds the loop in `sectionsAreContiguous`, where 'A' + 25 gives 'Z'
// as the last letter.
inline constexpr std::size_t letterCount = 26;

// One row per letter A..Z. Letters without entries have first -1 and resume
// at the next letter that has entries.
// clang-format off
inline constexpr std::array<LetterSection, letterCount> letterSections{{
    {'A', 0, 15, 0},
    {'B', 15, 10, 15},
    {'C', 25, 19, 25},
    {'D', 44, 6, 44},
    {'E', 50, 5, 50},
    {'F', 55, 6, 55},
    {'G', 61, 9, 61},
    {'H', 70, 9, 70},
    {'I', 79, 12, 79},
    {'J', -1, 0, 91},  // resumes at K
    {'K', 91, 3, 91},
    {'L', 94, 8, 94},
    {'M', 102, 10, 102},
    {'N', 112, 17, 112},
    {'O', 129, 2, 129},
    {'P', 131, 29, 131},
    {'Q', 160, 1, 160},
    {'R', 161, 4, 161},
    {'S', 165, 19, 165},
    {'T', 184, 32, 184},
    {'U', 216, 11, 216},
    {'V', 227, 3, 227},
    {'W', 230, 6, 230},
    {'X', -1, 0, 236},  // resumes at Z
    {'Y', -1, 0, 236},  // resumes at Z
    {'Z', 236, 1, 236},
}};
// clang-format on

// ---- Compile-time checks of the invariants the screen layout relies on ----

namespace tableCheck {

// Empty text passes, as the loop finds nothing to reject; `rowsAreWellFormed` therefore checks the
// lengths separately.
constexpr bool isPrintableAscii(std::string_view text) {
    for (char c : text) {
        // The two bounds together also reject bytes from 0x80 up, whether char is signed or not.
        // The first byte of a UTF-8 'é', 0xC3, compares as -61 where char is signed and fails the
        // lower bound; where char is unsigned it compares as 195 and fails the upper one.
        if (c < 0x20 || c > 0x7e) return false;
    }
    return true;
}

// Narrower than `isPrintableAscii`: a space, a bracket or an apostrophe may stand in an expansion
// but not in an acronym. The slash is needed by P/H/A and the hyphen by Z-TEC. An acronym with any
// other punctuation needs that character added here and in the message of the static_assert below.
constexpr bool isAcronymChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
           c == '-';
}

// Folds only a..z and returns other characters unchanged, so a digit or a slash never matches a
// section letter. Written out because `std::toupper` is not constexpr and depends on the locale,
// while this has to run at compile time. For 'l' it computes 108 - 97 + 65 = 76, which is 'L'.
constexpr char toUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Checks each row on its own, without regard to its neighbours or its section, and stops at the
// first bad one. The result is a bare yes or no, so a failing build does not say which row is
// wrong; look first at the rows just edited.
constexpr bool rowsAreWellFormed() {
    for (const Entry& entry : entryTable) {
        // `size()` counts bytes, which equals the number of characters, and so of screen columns,
        // only because the checks below confine the text to 7-bit characters. The minimum of 2
        // also rejects an empty acronym, such as a default-initialised row would have.
        if (entry.acronym.size() < 2 || entry.acronym.size() > 6) return false;
        // The upper bound follows from the line layout: an expansion that starts at column 10 and
        // has 50 characters ends at column 10 + 50 - 1 = 59. The ASCII row is exactly 50
        // characters long, so the limit cannot be lowered without shortening that text.
        if (entry.expansion.size() < 4 || entry.expansion.size() > 50) return false;
        if (!isPrintableAscii(entry.expansion)) return false;
        for (char c : entry.acronym) {
            if (!isAcronymChar(c)) return false;
        }
    }
    return true;
}

// Counts the rows marked Term. As `EntryKind` has just two values, fixing this number together
// with the table's size fixes the number of groups too: 237 - 22 = 215.
constexpr std::size_t termCount() {
    std::size_t count = 0;
    for (const Entry& entry : entryTable) {
        if (entry.kind == EntryKind::Term) ++count;
    }
    return count;
}

// The sections run A..Z, each non-empty one starting where the previous
// ended, each empty one resuming at the next non-empty one, and together they
// cover the whole table.
constexpr bool sectionsAreContiguous() {
    int next = 0;
    for (std::size_t i = 0; i < letterCount; ++i) {
        const LetterSection& section = letterSections[i];
        // Ties each position in the array to its letter, so that the section of a letter is found
        // at index letter - 'A'. A missing, repeated or swapped letter fails here.
        if (section.letter != static_cast<char>('A' + i)) return false;
        // A negative count would move `next` backwards, and a later, larger count could make up
        // for it so that the total still came out right.
        if (section.count < 0) return false;
        if (section.count == 0) {
            // An empty section does not advance `next`, so neighbouring empty letters share one
            // resume index: X and Y both have 236, where Z starts. If the last letters were empty,
            // this rule would require them to resume at `entryCount`, which is one past the last
            // row and not a valid index.
            if (section.first != -1 || section.resumeIndex != next) return false;
        } else {
            // Equality with `next` rules out both a gap and an overlap between sections. A
            // non-empty section resumes at its own first row, so `resumeIndex` can be read for
            // each letter without asking whether it has entries.
            if (section.first != next || section.resumeIndex != section.first) return false;
            next += section.count;
        }
    }
    // Catches rows beyond the last section, which the loop alone would not notice. Z ends at 236 +
    // 1 = 237. This function reads only the sections and `entryCount`, never the rows, so it
    // cannot tell whether a boundary falls between the right two rows; `sectionEndsMatchRows` does
    // that.
    return next == static_cast<int>(entryCount);
}

// `index` must be a valid row with a non-empty acronym, and `letter` must be upper case, since
// only the acronym's first character is folded. The folding matters for rows such as l8r, which
// opens the L section at index 94.
constexpr bool startsWith(std::size_t index, char letter) {
    return toUpper(entryTable[index].acronym.front()) == letter;
}

// Every section's first and last row begin with its letter, which pins the
// bounds to the rows.
constexpr bool sectionEndsMatchRows() {
    // Finds a row counted into the wrong neighbour, which `sectionsAreContiguous` accepts. With A
    // at 16 rows and B at 9 starting from 16, the sections would still tile the table, but A's
    // last row would be BAD at index 15. Only the two ends are compared, because a section may
    // hold a row of another letter further in; such a row can therefore not be placed first or
    // last in its section.
    for (const LetterSection& section : letterSections) {
        // Needed before the casts below: an empty section has -1 as its first row, which would
        // become a huge unsigned index.
        if (section.count == 0) continue;
        const auto first = static_cast<std::size_t>(section.first);
        // Inclusive, hence the - 1: for A it is 0 + 15 - 1 = 14, the row ATM. In a section of one
        // row, such as Q, first and last are the same row.
        const auto last = first + static_cast<std::size_t>(section.count) - 1;
        if (!startsWith(first, section.letter) || !startsWith(last, section.letter)) return false;
    }
    return true;
}

// Rows whose acronym does not begin with the letter of the section they are
// listed in.
constexpr std::size_t rowsOutsideTheirLetter() {
    // Looks at the inner rows that `sectionEndsMatchRows` passes over. Since the sections tile the
    // table, each row is visited once, under the letter it is listed in.
    std::size_t count = 0;
    for (const LetterSection& section : letterSections) {
        // An empty section has a count of 0, so the loop body does not run and its first index of
        // -1 is never used.
        for (int i = 0; i < section.count; ++i) {
            // In section S, i = 1 gives row 165 + 1 = 166, WeFT, whose 'W' is not 'S', so it is
            // counted.
            if (!startsWith(static_cast<std::size_t>(section.first + i), section.letter)) ++count;
        }
    }
    return count;
}

}  // namespace tableCheck

// The size is repeated here as a literal, so adding or removing a row means changing this number
// as well as `entryCount` and the sections.
static_assert(entryTable.size() == 237);
static_assert(tableCheck::rowsAreWellFormed(),
              "acronyms are 2..6 letters, digits, '/' or '-'; expansions 4..50 printable 7-bit");
// Changes only when a term is added or removed, or when a row changes its kind; a new group leaves
// it at 22. It catches a row entered with the wrong kind, which no other check here would notice.
static_assert(tableCheck::termCount() == 22, "22 rows are terms, the rest groups");
static_assert(tableCheck::sectionsAreContiguous(), "letter sections must tile the table");
// Relies on the section bounds lying inside the table, which the tiling check above establishes.
static_assert(tableCheck::sectionEndsMatchRows(), "a section bound is off against the rows");
// Only WeFT (listed under S) and ZIV (under U) stand outside their letter.
static_assert(entryTable[166].acronym == "WeFT" && entryTable[217].acronym == "ZIV");
// Together with the assertion above, this allows those two exceptions and no others: one names the
// rows, the other says there are just two. The indices 166 and 217 are literals and move with the
// table. A row added under A shifts them to 167 and 218, while one added under T shifts only ZIV.
// A new row deliberately listed under another letter raises the count here.
static_assert(tableCheck::rowsOutsideTheirLetter() == 2);

}  // namespace clc::catalogue
