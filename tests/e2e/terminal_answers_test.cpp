// The conversation with the terminal as a user sees it: the cursor's style
// after the program as it was before, whether the terminal can say it or
// not; answers that come late or in pieces never turn a page; and a program
// that ends at once still leaves none of them for the shell.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/command_screens.h"
#include "tests/e2e/listing_screens.h"
#include "tests/e2e/session_checks.h"
#include "tests/e2e/terminal_session.h"

namespace clc::e2e {
namespace {

using namespace std::chrono_literals;

// The line editor shows its own cursor, then Ctrl+C and a key end the
// program.
::testing::AssertionResult editorThenEnd(TerminalSession& session) {
    if (auto first = showsPage(session, 1); !first) return first << "(the first page)";
    if (!session.send(keys::f4)) return ::testing::AssertionFailure() << "F4 not taken";
    if (auto asked = showsEventually(session, questionScreen()); !asked) return asked;
    if (!session.waitUntil([&] { return session.cursorVisible(); })) {
        return ::testing::AssertionFailure() << "the editor's cursor never showed";
    }
    if (!session.send(keys::ctrlC)) return ::testing::AssertionFailure() << "Ctrl+C not taken";
    if (!session.waitForTextAnywhere("Press any key to return to system")) {
        return ::testing::AssertionFailure() << "no *Break*\n" << session.screen().dump();
    }
    if (const ExitStatus status = pressUntilExit(session, keys::space);
        status != ExitStatus::exitedWith(0)) {
        return ::testing::AssertionFailure() << status;
    }
    return ::testing::AssertionSuccess();
}

struct StyleCase {
    const char* name;
    std::optional<int> before;  // the user's cursor before the program
    Replies replies;
    std::string term;
    std::vector<std::string> environment;
    int shape;  // after it
    bool blinks;
};

const StyleCase styleCases[] = {
    // A terminal that answers DECRQSS gets its own style back.
    {"SteadyBlockSaid", 2, {}, "xterm-256color", {}, VTERM_PROP_CURSORSHAPE_BLOCK, false},
    {"SteadyBarSaid", 6, {}, "xterm-256color", {}, VTERM_PROP_CURSORSHAPE_BAR_LEFT, false},
    {"BlinkingUnderlineSaid", 3, {}, "xterm-256color", {}, VTERM_PROP_CURSORSHAPE_UNDERLINE, true},
    // One that does not: the style its family starts with, xterm's a steady
    // block, rxvt-unicode's too (which is not asked at all).
    {"XtermUnsaid",
     2,
     {.cursorStyle = false},
     "xterm-256color",
     {"XTERM_VERSION=XTerm(379)"},
     VTERM_PROP_CURSORSHAPE_BLOCK,
     false},
    {"RxvtUnasked", 2, {}, "rxvt-unicode-256color", {}, VTERM_PROP_CURSORSHAPE_BLOCK, false},
};

void PrintTo(const StyleCase& c, std::ostream* out) {
    *out << c.name;
}

// The terminal as the program leaves it, just before it leaves the
// alternate screen: libvterm then restores the cursor's style as it saved
// it on the way in, which xterm and most others do not, so the style given
// back is read there.
struct CursorLeft {
    int shape;
    bool blinks;
};
CursorLeft cursorAsLeft(const TerminalSession& session, std::optional<int> before) {
    testing::VirtualTerminal terminal(session.rows(), session.columns());
    if (before) terminal.feed("\x1b[" + std::to_string(*before) + " q");
    const std::string& output = session.output();
    terminal.feed(std::string_view(output).substr(0, output.rfind("\x1b[?1049l")));
    return {terminal.cursorShape(), terminal.cursorBlinks()};
}

class TerminalAnswersStyle : public ::testing::TestWithParam<StyleCase> {};

TEST_P(TerminalAnswersStyle, CursorStyleAfterTheEditorIsTheOneBefore) {
    const StyleCase& c = GetParam();
    SessionOptions options;
    options.cursorStyle = c.before;
    options.replies = c.replies;
    options.term = c.term;
    options.environment = c.environment;
    TerminalSession session(options);
    ASSERT_TRUE(editorThenEnd(session));
    EXPECT_TRUE(terminalGivenBack(session));
    const CursorLeft left = cursorAsLeft(session, c.before);
    EXPECT_EQ(left.shape, c.shape);
    EXPECT_EQ(left.blinks, c.blinks);
    EXPECT_EQ(session.unreadInput(), "");
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalAnswersStyle, ::testing::ValuesIn(styleCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A key typed ahead ends the program as soon as the first page is drawn;
// the terminal answers everything 150 ms late, or in pieces with a pause
// longer than the Esc key's: the program reads the answers before it
// leaves, and gives the style they say back.
TEST(TerminalAnswers, LateOrSplitAnswersAreReadBeforeTheEnd) {
    for (const Replies replies : {Replies{.late = 150ms}, Replies{.piecesApart = 60ms}}) {
        SCOPED_TRACE(replies.late.count() > 0 ? "late" : "in pieces");
        SessionOptions options;
        options.typeAhead = "x";
        options.cursorStyle = 6;
        options.replies = replies;
        TerminalSession session(options);
        EXPECT_EQ(session.waitExit(), ExitStatus::exitedWith(0));
        EXPECT_TRUE(session.wasShown([](const testing::VirtualTerminal& screen) {
            return static_cast<bool>(framePage(0, 0).shownBy(screen));
        }));
        EXPECT_TRUE(terminalGivenBack(session));
        session.deliverReplies();
        EXPECT_EQ(session.unreadInput(), "") << "left for the shell";
        EXPECT_TRUE(noStrayControls(session.output()));
    }
}

// Answers in pieces, each pause longer than the Esc key's, while the first
// page waits: no page turns by itself, and the keys typed then do what they
// do.
TEST(TerminalAnswers, AnswersInPiecesTurnNoPage) {
    SessionOptions options;
    options.replies.piecesApart = 60ms;
    TerminalSession session(options);
    ASSERT_TRUE(showsPage(session, 1));
    session.deliverReplies();
    session.settle(300ms);
    EXPECT_TRUE(showsPage(session, 1)) << "still the first page";
    ASSERT_TRUE(press(session, keys::space));
    EXPECT_TRUE(showsPage(session, 2));
}

// In a window too small at the start, no frame draws over the glyph-width
// question's row while the window is given time to grow: what the questions'
// write leaves on the screen, up to DA1's question, its last, shows nothing
// of the question's dot.
TEST(TerminalAnswers, TooSmallAWindowShowsNothingOfTheQuestion) {
    TerminalSession session(sized(24, 80, SizeRequests::Ignore));
    ASSERT_TRUE(session.waitForTextAnywhere("Illegal function call"));
    const std::string& output = session.output();
    const std::size_t asked = output.find("\x1b[c");
    ASSERT_NE(asked, std::string::npos);
    testing::VirtualTerminal meanwhile(session.rows(), session.columns());
    meanwhile.feed(std::string_view(output).substr(0, asked));
    EXPECT_EQ(meanwhile.rowText(2), "");
}

}  // namespace
}  // namespace clc::e2e
