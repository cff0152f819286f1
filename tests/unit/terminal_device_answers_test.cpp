// The terminal's answers at the device: the questions asked only where their
// answers can tell something, the first frame's wait bounded for a terminal
// that never answers, the cursor's style given back as the terminal said it
// was (on every way out, a crash among them), and answers that come late
// read before the program ends, so that none is left for the shell.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "fake_terminal.h"
#include "terminal/terminal_device.h"
#include "watchdog.h"

namespace clc {
namespace {

using namespace std::chrono_literals;
using testing::FakeTerminal;
using testing::keysFrom;
using testing::standardSize;
using Clock = std::chrono::steady_clock;

constexpr std::string_view positionQuestion = "\x1b[6n";
constexpr std::string_view styleQuestion = "\x1bP$q q\x1b\\";
constexpr TerminalProfile askingAll{.asksGlyphWidth = true, .asksCursorStyle = true};

// A screen whose cursor the line editor shows: its shape is the program's.
TextScreen editorScreen() {
    TextScreen screen;
    screen.write("?");
    screen.setCursorShape(CursorShape::Block);
    return screen;
}

// What is waiting in the terminal's input for whoever reads it next (the
// shell, once the program has ended), read without waiting for a line.
std::string leftInInput(int fd) {
    termios mode{};
    EXPECT_EQ(::tcgetattr(fd, &mode), 0);
    termios raw = mode;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &raw);
    std::string left;
    char buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        left.append(buffer, static_cast<std::size_t>(n));
    }
    ::tcsetattr(fd, TCSANOW, &mode);
    return left;
}

// In a window of one row the question's glyph would stand on row 1, whose
// answer tells nothing and could once be taken for Shift+F3: not asked.
TEST(TerminalDeviceAnswers, OneRowWindowIsNotAskedTheGlyphsWidth) {
    for (const int rows : {1, 2}) {
        SCOPED_TRACE(rows);
        FakeTerminal terminal({rows, 80}, false);
        terminal.answerPositionQuestions(1);
        terminal.answerOtherQuestions(2);
        TerminalDevice device(terminal.slave(), terminal.slave(), askingAll);
        device.open();
        EXPECT_EQ(terminal.output().find(positionQuestion) != std::string::npos, rows > 1);
    }
}

// A terminal that never answers holds the first frame only briefly.
TEST(TerminalDeviceAnswers, SilentTerminalHoldsTheFirstFrameOnlyBriefly) {
    FakeTerminal terminal(standardSize, false);
    TerminalDevice device(terminal.slave(), terminal.slave(), askingAll);
    const auto start = Clock::now();
    ASSERT_TRUE(device.open());
    device.present(editorScreen());
    EXPECT_LT(Clock::now() - start, 1s);
    EXPECT_NE(terminal.output().find('?'), std::string::npos);
}

struct StyleCase {
    const char* name;
    TerminalProfile profile;
    bool answers;
    std::optional<int> style;  // what the terminal says, where it answers
    const char* givenBack;
};

const StyleCase styleCases[] = {
    // xterm's own, and a bar the user chose.
    {"SteadyBlockAnswered", askingAll, true, 2, "\x1b[2 q"},
    {"SteadyBarAnswered", askingAll, true, 6, "\x1b[6 q"},
    // A terminal that does not know the question, and one that does not
    // answer it: the style its family starts with.
    {"QuestionNotKnown",
     {.asksGlyphWidth = true, .asksCursorStyle = true, .startingCursorStyle = 2},
     true,
     std::nullopt,
     "\x1b[2 q"},
    {"NoAnswer", askingAll, false, std::nullopt, "\x1b[0 q"},
    // Not asked at all: the Linux console's own size.
    {"LinuxConsole",
     {.dialect = TerminalDialect::LinuxConsole, .asksGlyphWidth = true},
     true,
     2,
     "\x1b[?0c"},
};

class TerminalDeviceStyle : public ::testing::TestWithParam<StyleCase> {};

TEST_P(TerminalDeviceStyle, CursorStyleIsGivenBackAsFound) {
    const StyleCase& c = GetParam();
    FakeTerminal terminal(standardSize, false);
    terminal.answerPositionQuestions(1);
    if (c.answers) terminal.answerOtherQuestions(c.style);
    TerminalDevice device(terminal.slave(), terminal.slave(), c.profile);
    ASSERT_TRUE(device.open());
    device.present(editorScreen());
    EXPECT_EQ(keysFrom(device, 0), std::vector<KeyPress>{}) << "answers are no keys";
    const bool asked = terminal.output().find(styleQuestion) != std::string::npos;
    EXPECT_EQ(asked, c.profile.asksCursorStyle);
    device.close();
    const std::string closing = terminal.output();
    EXPECT_NE(closing.find(c.givenBack), std::string::npos) << closing;
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalDeviceStyle, ::testing::ValuesIn(styleCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A program that ends at once (a key typed ahead) still reads the answers
// that come late, until DA1's, and gives back the style they say; nothing
// is left in the input for the shell. Within a bound, however late.
TEST(TerminalDeviceAnswers, LateAnswersAreReadBeforeTheEnd) {
    for (const bool glyphWidth : {true, false}) {
        SCOPED_TRACE(glyphWidth ? "asked at open" : "asked with the first frame");
        FakeTerminal terminal(standardSize, false);
        terminal.answerPositionQuestions(1);
        terminal.answerOtherQuestions(6, 150ms);
        TerminalDevice device(terminal.slave(), terminal.slave(),
                              {.asksGlyphWidth = glyphWidth, .asksCursorStyle = true});
        ASSERT_TRUE(device.open());
        device.present(editorScreen());
        const auto start = Clock::now();
        device.close();
        EXPECT_LT(Clock::now() - start, 1s);
        EXPECT_NE(terminal.output().find("\x1b[6 q"), std::string::npos);
        // Whatever the terminal still had to send is sent by now.
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(leftInInput(terminal.slave()), "");
    }
}

// The crash handler's bytes give back the style found too.
TEST(TerminalDeviceAnswers, CrashGivesBackTheStyleFound) {
    FakeTerminal terminal(standardSize, false);
    terminal.answerOtherQuestions(6);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TerminalDevice device(terminal.slave(), terminal.slave(), {.asksCursorStyle = true});
        device.open();
        device.present(editorScreen());
        ::usleep(100'000);
        std::vector<KeyPress> keys;
        device.takeKeys(keys);
        ::raise(SIGABRT);
        ::_exit(0);
    }
    const std::optional<int> status = testing::waitForChild(child);
    EXPECT_TRUE(status && WIFSIGNALED(*status)) << testing::describeStatus(status);
    const std::string output = terminal.output();
    EXPECT_NE(output.find("\x1b[6 q", output.find(styleQuestion)), std::string::npos);
}

}  // namespace
}  // namespace clc
