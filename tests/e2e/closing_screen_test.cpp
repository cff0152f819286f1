// The closing screen as a user at a terminal meets it: every way there, the
// 43-row display, the last key that gives the terminal back, and the
// terminal too small for it.
#include "commands/closing_screen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>

#include "tests/e2e/listing_screens.h"
#include "tests/e2e/terminal_session.h"

namespace clc::e2e {
namespace {

struct Piece {
    int row;
    int column;
    std::string_view text;
    int foreground;
};

// Code page 437's 205 and the box corners and sides, as the terminal shows
// them.
constexpr std::string_view edge =
    "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
    "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
    "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
    "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90";
constexpr std::string_view topLeft = "\xE2\x95\x94";
constexpr std::string_view topRight = "\xE2\x95\x97";
constexpr std::string_view side = "\xE2\x95\x91";
constexpr std::string_view bottomLeft = "\xE2\x95\x9A";
constexpr std::string_view bottomRight = "\xE2\x95\x9D";

// Everything but the contact numbers, which are the program's own choice.
constexpr Piece closingPieces[] = {
    {6, 1, "     This is only the third major release of CLC, and it is still", 8},
    {7, 1, "very incomplete and may even have errors.  If you know of any other BBS", 8},
    {8, 1, "acronyms or groups that can be added to future releases of this program,", 8},
    {9, 1, "leave E-Mail for Sombre Weatherbottom on FoGGeD iN THe MiST, CoBaLT MooN ", 8},
    {10, 1, "PeaK, or The Rusty Anchor.  If your suggestion is implemented in a future", 8},
    {11, 1, "release of CLC, you will receive up to 1000K worth of file points on ALL", 8},
    {12, 1, "WeFT boards on which you are a user.", 8},
    {14, 1, "This release has tons of new acronyms, about 75% of which I got from an acronym", 8},
    {15, 1, "listing called 'KiLN' More Than Complete Acronym Reference.'  The other 25% were", 8},
    {16, 1, "dug up the usual way (my own personal experience).  I think CLC has come a long", 8},
    {17, 1, "way from Release 1.00; nonetheless, I believe it still has a long way to go.", 8},
    {18, 1, "I need your help to make CLC even better!  Please call me at FoGGeD iN THe MiST", 8},
    {19, 1, "if you have any comments, suggestions, or complaints about CLC, and I will", 8},
    {20, 1, "gladly implement any worthwhile ideas in a future release and give you credit", 8},
    {21, 1, "for your contribution(s).", 8},
    {23, 18, "Thanx to: KiLN - for all the new acronyms!", 8},
    {25, 25, "Salutations To: ZIV, TRoVe", 8},
    {28, 29, "FoGGeD iN THe MiST", 5},
    {32, 32, "-=\xE2\x96\xA0", 12},
    {32, 35, " WeFT ", 4},
    {32, 41, "\xE2\x96\xA0=-", 12},
    {33, 13, "CoBaLT MooN PeaK                    The Rusty Anchor", 5},
    {39, 25, topLeft, 12},
    {39, 26, edge, 4},
    {39, 52, topRight, 12},
    {40, 25, side, 5},
    {40, 26, " Thank you for using CLC! ", 15},
    {40, 52, side, 5},
    {41, 25, bottomLeft, 12},
    {41, 26, edge, 4},
    {41, 52, bottomRight, 12},
};

// A contact number as the terminal shows it: code page 437's 250 is U+00B7.
std::string shown(std::string_view number) {
    std::string text;
    for (const char c : number) {
        if (c == '\xFA') {
            text += "\xC2\xB7";
        } else {
            text += c;
        }
    }
    return text;
}

ExpectedScreen closingScreen() {
    ExpectedScreen screen(43, 80);
    for (const Piece& piece : closingPieces) {
        screen.put(piece.row, piece.column, piece.text, piece.foreground);
    }
    screen.put(30, 32, shown(contactNumbers[0]), 9);
    screen.put(35, 16, shown(contactNumbers[1]), 9);
    screen.put(35, 50, shown(contactNumbers[2]), 9);
    return screen;
}

::testing::AssertionResult showsEventually(TerminalSession& session,
                                           const ExpectedScreen& expected) {
    session.waitUntil([&] { return static_cast<bool>(expected.shownBy(session.screen())); });
    return expected.shownBy(session.screen());
}

::testing::AssertionResult showsPage(TerminalSession& session, int number) {
    return showsEventually(session, framePage(listingPage(number)));
}

// How many bytes the program has read so far. It reads its terminal and,
// for each signal, a byte of its own; no signal comes before the key that
// leads to the closing screen.
std::optional<long long> bytesRead(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string name;
    long long count = 0;
    while (io >> name >> count) {
        if (name == "rchar:") return count;
    }
    return std::nullopt;
}

// Types a key and waits until the program has read it, so that the next key
// cannot arrive with it and be serviced before it (F3 shows nothing).
::testing::AssertionResult press(TerminalSession& session, std::string_view key) {
    const auto before = bytesRead(session.pid());
    if (!before) return ::testing::AssertionFailure() << "the program's reads cannot be counted";
    if (!session.send(key)) return ::testing::AssertionFailure() << "the program stopped reading";
    const auto wanted = *before + static_cast<long long>(key.size());
    if (!session.waitUntil([&] { return bytesRead(session.pid()).value_or(0) >= wanted; })) {
        return ::testing::AssertionFailure() << "the program never read the key";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult showsHelp(TerminalSession& session) {
    if (session.waitForTextAt(23, 24, "\xE2\x96\xA0 FoNdLe Any Key to Exit Help \xE2\x96\xA0")) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no help screen:\n" << session.screen().dump();
}

// What the program owes the terminal on every way out.
void expectTerminalGivenBack(TerminalSession& session) {
    EXPECT_TRUE(sameSettings(session.settingsBefore(), session.settingsNow()))
        << "before: " << describeSettings(session.settingsBefore())
        << "\nafter:  " << describeSettings(session.settingsNow());
    EXPECT_FALSE(session.altScreen());
    EXPECT_TRUE(session.cursorVisible());
}

// From the first page wait to the key after which the closing screen comes.
::testing::AssertionResult f2InThePageWait(TerminalSession& session) {
    return press(session, keys::f2);
}

::testing::AssertionResult f2UnderTheHelp(TerminalSession& session) {
    if (auto pressed = press(session, keys::f1); !pressed) return pressed;
    if (auto help = showsHelp(session); !help) return help;
    return press(session, keys::f2);
}

::testing::AssertionResult f2InAPause(TerminalSession& session) {
    if (auto pressed = press(session, keys::f3); !pressed) return pressed;
    return press(session, keys::f2);
}

::testing::AssertionResult toTheLastPage(TerminalSession& session) {
    // Keys typed while pages are written stay queued, one page each.
    if (!session.send(std::string(pageCount - 1, ' '))) {
        return ::testing::AssertionFailure() << "the program stopped reading";
    }
    return showsPage(session, pageCount);
}

::testing::AssertionResult keyAfterTheLastPage(TerminalSession& session) {
    if (auto last = toTheLastPage(session); !last) return last;
    return press(session, keys::space);
}

::testing::AssertionResult helpInTheEndOfListWait(TerminalSession& session) {
    if (auto last = toTheLastPage(session); !last) return last;
    if (auto pressed = press(session, keys::f1); !pressed) return pressed;
    if (auto help = showsHelp(session); !help) return help;
    return press(session, "x");
}

struct Way {
    std::string_view name;
    ::testing::AssertionResult (*reach)(TerminalSession&);
    std::string_view lastKey;  // no trap is armed any more: every key ends it
};

constexpr Way ways[] = {
    {"F2InThePageWait", f2InThePageWait, keys::space},
    {"F2UnderTheHelp", f2UnderTheHelp, keys::f1},
    {"F2InAPause", f2InAPause, keys::f2Vt220},
    {"KeyAfterTheLastPage", keyAfterTheLastPage, keys::f3Linux},
    {"HelpInTheEndOfListWaitThenAKey", helpInTheEndOfListWait, keys::f4},
};

struct Window {
    std::string_view name;
    int rows;  // the terminal's own; the program asks a smaller one to grow
};

void PrintTo(const Way& way, std::ostream* out) {
    *out << way.name;
}
void PrintTo(const Window& window, std::ostream* out) {
    *out << window.name;
}

constexpr Window windows[] = {{"On43Rows", 43}, {"Grown25To43", 25}};

class ClosingScreen : public ::testing::TestWithParam<std::tuple<Way, Window>> {};

TEST_P(ClosingScreen, IsShownOn43RowsAndTheLastKeyGivesTheTerminalBack) {
    const auto& [way, window] = GetParam();
    SessionOptions options;
    options.rows = window.rows;
    options.sizeRequests = SizeRequests::Answer;
    TerminalSession session(options);
    ASSERT_TRUE(showsPage(session, 1));

    ASSERT_TRUE(way.reach(session));
    ASSERT_TRUE(showsEventually(session, closingScreen()));
    EXPECT_FALSE(session.cursorVisible());

    ASSERT_TRUE(session.send(way.lastKey));
    EXPECT_EQ(session.waitExit(), ExitStatus::exitedWith(0));
    expectTerminalGivenBack(session);
    EXPECT_EQ(session.rows(), window.rows) << "the window is not given back its own size";
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosingScreen,
                         ::testing::Combine(::testing::ValuesIn(ways),
                                            ::testing::ValuesIn(windows)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::string(std::get<1>(info.param).name);
                         });

TEST(ClosingScreenFailure, WindowThatCannotGrowTo43RowsIsAFatalError) {
    SessionOptions options;
    options.sizeRequests = SizeRequests::Ignore;
    TerminalSession session(options);
    ASSERT_TRUE(showsPage(session, 1));
    ASSERT_TRUE(press(session, keys::f2));

    // The first page wait leaves the cursor on row 21, below entry 15: the
    // message goes on the row below it, the prompt one empty row further.
    ASSERT_TRUE(session.waitForText(24, "Press any key to return to system"))
        << session.screen().dump();
    EXPECT_EQ(session.textAt(22, 1, 21), "Illegal function call") << session.screen().dump();
    EXPECT_EQ(session.textAt(24, 1, 33), "Press any key to return to system");
    EXPECT_FALSE(session.wasShown([](const VirtualTerminal& screen) {
        return screen.contains("This is only the third major release");
    })) << "the closing screen was written on a display too small for it";

    // Keys are dropped during a short pause before the one that is read.
    for (int tries = 0; tries < 50 && session.running(); ++tries) {
        session.send(keys::space);
        session.waitExit(200ms);
    }
    EXPECT_EQ(session.waitExit(), ExitStatus::exitedWith(255));
    expectTerminalGivenBack(session);
    EXPECT_EQ(session.rows(), 25);

    const std::string& output = session.output();
    const std::size_t left = output.rfind("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos) << "the alternate screen was never left";
    const std::string after = output.substr(left);
    EXPECT_NE(after.find("43"), std::string::npos)
        << "no word of the 43 rows needed after the end: " << ::testing::PrintToString(after);
}

}  // namespace
}  // namespace clc::e2e
