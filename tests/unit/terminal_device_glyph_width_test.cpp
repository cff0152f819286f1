// How wide the terminal draws the glyphs of ambiguous width, asked when the
// device opens: the answer decides how the glyphs go out, keys typed around
// it keep their order, and a terminal that does not answer costs only a
// short wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_terminal.h"
#include "terminal/terminal_device.h"
#include "watchdog.h"

namespace clc {
namespace {

using testing::FakeTerminal;
using testing::keysFrom;
using testing::standardSize;

constexpr TerminalProfile asking{.asksGlyphWidth = true};
constexpr std::string_view question = "\x1b[6n";

// The banner's square and the frame's double line.
TextScreen boxed() {
    TextScreen screen;
    screen.write("\xfe\xcd");
    return screen;
}

struct Answer {
    const char* name;
    int cells;  // how wide the terminal draws them; 0: it does not answer
    const char* shows;
};

class TerminalDeviceGlyphWidth : public ::testing::TestWithParam<Answer> {};

TEST_P(TerminalDeviceGlyphWidth, AnswerDecidesHowTheGlyphsGoOut) {
    FakeTerminal terminal(standardSize, false);
    terminal.answerPositionQuestions(GetParam().cells);
    TerminalDevice device(terminal.slave(), terminal.slave(), asking);
    ASSERT_TRUE(device.open());
    device.present(boxed());
    const std::string sent = terminal.output();
    const std::size_t asked = sent.find(question);
    ASSERT_NE(asked, std::string::npos) << "asked with the display";
    EXPECT_LT(sent.find("\x1b[?1049h"), asked);
    EXPECT_NE(sent.find(GetParam().shows, asked), std::string::npos) << sent;
    EXPECT_EQ(keysFrom(device, 0), std::vector<KeyPress>{}) << "the answer is no key";
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalDeviceGlyphWidth,
                         ::testing::Values(Answer{"Narrow", 1, "\u25a0\u2550"},
                                           Answer{"Wide", 2, "*="},
                                           Answer{"Silent", 0, "\u25a0\u2550"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Keys typed before the program started come before the answer; they are
// given in their order, the typed-ahead Esc at once, each once, and the
// answer is none of them.
TEST(TerminalDeviceGlyphWidthKeys, KeysAroundTheAnswerKeepTheirOrder) {
    FakeTerminal terminal(standardSize, false);
    terminal.answerPositionQuestions(2);
    terminal.type("a\x1b[Ab\x1b");
    TerminalDevice device(terminal.slave(), terminal.slave(), asking);
    ASSERT_TRUE(device.open());
    device.present(boxed());
    terminal.type("c");
    EXPECT_EQ(keysFrom(device, 5),
              (std::vector<KeyPress>{KeyPress::character('a'), KeyPress::extended(key::Up),
                                     KeyPress::character('b'), KeyPress::character(27),
                                     KeyPress::character('c')}));
    EXPECT_EQ(keysFrom(device, 0), std::vector<KeyPress>{}) << "each given once, nothing after";
    EXPECT_NE(terminal.output().find("*="), std::string::npos);
}

// An answer that comes after the first frame stopped waiting for it still
// counts: the picture is drawn again with the glyphs that keep their cells.
TEST(TerminalDeviceGlyphWidthKeys, LateAnswerRedrawsThePicture) {
    FakeTerminal terminal(standardSize, false);
    TerminalDevice device(terminal.slave(), terminal.slave(), asking);
    ASSERT_TRUE(device.open());
    const TextScreen screen = boxed();
    device.present(screen);
    EXPECT_NE(terminal.output().find("\u25a0\u2550"), std::string::npos);
    terminal.type("\x1b[2;3Rz");
    EXPECT_EQ(keysFrom(device, 1), std::vector<KeyPress>{KeyPress::character('z')});
    device.present(screen);
    EXPECT_NE(terminal.output().find("*="), std::string::npos);
}

// Only UTF-8 sends glyphs of ambiguous width, and only a profile that says
// so asks.
TEST(TerminalDeviceGlyphWidthKeys, AskedOnlyInUtf8AndWhenTold) {
    for (const TerminalProfile profile :
         {TerminalProfile{},
          TerminalProfile{.encoding = GlyphEncoding::Latin1, .asksGlyphWidth = true}}) {
        FakeTerminal terminal(standardSize, false);
        terminal.answerPositionQuestions(2);
        TerminalDevice device(terminal.slave(), terminal.slave(), profile);
        ASSERT_TRUE(device.open());
        device.present(boxed());
        EXPECT_EQ(terminal.output().find(question), std::string::npos);
    }
}

}  // namespace
}  // namespace clc
