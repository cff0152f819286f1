// The first screen: the back end sends nothing when it opens, the display's
// setup goes out in front of the first frame, and the renderer's first paint
// on a terminal of the screen's own size erases once in the screen's
// background and draws only the glyphs.
#include <gtest/gtest.h>

#include <string>

#include "codec/screen_renderer.h"
#include "fake_terminal.h"
#include "terminal/terminal_device.h"

namespace clc {
namespace {

using testing::FakeTerminal;
using testing::standardSize;

TextScreen greeting() {
    TextScreen screen;
    screen.setColours(15);
    screen.write("Hello");
    return screen;
}

TEST(FirstScreen, DisplaysSetupGoesOutInFrontOfTheFirstFrame) {
    FakeTerminal terminal(standardSize, false);
    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());
    EXPECT_EQ(terminal.output(), "") << "nothing before the first frame";
    device.present(greeting());
    const std::string first = terminal.output();
    EXPECT_TRUE(first.starts_with("\x1b[?1049h\x1b[?7l\x1b[?25l")) << first;
    EXPECT_NE(first.find("Hello"), std::string::npos);
    EXPECT_EQ(first.find("\x1b[?25l", 1), first.find("\x1b[?25l")) << "the cursor is hidden once";
    device.close();
    EXPECT_NE(terminal.output().find("\x1b[?1049l"), std::string::npos);
}

// A program that ends before its first frame (a signal, a terminal that is
// gone) has shown nothing, so there is no display to leave: the user's
// screen stays as it was. The keyboard's mode is given back all the same.
TEST(FirstScreen, DeviceClosedBeforeItsFirstFrameLeavesTheScreenUntouched) {
    FakeTerminal terminal(standardSize, false);
    const termios before = terminal.mode();
    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());
    device.close();
    EXPECT_EQ(terminal.output(), "");
    EXPECT_TRUE(testing::sameMode(terminal.mode(), before));
}

// A window too small for the display is asked to grow only once it has the
// display, which is then given back with the window's own size.
TEST(FirstScreen, WindowThatMustGrowGetsTheDisplayBeforeTheRequest) {
    FakeTerminal terminal({24, 80}, true);
    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());
    const std::string sent = terminal.output();
    const std::size_t display = sent.find("\x1b[?1049h");
    const std::size_t request = sent.find("\x1b[8;25;80t");
    ASSERT_NE(display, std::string::npos);
    ASSERT_NE(request, std::string::npos);
    EXPECT_LT(display, request);
    device.close();
    EXPECT_NE(terminal.output().find("\x1b[8;24;80t"), std::string::npos);
}

struct PaintCase {
    const char* name;
    int rows;
    int columns;
    bool eraseFills;
    bool oneBlackErase;  // else an erase in the terminal's colours, then the blanks
};

const PaintCase paintCases[] = {
    {"TerminalOfTheScreensSize", 25, 80, true, true},
    {"LargerTerminal", 30, 100, true, false},
    {"WiderTerminal", 25, 100, true, false},
    {"TerminalThatErasesInItsOwnColours", 25, 80, false, false},
};

void PrintTo(const PaintCase& c, std::ostream* out) {
    *out << c.name;
}

class FirstPaint : public ::testing::TestWithParam<PaintCase> {};

TEST_P(FirstPaint, ErasesOnceInBlackOnlyWhereThatLeavesEveryBlankRight) {
    const PaintCase& c = GetParam();
    ScreenRenderer renderer;
    renderer.setTerminalSize(c.rows, c.columns);
    renderer.setEraseFillsBackground(c.eraseFills);
    std::string bytes;
    renderer.render(greeting(), bytes);
    if (c.oneBlackErase) {
        EXPECT_EQ(bytes, "\x1b[?25l\x1b[0m\x1b[40m\x1b[2J\x1b[H\x1b[97mHello");
    } else {
        EXPECT_NE(bytes.find("\x1b[0m\x1b[2J"), std::string::npos) << bytes;
        EXPECT_GT(bytes.size(), 80U) << "the blanks are drawn";
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, FirstPaint, ::testing::ValuesIn(paintCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace clc
