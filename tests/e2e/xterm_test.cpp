// The program's screens in xterm on an X server of the test's own: the keys
// as xterm makes them from key events (SS3 and CSI 1 ; modifier for the
// function keys, CSI for the cursor keys), the screens read back from
// xterm's own print-out and held against the same golden screens as
// through libvterm and tmux.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/command_screens.h"
#include "tests/e2e/listing_screens.h"
#include "tests/e2e/x_terminal_checks.h"

namespace clc::e2e {
namespace {

using Xterm = OnXServer<Emulator::Xterm>;

// With Shift, Ctrl and Alt each function key does what it does alone.
constexpr std::string_view modifiers[] = {"", "shift+", "ctrl+", "alt+"};

TEST_F(Xterm, WalksThePagesTheFunctionKeysAndTheLineEditor) {
    XTerminalOptions options;
    options.rows = 43;
    XTerminal xterm(server(), options);
    ASSERT_EQ(xterm.failure(), "");

    ASSERT_TRUE(showsEventually(xterm, framePage(listingPage(1))));
    ASSERT_TRUE(pressed(xterm, {"space"}));
    int page = 2;
    ASSERT_TRUE(showsEventually(xterm, framePage(listingPage(page))));

    for (const std::string_view modifier : modifiers) {
        const std::string key = std::string(modifier) + "F1";
        SCOPED_TRACE(key);
        ASSERT_TRUE(pressed(xterm, {key}));
        ASSERT_TRUE(showsEventually(xterm, helpScreen()));
        ASSERT_TRUE(pressed(xterm, {"space"}));
        ASSERT_TRUE(showsEventually(xterm, framePage(listingPage(++page))));
    }

    for (const std::string_view modifier : modifiers) {
        ASSERT_TRUE(pausesOnPage(xterm, std::string(modifier) + "F3", page));
        ++page;
    }

    ASSERT_TRUE(pressed(xterm, {"F4"}));
    ASSERT_TRUE(showsEventually(xterm, questionScreen()));
    const LineEdit edits[] = {
        {{"a", "b"}, "ab"},
        {{"Escape"}, ""},
        {{"j", "x", "Left", "Delete"}, "j"},
        {{"Home", "Insert", "m"}, "mj"},
        {{"End", "BackSpace"}, "m"},
        {{"Home", "Right", "Insert", "x"}, "mx"},
        {{"Left", "Delete"}, "m"},
    };
    ASSERT_TRUE(editsTheLine(xterm, edits));
    ASSERT_TRUE(pressed(xterm, {"Return"}));
    ASSERT_TRUE(showsEventually(xterm, jumpPage(resumeOf('M'))));

    const struct {
        std::string_view key;
        std::string_view answer;
        char section;
    } jumps[] = {{"shift+F4", "c", 'C'}, {"ctrl+F4", "j", 'J'}, {"alt+F4", "w", 'W'}};
    for (const auto& jump : jumps) {
        ASSERT_TRUE(jumpsWith(xterm, jump.key, jump.answer, jump.section));
    }

    ASSERT_TRUE(pressed(xterm, {"F2"}));
    ASSERT_TRUE(showsEventually(xterm, closingScreen()));
    EXPECT_EQ(pressUntilExit(xterm, "space"), 0);
}

// F2 with each modifier ends the program through the closing screen, on 43
// rows: in a window that has them, or in one of 25 rows that xterm grows
// when told to grant the program's request.
struct ClosingCase {
    std::string_view name;
    std::string_view key;
    int rows;
    std::vector<std::string> resources;
};
void PrintTo(const ClosingCase& c, std::ostream* out) {
    *out << c.name;
}

class XtermClosing : public Xterm, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(XtermClosing, ShowsTheClosingScreenThenEndsWithStatusZero) {
    const ClosingCase& closing = GetParam();
    XTerminalOptions options;
    options.rows = closing.rows;
    options.resources = closing.resources;
    XTerminal xterm(server(), options);
    ASSERT_EQ(xterm.failure(), "");
    ASSERT_TRUE(showsEventually(xterm, framePage(listingPage(1))));
    ASSERT_TRUE(pressed(xterm, {closing.key}));
    ASSERT_TRUE(showsEventually(xterm, closingScreen()));
    EXPECT_EQ(pressUntilExit(xterm, "space"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, XtermClosing,
    ::testing::Values(ClosingCase{"CtrlF2", "ctrl+F2", 43, {}},
                      ClosingCase{"AltF2", "alt+F2", 43, {}},
                      ClosingCase{"ShiftF2GrownByXterm", "shift+F2", 25, {"allowWindowOps: true"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The line editor's block cursor leaves xterm as the program found it, a
// steady block (xterm's own unless cursorBlink is set), as xterm itself
// says when asked afterwards; DECSCUSR 0 would have left it blinking.
TEST_F(Xterm, GivesTheCursorStyleBackAfterTheEditor) {
    XTerminalOptions options;
    options.asksCursorStyleAfter = true;
    XTerminal xterm(server(), options);
    ASSERT_EQ(xterm.failure(), "");
    ASSERT_TRUE(showsEventually(xterm, framePage(listingPage(1))));
    ASSERT_TRUE(pressed(xterm, {"F4"}));
    ASSERT_TRUE(showsEventually(xterm, questionScreen()));
    ASSERT_TRUE(pressed(xterm, {"ctrl+c"}));
    EXPECT_EQ(pressUntilExit(xterm, "space"), 0);
    // A key offered after the end may come with the answer.
    const std::string answer = xterm.cursorStyleAfter().value_or("");
    EXPECT_NE(answer.find("\x1bP1$r2 q\x1b\\"), std::string::npos) << answer;
}

// Stock xterm refuses the program's request to grow: the program waits for
// room, naming the sizes, and goes on when the user resizes the window.
TEST_F(Xterm, WaitsForRoomAndGoesOnWhenTheWindowIsResized) {
    XTerminalOptions options;
    options.rows = 24;
    XTerminal xterm(server(), options);
    ASSERT_EQ(xterm.failure(), "");
    ASSERT_TRUE(showsRow(xterm, roomNoticeRow(24), roomNotice(80, 24, 25)));
    ASSERT_TRUE(xterm.resize(25, 80));
    ASSERT_TRUE(showsEventually(xterm, framePage(listingPage(1))));

    ASSERT_TRUE(pressed(xterm, {"F2"}));
    ASSERT_TRUE(showsRow(xterm, roomNoticeRow(25), roomNotice(80, 25, 43)));
    ASSERT_TRUE(xterm.resize(43, 80));
    ASSERT_TRUE(showsEventually(xterm, closingScreen()));
    EXPECT_EQ(pressUntilExit(xterm, "space"), 0);
}

// An xterm that draws the glyphs of ambiguous width two cells wide, as CJK
// users set it: the program finds that out and draws them as their ASCII
// stand-ins, so every screen keeps its columns.
TEST_F(Xterm, WideAmbiguousGlyphsGiveWayToStandInsThatKeepTheColumns) {
    XTerminalOptions options;
    options.rows = 43;
    options.arguments = {"-cjk_width"};
    XTerminal xterm(server(), options);
    ASSERT_EQ(xterm.failure(), "");
    ASSERT_TRUE(showsEventually(xterm, inAscii(framePage(listingPage(1)))));
    ASSERT_TRUE(pressed(xterm, {"F2"}));
    ASSERT_TRUE(showsEventually(xterm, inAscii(closingScreen())));
    EXPECT_EQ(pressUntilExit(xterm, "space"), 0);
}

}  // namespace
}  // namespace clc::e2e
