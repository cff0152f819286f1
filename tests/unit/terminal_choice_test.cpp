// How the program decides, from TERM and the terminfo database, whether and
// how it draws its screen. The entries are the tests' own (tests/terminfo/,
// read first: test_terminfo_setup.cpp): real terminals' under their names,
// as far as the program reads them, and made-up ones named clc-*; a type
// meant to be unknown has a name that no database has.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "codec/terminal_profile.h"
#include "terminal/terminfo_capabilities.h"

namespace clc {
namespace {

const char* nameOf(TerminalDialect dialect) {
    return dialect == TerminalDialect::LinuxConsole ? "LinuxConsole" : "Xterm";
}

const char* nameOf(ColourForm form) {
    switch (form) {
        case ColourForm::Terminal:
            return "Terminal";
        case ColourForm::Pc:
            return "Pc";
        case ColourForm::None:
            return "None";
    }
    return "?";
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
        // rxvt's kin take OSC 12 but cannot give the colour back.
        {"rxvt-unicode", TerminalDialect::Xterm, true, false},
        {"rxvt-unicode-256color", TerminalDialect::Xterm, true, false},
        {"alacritty", TerminalDialect::Xterm, true},
        // mlterm ignores OSC 12 and loses what follows an OSC 112.
        {"mlterm", TerminalDialect::Xterm, true, false},
        {"mlterm-256color", TerminalDialect::Xterm, true, false},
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
        // Cursor addressing without an erase in the background, and without
        // colour: the cursor keeps the terminal's own colour too.
        {"vt100", TerminalDialect::Xterm, false, false},
        {"vt220", TerminalDialect::Xterm, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("TERM=" + std::string(c.term));
        ASSERT_TRUE(terminfoCapabilities(std::string(c.term))) << "the tests' terminfo lacks it";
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
    // rxvt's kin keep a cursor colour set for good, known to the database or
    // not, unless their entry says how to give it back.
    EXPECT_FALSE(chooseTerminal("rxvt-unicode-24bit", std::nullopt).profile->setsCursorColour);
    EXPECT_TRUE(chooseTerminal("rxvt-custom", TerminalCapabilities{.setsCursorColour = true})
                    .profile->setsCursorColour);
    // mlterm says TERM=xterm unless configured otherwise, and MLTERM tells
    // it apart.
    ColourRequest inMlterm;
    inMlterm.mlterm = "3.9.0";
    EXPECT_FALSE(chooseTerminal("xterm", std::nullopt, inMlterm).profile->setsCursorColour);
    EXPECT_FALSE(chooseTerminal("mlterm-direct", std::nullopt).profile->setsCursorColour);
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

std::string describe(const TerminalCapabilities& read) {
    std::ostringstream text;
    text << std::boolalpha << "cup " << read.addressesCursor << ", hc " << read.hardCopy << ", bce "
         << read.erasesInBackground << ", Linux cursor sizes " << read.linuxCursorSizes
         << ", cursor colour " << read.setsCursorColour << ", colors " << read.colours
         << ", 24-bit " << read.directColour;
    return text.str();
}

// Made-up entries, each showing one rule of the reading where no real entry
// does.
TEST(TerminalChoice, EachCapabilityIsReadByItsOwnRule) {
    struct Reading {
        std::string_view term;
        TerminalCapabilities read;
    };
    const Reading cases[] = {
        {"clc-plain", {.erasesInBackground = false, .colours = 0}},
        // A cursor's colour that is set must be given back: Cs with Cr alone.
        {"clc-cursor-colour", {.setsCursorColour = true}},
        {"clc-cursor-colour-set-only", {}},
        {"clc-cursor-colour-reset-only", {}},
        // CSI ? n c in either of the cursor's forms; without a size it is none.
        {"clc-cursor-size-normal", {.linuxCursorSizes = true}},
        {"clc-cursor-size-visible", {.linuxCursorSizes = true}},
        {"clc-cursor-size-none", {}},
        // tmux's Tc is 24-bit colour as RGB is, and RGB in each of its forms.
        {"clc-tc", {.erasesInBackground = false, .colours = 256, .directColour = true}},
        {"clc-rgb-flag", {.colours = 256, .directColour = true}},
        {"clc-rgb-number", {.colours = 256, .directColour = true}},
        {"clc-rgb-string", {.colours = 256, .directColour = true}},
        {"clc-hard-copy", {.hardCopy = true, .erasesInBackground = false, .colours = 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("TERM=" + std::string(c.term));
        const auto read = terminfoCapabilities(std::string(c.term));
        ASSERT_TRUE(read) << "the tests' terminfo lacks it";
        EXPECT_EQ(describe(*read), describe(c.read));
    }
}

TEST(TerminalChoice, ColourCapabilitiesReadFromRealEntries) {
    struct Colours {
        std::string_view term;
        int colours;
        bool directColour;
    };
    const Colours cases[] = {
        {"xterm", 8, false},           {"xterm-256color", 256, false},
        {"vt100", 0, false},           {"xterm-mono", 0, false},
        {"linux", 8, false},           {"xterm-direct", 1 << 24, true},
        {"tmux-256color", 256, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("TERM=" + std::string(c.term));
        const auto capabilities = terminfoCapabilities(std::string(c.term));
        ASSERT_TRUE(capabilities);
        EXPECT_EQ(capabilities->colours, c.colours);
        EXPECT_EQ(capabilities->directColour, c.directColour);
    }
}

struct ColourCase {
    const char* what;
    std::string_view term;
    std::optional<ColourForm> asked;
    std::string_view noColor;
    std::string_view colorTerm;
    ColourForm form;
};

// The user's word first, then NO_COLOR, then a terminal without colour, then
// 24-bit colour where the terminal says it takes it.
TEST(TerminalChoice, ColoursFitTheTerminalAndTheUser) {
    constexpr auto none = std::nullopt;
    const ColourCase cases[] = {
        // xterm says colors#8 and shows the 16 all the same.
        {"8 colours", "xterm", none, "", "", ColourForm::Terminal},
        {"256 colours", "xterm-256color", none, "", "", ColourForm::Terminal},
        {"the Linux console", "linux", none, "", "", ColourForm::Terminal},
        {"RGB in terminfo", "xterm-direct", none, "", "", ColourForm::Pc},
        {"Tc in terminfo", "clc-tc", none, "", "", ColourForm::Pc},
        {"COLORTERM truecolor", "xterm-256color", none, "", "truecolor", ColourForm::Pc},
        {"COLORTERM 24bit", "xterm", none, "", "24bit", ColourForm::Pc},
        {"COLORTERM naming no depth", "xterm-256color", none, "", "rxvt", ColourForm::Terminal},
        {"no colors", "vt100", none, "", "", ColourForm::None},
        {"monochrome xterm", "xterm-mono", none, "", "", ColourForm::None},
        // COLORTERM comes from the terminal that TERM now says is another.
        {"no colors, COLORTERM left over", "vt100", none, "", "truecolor", ColourForm::None},
        {"NO_COLOR", "xterm-direct", none, "1", "truecolor", ColourForm::None},
        {"NO_COLOR of any value", "xterm", none, "0", "", ColourForm::None},
        {"asked for the PC palette on vt100", "vt100", ColourForm::Pc, "", "", ColourForm::Pc},
        {"asked for the terminal's despite NO_COLOR", "xterm-direct", ColourForm::Terminal, "1", "",
         ColourForm::Terminal},
        {"asked for none on a 24-bit terminal", "xterm-direct", ColourForm::None, "", "truecolor",
         ColourForm::None},
        // Types the database does not know are xterm's kin.
        {"unknown type", "clc-no-such-terminal", none, "", "", ColourForm::Terminal},
        {"unknown type, COLORTERM", "clc-no-such-terminal", none, "", "truecolor", ColourForm::Pc},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TerminalChoice choice = chooseTerminal(c.term, {c.asked, c.noColor, c.colorTerm, {}});
        ASSERT_TRUE(choice.profile) << choice.whyNoScreen;
        EXPECT_STREQ(nameOf(choice.profile->colours), nameOf(c.form));
        // The line editor's cursor is not coloured either.
        if (c.form == ColourForm::None) {
            EXPECT_FALSE(choice.profile->setsCursorColour);
        }
    }
    // tmux's own flag for 24-bit colour, and fewer colours than ANSI's 8.
    const auto formOf = [](TerminalCapabilities capabilities) {
        return nameOf(chooseTerminal("some-terminal", capabilities).profile->colours);
    };
    EXPECT_STREQ(formOf({.directColour = true}), "Pc");
    EXPECT_STREQ(formOf({.colours = 7}), "None");
    EXPECT_STREQ(formOf({.colours = 8}), "Terminal");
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
