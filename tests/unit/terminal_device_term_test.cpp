// What the terminal's name tells the back end: its dialect, and whether it
// erases in the current background.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "fake_terminal.h"
#include "terminal/terminal_device.h"

namespace clc {
namespace {

using namespace std::chrono_literals;
using testing::FakeTerminal;
using testing::standardSize;

TEST(TerminalDeviceTerm, OnlyTheLinuxConsoleAndItsVariantsSpeakItsDialect) {
    const struct {
        const char* term;
        TerminalDialect dialect;
    } cases[] = {
        {"linux", TerminalDialect::LinuxConsole},
        {"linux-16color", TerminalDialect::LinuxConsole},
        {"linux-m", TerminalDialect::LinuxConsole},
        {"linux16", TerminalDialect::Xterm},
        {"Linux", TerminalDialect::Xterm},
        {"xterm", TerminalDialect::Xterm},
        {"xterm-256color", TerminalDialect::Xterm},
        {"screen.linux", TerminalDialect::Xterm},
        {"", TerminalDialect::Xterm},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(profileForTerm(c.term).dialect, c.dialect) << "TERM=" << c.term;
    }
}

TEST(TerminalDeviceTerm, OnlyGnuScreenNamesEraseInTheirOwnColours) {
    const struct {
        const char* term;
        bool fills;
    } cases[] = {
        {"screen", false},
        {"screen-256color", false},
        {"screen.xterm-256color", false},
        {"screen.linux", false},
        {"xterm-256color", true},
        {"tmux-256color", true},
        {"linux", true},
        {"", true},
        {"Screen", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(profileForTerm(c.term).eraseFillsBackground, c.fills) << "TERM=" << c.term;
    }
}

// ECH or EL (CSI n X, CSI n K) anywhere in the bytes.
bool erases(std::string_view bytes) {
    for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos;
         at = bytes.find("\x1b[", at + 1)) {
        std::size_t end = at + 2;
        while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') ++end;
        if (end < bytes.size() && (bytes[end] == 'X' || bytes[end] == 'K')) return true;
    }
    return false;
}

TEST(TerminalDeviceTerm, GnuScreenGetsSpacesForBlanks) {
    for (const auto& [term, fills] : {std::pair{"xterm-256color", true}, {"screen.xterm", false}}) {
        SCOPED_TRACE(term);
        FakeTerminal terminal(standardSize, false);
        TerminalDevice device(terminal.slave(), terminal.slave(), profileForTerm(term));
        ASSERT_TRUE(device.open());
        TextScreen screen;
        screen.write("Hello");
        device.present(screen);
        terminal.output();
        screen.clear();
        device.present(screen);
        const std::string blanking = terminal.output();
        EXPECT_EQ(erases(blanking), fills) << blanking.substr(1);
        if (!fills) {
            EXPECT_NE(blanking.find("     "), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace clc
