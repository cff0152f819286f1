// The display's mode table: every row undoes itself, and a terminal that is
// sent the set and then the reset strings is back in its own modes.
#include "codec/display_modes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/virtual_terminal.h"

namespace clc {
namespace {

// "CSI ? n h" or "CSI ? n l": the mode's number and whether it is set.
struct PrivateMode {
    std::string number;
    bool set = false;
};

std::optional<PrivateMode> parsePrivateMode(std::string_view bytes) {
    constexpr std::string_view prefix = "\x1b[?";
    if (!bytes.starts_with(prefix) || bytes.size() < prefix.size() + 2) return std::nullopt;
    const char final = bytes.back();
    if (final != 'h' && final != 'l') return std::nullopt;
    const std::string_view number = bytes.substr(prefix.size(), bytes.size() - prefix.size() - 1);
    if (number.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    return PrivateMode{std::string(number), final == 'h'};
}

TEST(DisplayModes, EveryRowResetsTheModeItSets) {
    for (const DisplayMode& mode : displayModes) {
        SCOPED_TRACE(std::string(mode.set));
        const auto set = parsePrivateMode(mode.set);
        const auto reset = parsePrivateMode(mode.reset);
        ASSERT_TRUE(set && reset);
        EXPECT_EQ(set->number, reset->number);
        EXPECT_NE(set->set, reset->set);
    }
}

TEST(DisplayModes, ResetsComeInTheReverseOrderOfTheSets) {
    std::string sets;
    std::string resets;
    for (const DisplayMode& mode : displayModes) {
        sets += mode.set;
        resets.insert(0, mode.reset);
    }
    EXPECT_EQ(setDisplayModes(), sets);
    EXPECT_EQ(resetDisplayModes(), resets);
}

// Writes more than a row's width at the top-left: with autowrap the rest
// lands on row 2.
bool wraps(testing::VirtualTerminal& terminal) {
    terminal.feed("\x1b[H");
    terminal.feed(std::string(static_cast<std::size_t>(terminal.columns() + 5), 'w'));
    const bool wrapped = terminal.cell(2, 1).text == "w";
    terminal.feed("\x1b[2J\x1b[H");
    return wrapped;
}

TEST(DisplayModes, LeavingGivesTheTerminalItsOwnModesBack) {
    testing::VirtualTerminal terminal(25, 80);
    ASSERT_TRUE(wraps(terminal));

    terminal.feed(setDisplayModes());
    EXPECT_TRUE(terminal.altScreen());
    EXPECT_FALSE(terminal.cursorVisible());
    EXPECT_FALSE(wraps(terminal));

    terminal.feed(resetDisplayModes());
    EXPECT_FALSE(terminal.altScreen());
    EXPECT_TRUE(terminal.cursorVisible());
    EXPECT_TRUE(wraps(terminal));
}

}  // namespace
}  // namespace clc
