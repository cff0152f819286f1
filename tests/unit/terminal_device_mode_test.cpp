// Taking the terminal and giving it back: raw mode, the alternate screen, the
// cursor and its colour, in each dialect.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "fake_terminal.h"
#include "terminal/terminal_device.h"
#include "watchdog.h"

namespace clc {
namespace {

using namespace std::chrono_literals;
using testing::FakeTerminal;
using testing::keysFrom;
using testing::sameMode;
using testing::standardSize;

TEST(TerminalDeviceMode, KeysTypedBeforeOpenSurviveIt) {
    FakeTerminal terminal(standardSize, false);
    terminal.type("q\x1b[A");
    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());
    EXPECT_EQ(keysFrom(device, 2),
              (std::vector<KeyPress>{KeyPress::character('q'), KeyPress::extended(key::Up)}));
}

TEST(TerminalDeviceMode, EscTypedBeforeOpenIsTheEscKeyAtOnce) {
    FakeTerminal terminal(standardSize, false);
    terminal.type("\x1b");
    // The pseudo-terminal hands what is typed on to the line discipline a
    // moment later, as a terminal's keys are there long before a program.
    ::usleep(50'000);
    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());
    // The open takes in what was typed before it, complete as it stands; the
    // first intake must give the key itself, as a key typed ahead ends the
    // program at its first poll.
    std::vector<KeyPress> keys;
    device.takeKeys(keys);
    EXPECT_EQ(keys, std::vector<KeyPress>{KeyPress::character(27)});
}

TEST(TerminalDeviceMode, RawWhileOpenAndAsBeforeAfterClose) {
    FakeTerminal terminal(standardSize, false);
    const termios before = terminal.mode();
    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());

    const termios raw = terminal.mode();
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (IXON | IXOFF | ICRNL | INLCR | ISTRIP), 0u);
    EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);

    // Characters that a cooked terminal would have turned into signals, flow
    // control or a newline.
    terminal.type("\x03\x1c\x1a\x13\x11\r");
    EXPECT_EQ(keysFrom(device, 6),
              (std::vector<KeyPress>{KeyPress::character(3), KeyPress::character(28),
                                     KeyPress::character(26), KeyPress::character(19),
                                     KeyPress::character(17), KeyPress::character(13)}));

    device.close();
    EXPECT_TRUE(sameMode(terminal.mode(), before));
}

TEST(TerminalDeviceMode, DestructionGivesTheTerminalBack) {
    FakeTerminal terminal(standardSize, false);
    const termios before = terminal.mode();
    {
        TerminalDevice device(terminal.slave(), terminal.slave());
        ASSERT_TRUE(device.open());
        device.present(TextScreen{});
    }
    EXPECT_TRUE(sameMode(terminal.mode(), before));
    EXPECT_NE(terminal.output().find("\x1b[?1049l"), std::string::npos);
}

// What each dialect sends for the cursor, and what it must never send: the
// Linux console prints the "q" of any DECSCUSR and takes an OSC for a
// palette change of its own, and xterm takes the console's cursor size for
// something else. Xterm's kin give the cursor the display's light grey while
// it shows, and the terminal's own colour back.
struct DialectCase {
    const char* name;
    TerminalDialect dialect;
    const char* block;
    const char* reset;
    std::vector<const char*> foreign;
    bool colour;
};

const DialectCase dialectCases[] = {
    {"Xterm", TerminalDialect::Xterm, "\x1b[2 q", "\x1b[0 q", {"\x1b[?6c", "\x1b[?0c"}, true},
    {"LinuxConsole", TerminalDialect::LinuxConsole, "\x1b[?6c", "\x1b[?0c", {" q", "\x1b]"}, false},
};

constexpr std::string_view greyCursor = "\x1b]12;#AAAAAA\a";
constexpr std::string_view ownCursorColour = "\x1b]112\a";

// The profile that the choice of terminal gives the dialect.
TerminalProfile profileOf(const DialectCase& c) {
    return {.dialect = c.dialect, .setsCursorColour = c.colour};
}

void PrintTo(const DialectCase& c, std::ostream* out) {
    *out << c.name;
}

class TerminalDeviceDialect : public ::testing::TestWithParam<DialectCase> {
protected:
    static void expectNothingForeign(const std::string& bytes) {
        for (const char* foreign : GetParam().foreign) {
            EXPECT_EQ(bytes.find(foreign), std::string::npos) << "sent " << foreign + 1;
        }
    }
};

TEST_P(TerminalDeviceDialect, OpenEntersAndCloseLeavesTheAlternateScreen) {
    FakeTerminal terminal(standardSize, false);
    TerminalDevice device(terminal.slave(), terminal.slave(), profileOf(GetParam()));
    ASSERT_TRUE(device.open());
    device.present(TextScreen{});
    const std::string opening = terminal.output();
    for (const char* sequence : {"\x1b[?1049h", "\x1b[?7l", "\x1b[?25l"}) {
        EXPECT_NE(opening.find(sequence), std::string::npos) << sequence + 1;
    }

    TextScreen screen;
    screen.write("Hello");
    screen.setCursorShape(CursorShape::Block);
    device.present(screen);
    const std::string frame = terminal.output();
    EXPECT_NE(frame.find(GetParam().block), std::string::npos);
    EXPECT_EQ(frame.find(greyCursor) != std::string::npos, GetParam().colour);

    device.close();
    const std::string closing = terminal.output();
    const std::size_t clear = closing.find("\x1b[2J");
    const std::size_t leave = closing.find("\x1b[?1049l");
    ASSERT_NE(clear, std::string::npos);
    ASSERT_NE(leave, std::string::npos);
    EXPECT_LT(clear, leave) << "the screen left behind is blank";
    for (const char* sequence : {"\x1b[?25h", "\x1b[?7h", GetParam().reset, "\x1b[1;1H"}) {
        EXPECT_NE(closing.find(sequence), std::string::npos) << sequence + 1;
    }
    EXPECT_EQ(closing.find(ownCursorColour) != std::string::npos, GetParam().colour);
    EXPECT_EQ(closing.find("\x1b[8;"), std::string::npos) << "the window was never enlarged";
    expectNothingForeign(opening + frame + closing);

    device.close();
    EXPECT_EQ(terminal.output(), "") << "a second close does nothing";
}

// A line typed in the editor, key by key, as the terminal receives it: the
// colour set with the cursor's first showing and given back once the line is
// done, in a terminal that takes it; no frame in between carries an OSC.
TEST_P(TerminalDeviceDialect, ALineInTheEditorSetsTheCursorColourOnce) {
    FakeTerminal terminal(standardSize, false);
    TerminalDevice device(terminal.slave(), terminal.slave(), profileOf(GetParam()));
    ASSERT_TRUE(device.open());
    TextScreen screen;
    screen.write("Enter a letter to jump to:");
    device.present(screen);
    terminal.output();
    screen.setCursorShape(CursorShape::Block);
    device.present(screen);
    const std::string first = terminal.output();
    EXPECT_EQ(first.find(greyCursor) != std::string::npos, GetParam().colour);
    for (const char* letter : {"m", "j", "x"}) {
        SCOPED_TRACE(std::string("the echo of ") + letter);
        screen.setCursorShape(CursorShape::Resting);
        screen.write(letter);
        device.present(screen);
        screen.setCursorShape(CursorShape::Block);
        device.present(screen);
        const std::string echo = terminal.output();
        EXPECT_NE(echo.find(letter), std::string::npos);
        EXPECT_EQ(echo.find("\x1b]"), std::string::npos) << echo;
    }
    screen.setCursorShape(CursorShape::Hidden);
    screen.write("\r\n");
    device.present(screen);
    const std::string done = terminal.output();
    EXPECT_EQ(done.find(ownCursorColour) != std::string::npos, GetParam().colour);
    device.close();
    EXPECT_EQ(terminal.output().find("\x1b]"), std::string::npos)
        << "given back once, with the line done";
}

// A crash in a child process: the emergency handler gives the terminal back,
// in the terminal's dialect, before the default action ends the child.
TEST_P(TerminalDeviceDialect, CrashGivesTheTerminalBack) {
    FakeTerminal terminal(standardSize, false);
    const termios before = terminal.mode();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        TerminalDevice device(terminal.slave(), terminal.slave(), profileOf(GetParam()));
        device.open();
        TextScreen screen;
        screen.setCursorShape(CursorShape::Block);
        device.present(screen);
        ::raise(SIGABRT);
        ::_exit(0);
    }
    int wstatus = 0;
    ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
    EXPECT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGABRT);
    EXPECT_TRUE(sameMode(terminal.mode(), before));
    const std::string output = terminal.output();
    EXPECT_NE(output.find("\x1b[?1049h"), std::string::npos);
    EXPECT_NE(output.find("\x1b[?1049l"), std::string::npos);
    EXPECT_NE(output.find(GetParam().reset), std::string::npos);
    EXPECT_EQ(output.find(ownCursorColour) != std::string::npos, GetParam().colour);
    expectNothingForeign(output);
}

INSTANTIATE_TEST_SUITE_P(Dialects, TerminalDeviceDialect, ::testing::ValuesIn(dialectCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(TerminalDeviceCursor, OwnShapeOfTheTerminalIsLeftAloneIfNeverChanged) {
    for (const TerminalDialect dialect : {TerminalDialect::Xterm, TerminalDialect::LinuxConsole}) {
        SCOPED_TRACE(dialect == TerminalDialect::Xterm ? "Xterm" : "LinuxConsole");
        FakeTerminal terminal(standardSize, false);
        TerminalDevice device(terminal.slave(), terminal.slave(), {.dialect = dialect});
        ASSERT_TRUE(device.open());
        TextScreen screen;
        screen.write("no cursor shown");
        device.present(screen);
        device.close();
        const std::string all = terminal.output();
        EXPECT_NE(all.find("\x1b[?1049l"), std::string::npos);
        EXPECT_EQ(all.find("\x1b[0 q"), std::string::npos);
        EXPECT_EQ(all.find("\x1b[?0c"), std::string::npos);
    }
}

}  // namespace
}  // namespace clc
