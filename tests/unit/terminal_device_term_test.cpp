// How the terminal's profile reaches the bytes: blanks where the terminal
// does not erase in the current background. (Which terminal gets which
// profile: terminal_choice_test.cpp.)
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "codec/terminal_profile.h"
#include "fake_terminal.h"
#include "terminal/terminal_device.h"
#include "terminal/terminfo_capabilities.h"

namespace clc {
namespace {

using namespace std::chrono_literals;
using testing::FakeTerminal;
using testing::standardSize;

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

TEST(TerminalDeviceTerm, ATerminalThatErasesInItsOwnColoursGetsSpacesForBlanks) {
    for (const auto& [term, fills] : {std::pair{"xterm-256color", true}, {"screen", false}}) {
        SCOPED_TRACE(term);
        FakeTerminal terminal(standardSize, false);
        const TerminalChoice choice = chooseTerminal(term);
        ASSERT_TRUE(choice.profile);
        TerminalDevice device(terminal.slave(), terminal.slave(), *choice.profile);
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
