// How the program decides, from TERM and the terminfo database, whether and
// how it draws its screen. The named entries are real ones, from Debian's
// ncurses-base and ncurses-term.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "codec/terminal_profile.h"
#include "terminal/terminfo_capabilities.h"

namespace clc {
namespace {

const char* nameOf(TerminalDialect dialect) {
    return dialect == TerminalDialect::LinuxConsole ? "LinuxConsole" : "Xterm";
}

struct Viewer {
    std::string_view term;
    TerminalDialect dialect;
    bool eraseFillsBackground;
    // Every one of xterm's kin takes OSC 12, whether or not its entry says Cs.
    bool setsCursorColour = true;
};

TEST(TerminalChoice, KnownTerminalsThatCanDrawGetTheirDialectAndErase) {
    const Viewer cases[] = {
        // xterm says colors#8 in terminfo, yet speaks SGR 90..97: the dialect
        // is not taken from the colour count.
        {"xterm", TerminalDialect::Xterm, true},
        {"xterm-256color", TerminalDialect::Xterm, true},
        {"rxvt-unicode", TerminalDialect::Xterm, true},
        {"alacritty", TerminalDialect::Xterm, true},
        // GNU screen and tmux do not erase in the current background (no bce).
        {"screen", TerminalDialect::Xterm, false},
        {"screen-256color", TerminalDialect::Xterm, false},
        {"screen.linux", TerminalDialect::Xterm, false},
        {"screen.xterm-256color", TerminalDialect::Xterm, false},
        {"tmux-256color", TerminalDialect::Xterm, false},
        // The Linux console and its variants set the cursor size with CSI ? n c.
        {"linux", TerminalDialect::LinuxConsole, true, false},
        {"linux-16color", TerminalDialect::LinuxConsole, true, false},
        {"linux-m", TerminalDialect::LinuxConsole, true, false},
        // Cursor addressing without an erase in the background.
        {"vt100", TerminalDialect::Xterm, false},
        {"vt220", TerminalDialect::Xterm, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("TERM=" + std::string(c.term));
        ASSERT_TRUE(terminfoCapabilities(std::string(c.term)))
            << "this host's terminfo lacks the entry (ncurses-term installed?)";
        const TerminalChoice choice = chooseTerminal(c.term);
        ASSERT_TRUE(choice.profile) << choice.whyNoScreen;
        EXPECT_STREQ(nameOf(choice.profile->dialect), nameOf(c.dialect));
        EXPECT_EQ(choice.profile->eraseFillsBackground, c.eraseFillsBackground);
        EXPECT_EQ(choice.profile->setsCursorColour, c.setsCursorColour);
        EXPECT_EQ(choice.whyNoScreen, "");
    }
}

// Whether the host's database knows these names or not, the rule for a type
// it does not know is the profile's own; a name near a known one (Linux,
// Screen) is not taken for it.
TEST(TerminalChoice, TypesTheDatabaseDoesNotKnowAreSpokenToAsXterm) {
    for (const std::string_view term : {"xterm-kitty", "xterm-ghostty", "wezterm", "foot",
                                        "clc-no-such-terminal", "Linux", "linux16", "Screen"}) {
        SCOPED_TRACE("TERM=" + std::string(term));
        const TerminalChoice choice = chooseTerminal(term, std::nullopt);
        ASSERT_TRUE(choice.profile) << choice.whyNoScreen;
        EXPECT_STREQ(nameOf(choice.profile->dialect), "Xterm");
        EXPECT_TRUE(choice.profile->eraseFillsBackground);
        EXPECT_TRUE(choice.profile->setsCursorColour);
        EXPECT_EQ(choice.whyNoScreen, "");
    }
    // The same through the database, for a name that no database holds.
    const TerminalChoice unknown = chooseTerminal("clc-no-such-terminal");
    ASSERT_TRUE(unknown.profile) << unknown.whyNoScreen;
    EXPECT_STREQ(nameOf(unknown.profile->dialect), "Xterm");
}

struct NoScreen {
    std::string_view term;
    std::string_view why;
};

TEST(TerminalChoice, TerminalsThatCannotDrawAreToldWhy) {
    const NoScreen cases[] = {
        {"", "TERM is not set"},
        // A placeholder entry (generic type) or none at all: no terminal is named.
        {"unknown", "TERM is 'unknown'"},
        {"dumb", "the terminal 'dumb' cannot move its cursor"},
        {"glasstty", "the terminal 'glasstty' cannot move its cursor"},
        // Hard-copy terminals, some of which could even address the cursor.
        {"tty33", "the terminal 'tty33' prints on paper"},
        {"lpr", "the terminal 'lpr' prints on paper"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("TERM=" + std::string(c.term));
        const TerminalChoice choice = chooseTerminal(c.term);
        EXPECT_FALSE(choice.profile);
        EXPECT_EQ(choice.whyNoScreen, c.why);
    }
}

TEST(TerminalChoice, CapabilitiesReadFromRealEntries) {
    const auto xterm = terminfoCapabilities("xterm");
    ASSERT_TRUE(xterm);
    EXPECT_TRUE(xterm->addressesCursor);
    EXPECT_FALSE(xterm->hardCopy);
    EXPECT_TRUE(xterm->erasesInBackground);
    EXPECT_FALSE(xterm->linuxCursorSizes);
    EXPECT_TRUE(xterm->setsCursorColour);
    EXPECT_FALSE(terminfoCapabilities("rxvt-unicode")->setsCursorColour);

    const auto linuxConsole = terminfoCapabilities("linux");
    ASSERT_TRUE(linuxConsole);
    EXPECT_TRUE(linuxConsole->linuxCursorSizes);
    EXPECT_FALSE(linuxConsole->setsCursorColour);

    const auto dumb = terminfoCapabilities("dumb");
    ASSERT_TRUE(dumb);
    EXPECT_FALSE(dumb->addressesCursor);

    // Refused by terminfo's own set-up, yet known: it is read all the same.
    const auto tty33 = terminfoCapabilities("tty33");
    ASSERT_TRUE(tty33);
    EXPECT_TRUE(tty33->hardCopy);

    EXPECT_FALSE(terminfoCapabilities("clc-no-such-terminal"));
    EXPECT_FALSE(terminfoCapabilities(""));
}

TEST(TerminalChoice, LookUpsLeaveNothingBehind) {
    // Each look-up loads an entry and lets it go; one after another they
    // must not carry capabilities over from the one before.
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(terminfoCapabilities("linux")->linuxCursorSizes);
        EXPECT_FALSE(terminfoCapabilities("xterm")->linuxCursorSizes);
        EXPECT_FALSE(terminfoCapabilities("tty33")->addressesCursor);
        EXPECT_FALSE(terminfoCapabilities("clc-no-such-terminal"));
        EXPECT_TRUE(terminfoCapabilities("screen")->addressesCursor);
    }
}

struct Decision {
    const char* what;
    TerminalCapabilities capabilities;
    bool draws;
    TerminalDialect dialect;
    bool eraseFillsBackground;
    bool setsCursorColour = true;
};

TEST(TerminalChoice, DecisionsFromCapabilities) {
    const Decision cases[] = {
        {"everything", {}, true, TerminalDialect::Xterm, true},
        {"no bce", {.erasesInBackground = false}, true, TerminalDialect::Xterm, false},
        {"Linux cursor sizes",
         {.linuxCursorSizes = true},
         true,
         TerminalDialect::LinuxConsole,
         true,
         false},
        {"Linux cursor sizes with Cs",
         {.linuxCursorSizes = true, .setsCursorColour = true},
         true,
         TerminalDialect::LinuxConsole,
         true},
        {"no cup", {.addressesCursor = false}, false, {}, {}},
        {"hard copy with cup", {.hardCopy = true}, false, {}, {}},
        {"hard copy, no cup", {.addressesCursor = false, .hardCopy = true}, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TerminalChoice choice = chooseTerminal("some-terminal", c.capabilities);
        ASSERT_EQ(choice.profile.has_value(), c.draws);
        if (!c.draws) {
            EXPECT_NE(choice.whyNoScreen.find("'some-terminal'"), std::string::npos)
                << choice.whyNoScreen;
            continue;
        }
        EXPECT_STREQ(nameOf(choice.profile->dialect), nameOf(c.dialect));
        EXPECT_EQ(choice.profile->eraseFillsBackground, c.eraseFillsBackground);
        EXPECT_EQ(choice.profile->setsCursorColour, c.setsCursorColour);
    }
    // Whatever the database says of them, these name no terminal.
    EXPECT_FALSE(chooseTerminal("", TerminalCapabilities{}).profile);
    EXPECT_FALSE(chooseTerminal("unknown", TerminalCapabilities{}).profile);
    EXPECT_FALSE(chooseTerminal("unknown", std::nullopt).profile);
    EXPECT_TRUE(chooseTerminal("some-terminal", std::nullopt).profile);
}

}  // namespace
}  // namespace clc
