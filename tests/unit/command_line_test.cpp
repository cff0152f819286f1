/*
 * Argument lists written as a shell would pass them go through parse(), which builds an argv and
 * calls parseCommandLine, and the action, complaint, colour form or words that come back are
 * compared with a table's row. Further tests check the option and colour names offered for
 * completion against the parser itself, and hold the version and usage texts to their content and
 * layout. Since getopt keeps its state between calls, every row also depends on the parser
 * starting afresh each time.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program_version.h"

namespace clc {
namespace {

// getopt_long wants writable arguments, as main() has them.
CommandLine parse(std::initializer_list<std::string_view> arguments) {
    // The leading "clc" fills argv[0], which getopt_long skips as the program's name.
    std::vector<std::string> storage{"clc"};
    for (const auto argument : arguments) storage.emplace_back(argument);
    // Pointers are taken only once storage has stopped growing: a reallocation would move the
    // strings, and short ones keep their characters inside the object, so earlier pointers would
    // dangle.
    std::vector<char*> argv;
    for (auto& argument : storage) argv.push_back(argument.data());
    // The null entry closes argv as in main() but is not counted: for {"-l"} argc is 2 and argv
    // holds "clc", "-l" and null.
    argv.push_back(nullptr);
    // The argument strings die when this returns, so the tests that read the complaint and words
    // afterwards need the result to own its text.
    return parseCommandLine(static_cast<int>(storage.size()), argv.data());
}

// Gives gtest a readable name to print when two actions differ. A new action needs its own case
// here, because two actions without one would both read "?" and compare equal.
const char* nameOf(ProgramAction action) {
    switch (action) {
        case ProgramAction::View:
            return "View";
        case ProgramAction::LookUp:
            return "LookUp";
        case ProgramAction::List:
            return "List";
        case ProgramAction::Help:
            return "Help";
        case ProgramAction::Version:
            return "Version";
        case ProgramAction::Refuse:
            return "Refuse";
    }
    return "?";
}

// The list's backing array lives as long as the cases array it is brace-initialised in; a row
// copied somewhere longer-lived would be left with a dangling list.
struct Accepted {
    std::initializer_list<std::string_view> arguments;
    ProgramAction action;
};

// Each row must also come back with an empty complaint, so a right action that carries a refusal's
// text still fails.
TEST(CommandLine, OptionsChooseTheirAction) {
    const Accepted cases[] = {
        {{}, ProgramAction::View},
        {{"--"}, ProgramAction::View},
        {{"-l"}, ProgramAction::List},
        {{"--list"}, ProgramAction::List},
        {{"-h"}, ProgramAction::Help},
        {{"--help"}, ProgramAction::Help},
        {{"-V"}, ProgramAction::Version},
        {{"--version"}, ProgramAction::Version},
        // getopt_long's unambiguous abbreviations.
        {{"--vers"}, ProgramAction::Version},
        {{"--l"}, ProgramAction::List},
        // Several at once: help, then the version, then the listing.
        {{"-l", "-V"}, ProgramAction::Version},
        {{"-lh"}, ProgramAction::Help},
        {{"--list", "--version", "--help"}, ProgramAction::Help},
        {{"-l", "-l"}, ProgramAction::List},
    };
    for (const auto& c : cases) {
        // Rebuilds the line as typed for the failure message: {"-l", "-V"} shows as "clc -l -V".
        std::string shown;
        for (const auto argument : c.arguments) shown += " " + std::string(argument);
        const CommandLine line = parse(c.arguments);
        EXPECT_STREQ(nameOf(line.action), nameOf(c.action)) << "clc" << shown;
        EXPECT_EQ(line.complaint, "") << "clc" << shown;
    }
}

struct Refused {
    std::initializer_list<std::string_view> arguments;
    std::string_view complaint;
};

// The whole message is compared, so a change of wording touches every row of its kind. A refused
// option is named ahead of an empty word even when the word comes first, as {"", "--bogus"} shows,
// while an empty word still outranks an accepted --help. Both spellings of the colour option are
// reported as --colours, and its values are case-sensitive.
TEST(CommandLine, AnythingElseIsRefusedByNameWithAPointerToHelp) {
    const Refused cases[] = {
        {{"--foo"}, "clc: unknown option '--foo'; see 'clc --help'"},
        {{"-x"}, "clc: unknown option '-x'; see 'clc --help'"},
        // An empty word, wherever it stands; the first refusal is named.
        {{""}, "clc: empty word ''; see 'clc --help'"},
        {{"acid", "", "ccc"}, "clc: empty word ''; see 'clc --help'"},
        {{"--", ""}, "clc: empty word ''; see 'clc --help'"},
        {{"--help", ""}, "clc: empty word ''; see 'clc --help'"},
        {{"-x", ""}, "clc: unknown option '-x'; see 'clc --help'"},
        {{"", "--bogus"}, "clc: unknown option '--bogus'; see 'clc --help'"},
        // The bad letter of a cluster, wherever it stands in it.
        {{"-lx"}, "clc: unknown option '-x'; see 'clc --help'"},
        {{"-xl"}, "clc: unknown option '-x'; see 'clc --help'"},
        {{"--list", "-Vq"}, "clc: unknown option '-q'; see 'clc --help'"},
        {{"--help=1"}, "clc: option takes no value '--help=1'; see 'clc --help'"},
        {{"--list=all"}, "clc: option takes no value '--list=all'; see 'clc --help'"},
        {{"--colours=red"}, "clc: --colours is terminal, pc or none, not 'red'; see 'clc --help'"},
        {{"--colors="}, "clc: --colours is terminal, pc or none, not ''; see 'clc --help'"},
        {{"--colours=PC"}, "clc: --colours is terminal, pc or none, not 'PC'; see 'clc --help'"},
        {{"-l", "--colours"}, "clc: missing value for '--colours'; see 'clc --help'"},
        // A refusal wins over the options around it, and the first one is named.
        {{"--help", "--bogus"}, "clc: unknown option '--bogus'; see 'clc --help'"},
        {{"--bogus", "-y"}, "clc: unknown option '--bogus'; see 'clc --help'"},
        {{"--bogus", "acid"}, "clc: unknown option '--bogus'; see 'clc --help'"},
        {{"--colours=red", "acid"},
         "clc: --colours is terminal, pc or none, not 'red'; see 'clc --help'"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto argument : c.arguments) shown += " " + std::string(argument);
        const CommandLine line = parse(c.arguments);
        EXPECT_STREQ(nameOf(line.action), "Refuse") << "clc" << shown;
        EXPECT_EQ(line.complaint, c.complaint) << "clc" << shown;
    }
}

// An empty optional means that no form was asked for, which is distinct from asking for
// ColourForm::None.
struct ColoursAsked {
    std::initializer_list<std::string_view> arguments;
    std::optional<ColourForm> colours;
};

// Asking for colours leaves the action at View, which also proves that the separate value in
// {"--colours", "none"} is consumed and not taken as a word to look up. "--col" shortens both
// spellings; getopt_long accepts such an abbreviation only when the options it fits agree in
// argument, flag and value.
TEST(CommandLine, ColoursAreAskedForByName) {
    const ColoursAsked cases[] = {
        {{}, std::nullopt},
        {{"--colours=terminal"}, ColourForm::Terminal},
        {{"--colours=pc"}, ColourForm::Pc},
        {{"--colours=none"}, ColourForm::None},
        // The spelling many users type, a separate value, an abbreviation.
        {{"--colors=pc"}, ColourForm::Pc},
        {{"--colours", "none"}, ColourForm::None},
        {{"--col=terminal"}, ColourForm::Terminal},
        // The last one given counts.
        {{"--colours=pc", "--colors=none"}, ColourForm::None},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto argument : c.arguments) shown += " " + std::string(argument);
        const CommandLine line = parse(c.arguments);
        EXPECT_EQ(line.action, ProgramAction::View) << "clc" << shown << ": " << line.complaint;
        EXPECT_EQ(line.colours, c.colours) << "clc" << shown;
    }
    EXPECT_EQ(colourFormNamed("pc"), ColourForm::Pc);
    EXPECT_EQ(colourFormNamed(""), std::nullopt);
}

struct Words {
    std::initializer_list<std::string_view> arguments;
    ProgramAction action;
    std::vector<std::string> words;
};

// Together with the earlier tables this fixes the full precedence: Refuse, Help, Version, LookUp,
// List, View. Words are handed back only for a look-up, repeats included, and an argument with a
// space in it stays one word.
TEST(CommandLine, EveryOtherArgumentIsAWordToLookUp) {
    const Words cases[] = {
        {{"acid"}, ProgramAction::LookUp, {"acid"}},
        {{"acid", "ccc", "acid"}, ProgramAction::LookUp, {"acid", "ccc", "acid"}},
        // Options stand anywhere among the words, which keep their order.
        {{"acid", "--colours=pc", "ccc"}, ProgramAction::LookUp, {"acid", "ccc"}},
        // After "--", words that look like options are words.
        {{"--", "-tec"}, ProgramAction::LookUp, {"-tec"}},
        {{"--", "-l", "--help"}, ProgramAction::LookUp, {"-l", "--help"}},
        {{"acid", "--", "-x"}, ProgramAction::LookUp, {"acid", "-x"}},
        {{"-"}, ProgramAction::LookUp, {"-"}},
        {{"two words"}, ProgramAction::LookUp, {"two words"}},
        // The words' lines are the listing's own: --list adds nothing.
        {{"-l", "acid"}, ProgramAction::LookUp, {"acid"}},
        // Help and the version still print and end.
        {{"acid", "--help"}, ProgramAction::Help, {}},
        {{"-V", "acid"}, ProgramAction::Version, {}},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto argument : c.arguments) shown += " " + std::string(argument);
        const CommandLine line = parse(c.arguments);
        EXPECT_STREQ(nameOf(line.action), nameOf(c.action))
            << "clc" << shown << ": " << line.complaint;
        EXPECT_EQ(line.words, c.words) << "clc" << shown;
    }
}

// The order is compared too, not just the set of words.
TEST(CommandLine, TheShellCompletesEveryOptionAndColourForm) {
    const std::vector<std::string> options = {"--colours=", "--colors=", "--list", "--help",
                                              "--version",  "-l",        "-h",     "-V"};
    EXPECT_EQ(optionWords(), options);
    // Each one is an option the parser takes.
    for (const std::string& word : optionWords()) {
        // A trailing '=' marks an option that needs a value; on its own it would be refused for an
        // empty one, so "--colours=" is tried as "--colours=pc".
        const std::string argument = word.ends_with('=') ? word + "pc" : word;
        EXPECT_NE(parse({argument}).action, ProgramAction::Refuse) << argument;
    }
    const std::vector<std::string_view> forms = {"terminal", "pc", "none"};
    EXPECT_EQ(colourFormList(), forms);
}

TEST(CommandLine, ParsingTwiceGivesTheSameAnswer) {
    // getopt keeps its place between calls unless told to start afresh.
    EXPECT_EQ(parse({"-x"}).complaint, parse({"-x"}).complaint);
    EXPECT_EQ(parse({"-l"}).action, ProgramAction::List);
    // Had getopt kept its index of 2 from the call before, it would find nothing left to scan in
    // these two arguments and the answer would be View.
    EXPECT_EQ(parse({"-l"}).action, ProgramAction::List);
    EXPECT_EQ(parse({}).action, ProgramAction::View);
}

TEST(CommandLine, VersionIsTheNameAndTheBuildsVersion) {
    // The expected text is built from the build's own constant, so a new version number needs no
    // edit here.
    EXPECT_EQ(versionText(), "clc " + std::string(programVersion) + "\n");
}

TEST(CommandLine, UsageNamesEveryOptionKeyTerminalAndStatus) {
    const std::string_view usage = usageText();
    // The loop below measures a line only when it meets its newline, so an unterminated last line
    // would go unmeasured.
    ASSERT_TRUE(usage.ends_with('\n'));
    // The punctuation and spaces keep matches honest: "-l" alone would be found inside "--list",
    // and a bare "0" inside "80x25".
    for (const std::string_view needed : {"Usage: clc",  "--list",
                                          "--colours=",  "terminal",
                                          "CLC_COLOURS", "NO_COLOR",
                                          "--help",      "--version",
                                          "-l,",         "-h,",
                                          "-V,",         "F1",
                                          "F2",          "F3",
                                          "F4",          "Ctrl+C",
                                          "80x25",       "80x43",
                                          "plain text",  " 0 ",
                                          " 1 ",         " 2 ",
                                          "129",         "128 plus",
                                          "255",         "Illegal function call",
                                          "WORD...",     "acronym",
                                          "expansion",   "case"}) {
        EXPECT_NE(usage.find(needed), std::string_view::npos) << "missing: " << needed;
    }
    // It fits a terminal of 80 columns, and is plain 7-bit text.
    std::size_t lineStart = 0;
    for (std::size_t at = 0; at < usage.size(); ++at) {
        // Where char is signed, a byte such as 0xC3 would be negative and pass the comparison
        // without the cast.
        EXPECT_LT(static_cast<unsigned char>(usage[at]), 0x80) << "at " << at;
        if (usage[at] == '\n') {
            // The difference is the line's length without its newline: 79 characters pass and 80
            // fail, which leaves the last column free.
            EXPECT_LE(at - lineStart, 79u) << usage.substr(lineStart, at - lineStart);
            lineStart = at + 1;
        }
    }
}

}  // namespace
}  // namespace clc
