// The listing as a user at a terminal sees it: the frame, the paging through
// the whole catalogue, the ways the program ends, and what it gives back.
#include <gtest/gtest.h>
#include <signal.h>

#include <random>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "tests/e2e/command_screens.h"
#include "tests/e2e/listing_screens.h"
#include "tests/e2e/session_checks.h"
#include "tests/e2e/terminal_session.h"

namespace clc::e2e {
namespace {

TEST(ListingFrame, FirstPageIsBannerSixteenEntriesAndPrompt) {
    TerminalSession session;
    ASSERT_TRUE(showsPage(session, 1));
    EXPECT_FALSE(session.cursorVisible());
    EXPECT_TRUE(session.altScreen());
}

TEST(ListingFrame, LargerTerminalShowsTheFrameAtTheTopLeft) {
    TerminalSession session(sized(30, 100));
    ASSERT_TRUE(showsPage(session, 1));
    for (int row = 1; row <= 30; ++row) {
        // The display is 80 by 25. On rows 1 to 25 the 20 columns from 81 to 100 must be blank;
        // from row 26 down the whole row of 100 must be.
        const int firstOutside = row <= 25 ? 81 : 1;
        EXPECT_EQ(session.textAt(row, firstOutside, 100 - firstOutside + 1),
                  std::string(static_cast<std::size_t>(100 - firstOutside + 1), ' '))
            << "row " << row << " outside the display is not blank";
    }
}

struct PageKey {
    std::string_view name;
    std::string_view bytes;
};

// Keys that turn a page, each a single key press however many bytes the
// terminal sends for it; taken in turn, one per page.
constexpr PageKey pageKeys[] = {
    {"space", keys::space},
    {"Enter", keys::enter},
    {"xterm Up (CSI)", keys::up},
    {"Down (SS3)", keys::downSs3},
    {"PgDn (VT220)", keys::pageDown},
    {"F5 (VT220)", keys::f5},
    {"F5 (Linux console)", keys::f5Linux},
    {"Ctrl+Right (xterm)", keys::ctrlRight},
    {"Home (VT220)", keys::homeVt220},
    {"letter x", "x"},
    {"Ctrl+C", keys::ctrlC},
    {"Esc alone", keys::escape},
    {"Shift+F5 (xterm)", "\x1b[15;2~"},
};
// Every key gets a page to turn.
static_assert(std::size(pageKeys) <= pageCount - 1);

TEST(ListingPaging, EachKeyTurnsExactlyOnePageThroughAllFourteen) {
    TerminalSession session;
    ASSERT_TRUE(showsPage(session, 1));
    for (int page = 2; page <= pageCount; ++page) {
        // Page 2 takes the first key and page 14 the thirteenth, the last in the table. Were the
        // listing to grow, the remainder would start the keys over instead of reading past the
        // end.
        const PageKey& key = pageKeys[static_cast<std::size_t>(page - 2) % std::size(pageKeys)];
        SCOPED_TRACE(::testing::Message() << "page " << page << " after " << key.name);
        ASSERT_TRUE(session.send(key.bytes));
        ASSERT_TRUE(showsPage(session, page));
    }
    // The last page ends with the last entry.
    EXPECT_TRUE(session.rowText(4 + listingPage(pageCount).count)
                    .starts_with(catalogue::at(lastIndex).acronym));
}

TEST(ListingEnd, QueuedKeysReachTheLastPageThenTheClosingScreenThenTheEnd) {
    TerminalSession session;
    ASSERT_TRUE(showsPage(session, 1));
    ASSERT_TRUE(toTheLastPage(session));

    // After the last page one key brings the closing screen and a second ends the program. Each
    // key is sent only once the screen before it has been seen, so a key that did two steps at
    // once would show.
    ASSERT_TRUE(session.send(keys::space));
    ASSERT_TRUE(showsEventually(session, closingScreen()));

    ASSERT_TRUE(session.send(keys::space));
    EXPECT_EQ(session.waitExit(), ExitStatus::exitedWith(0));
    EXPECT_TRUE(terminalGivenBack(session));
    EXPECT_EQ(session.rows(), 25) << "the terminal's own size is not given back";
}

// The parameterised tests run under the name Keys/ListingStart, so the plain TEST of the same
// suite name further down does not mix a second fixture class into this suite.
class ListingStart : public ::testing::TestWithParam<const char*> {};

// A character, a lone Esc (no pause can tell it from a sequence's start, but
// it was typed before the program ran) and a key sent as a sequence.
INSTANTIATE_TEST_SUITE_P(Keys, ListingStart, ::testing::Values("x", "\x1b", "\x1b[A"));

TEST_P(ListingStart, KeyTypedAheadEndsTheProgramAfterTheFirstFrame) {
    SessionOptions options;
    options.typeAhead = GetParam();
    TerminalSession session(options);
    EXPECT_EQ(session.waitExit(), ExitStatus::exitedWith(0));
    EXPECT_TRUE(terminalGivenBack(session));
    // A count of 0 draws no entries, so this is the banner and the prompt alone, the picture that
    // must have been up before the waiting key ended the program.
    const ExpectedScreen emptyFrame = framePage(0, 0);
    EXPECT_TRUE(session.wasShown([&](const testing::VirtualTerminal& screen) {
        return static_cast<bool>(emptyFrame.shownBy(screen));
    })) << "the frame was never drawn";
    // Row 5 holds a page's first entry, so an acronym beginning with AAB there would mean that
    // entries were drawn in spite of the waiting key.
    EXPECT_FALSE(session.wasShown([](const testing::VirtualTerminal& screen) {
        return screen.rowText(5).starts_with("AAB");
    })) << "the listing started";
}

struct EndingSignal {
    int signal;
    int status;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name a failing parameter, as
// in "SIGTERM ends with 143", where it would otherwise dump the struct's bytes. It must stay in
// the namespace of EndingSignal.
void PrintTo(const EndingSignal& ending, std::ostream* out) {
    *out << "SIG" << ::sigabbrev_np(ending.signal) << " ends with " << ending.status;
}

class ListingSignals : public ::testing::TestWithParam<EndingSignal> {};

TEST_P(ListingSignals, EndTheProgramWithItsStatusAndGiveTheTerminalBack) {
    TerminalSession session;
    ASSERT_TRUE(showsPage(session, 1));
    session.signal(GetParam().signal);
    // The program has to catch the signal, restore the terminal and exit by itself with 128 plus
    // the number, 143 for SIGTERM and 129 for SIGHUP. Being killed by the signal is a different
    // status and fails.
    EXPECT_EQ(session.waitExit(), ExitStatus::exitedWith(GetParam().status));
    EXPECT_TRUE(terminalGivenBack(session));
}

INSTANTIATE_TEST_SUITE_P(TermAndHangUp, ListingSignals,
                         ::testing::Values(EndingSignal{SIGTERM, 128 + SIGTERM},
                                           EndingSignal{SIGHUP, 128 + SIGHUP}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names; the abbreviations come without the SIG, as TERM and HUP.
                             return std::string(::sigabbrev_np(info.param.signal));
                         });

// True if every byte sequence is well-formed UTF-8.
bool validUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // The lead byte's top bits give the length: 0xE2 shifted right by four is 0xE, so three
        // bytes. A continuation byte in the lead's place, such as 0x9B, matches no pattern and
        // gets 0, which is refused below.
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        // Checked before the inner loop, which would otherwise read past the end when the text
        // stops in the middle of a sequence.
        if (length == 0 || i + length > bytes.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

// Random bytes and stray escape sequences, a burst at a time, from the
// first page wait on until the program has ended or the bursts run out.
void feedGarbage(TerminalSession& session, unsigned seed) {
    constexpr std::string_view straySequences[] = {
        "\x1b[",     "\x1b[999;999H", "\x1b]0;title\x07", "\x1bP+q\x1b\\", "\x1b[?1049l",
        "\x1b[1;2",  "\x1b\x1b",      "\x1b[<0;5;5M",     "\x1b[200~",     "\x1bO",
        "\x1b[M !!", "\x1b[[",        "\x1b[99999999~",   "\x1b[1;99X",    "\033c",
    };
    // The generator is seeded with a plain number, so a failing seed named in the trace sends the
    // same bytes again when run with the same standard library.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    // Forty bursts go through the fifteen sequences in turn, so each is sent at least twice if the
    // program lives that long, each time behind six fresh random bytes.
    for (std::size_t burst = 0; burst < 40 && session.running(); ++burst) {
        std::string garbage;
        for (int i = 0; i < 6; ++i) garbage += static_cast<char>(byte(random));
        garbage += straySequences[burst % std::size(straySequences)];
        // The result is left unchecked because the program may end between the running() test and
        // this write; a burst that nobody reads is no failure here.
        session.send(garbage, 1s);
        session.settle(20ms, 1s);
    }
}

TEST(ListingInput, GarbageNeverCrashesAndIsNeverEchoedRaw) {
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        TerminalSession session;
        ASSERT_TRUE(showsPage(session, 1));
        feedGarbage(session, seed);
        // Whatever state the garbage left, ordinary keys lead to the end.
        for (int tries = 0; tries < 100 && session.running(); ++tries) {
            // The fortieth burst ends with ESC O (39 % 15 is 9), which is only the start of a
            // sequence, so the first key after it may be taken as its rest. Hence many tries with
            // two different keys, bounded at 100 so that a stuck program fails the test.
            session.send(tries % 2 == 0 ? keys::space : keys::enter, 1s);
            session.waitExit(100ms);
        }
        EXPECT_EQ(session.waitExit(), ExitStatus::exitedWith(0));

        const std::string& output = session.output();
        // Two checks, as neither would do alone: echoed random bytes would soon break the UTF-8,
        // but the stray sequences are pure ASCII and would pass as valid, so those are left to the
        // check for control sequences.
        EXPECT_TRUE(validUtf8(output)) << "raw bytes of the input reached the terminal";
        EXPECT_TRUE(noStrayControls(output)) << "input echoed";
    }
}

}  // namespace
}  // namespace clc::e2e
