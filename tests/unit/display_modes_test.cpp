// The display's mode table: every row undoes itself, and a terminal that is
// sent the set and then the reset strings is back in its own modes.
#include "terminal/display_modes.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

// libvterm with the alternate screen enabled, reporting what the program
// changes.
class ModeTerminal {
public:
    ModeTerminal() : vterm_(vterm_new(rows, columns)) {
        vterm_set_utf8(vterm_.get(), 1);
        screen_ = vterm_obtain_screen(vterm_.get());
        callbacks_.settermprop = &ModeTerminal::onTermProp;
        vterm_screen_set_callbacks(screen_, &callbacks_, this);
        vterm_screen_enable_altscreen(screen_, 1);
        vterm_screen_reset(screen_, 1);
    }

    void feed(std::string_view bytes) {
        vterm_input_write(vterm_.get(), bytes.data(), bytes.size());
    }

    // Writes more than a row's width at the top-left: with autowrap the rest
    // lands on row 2.
    bool wraps() {
        feed("\x1b[H");
        feed(std::string(columns + 5, 'w'));
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{1, 0}, &cell);
        feed("\x1b[2J\x1b[H");
        return cell.chars[0] == 'w';
    }

    static constexpr int rows = 25;
    static constexpr int columns = 80;
    bool cursorVisible = true;
    bool altScreen = false;

private:
    static int onTermProp(VTermProp property, VTermValue* value, void* user) {
        auto* self = static_cast<ModeTerminal*>(user);
        if (property == VTERM_PROP_CURSORVISIBLE) self->cursorVisible = value->boolean != 0;
        if (property == VTERM_PROP_ALTSCREEN) self->altScreen = value->boolean != 0;
        return 1;
    }

    struct FreeVTerm {
        void operator()(VTerm* vterm) const { vterm_free(vterm); }
    };
    std::unique_ptr<VTerm, FreeVTerm> vterm_;
    VTermScreen* screen_ = nullptr;
    VTermScreenCallbacks callbacks_{};
};

TEST(DisplayModes, LeavingGivesTheTerminalItsOwnModesBack) {
    ModeTerminal terminal;
    ASSERT_TRUE(terminal.wraps());

    terminal.feed(setDisplayModes());
    EXPECT_TRUE(terminal.altScreen);
    EXPECT_FALSE(terminal.cursorVisible);
    EXPECT_FALSE(terminal.wraps());

    terminal.feed(resetDisplayModes());
    EXPECT_FALSE(terminal.altScreen);
    EXPECT_TRUE(terminal.cursorVisible);
    EXPECT_TRUE(terminal.wraps());
}

}  // namespace
}  // namespace clc
