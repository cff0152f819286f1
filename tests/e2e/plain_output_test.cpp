// The program where no screen can be drawn, and its options: what a user
// gets under a pipe, in a file, on a terminal that cannot move its cursor,
// with no TERM, with -l, -h, -V or an argument it does not know, and with
// words to look up.
#include <gtest/gtest.h>
#include <signal.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "program_version.h"
#include "tests/e2e/listing_screens.h"
#include "tests/e2e/piped_run.h"
#include "tests/e2e/session_checks.h"
#include "tests/e2e/terminal_session.h"
#include "tests/support/entry_text.h"
#include "tests/support/lines_of.h"

namespace clc::e2e {
namespace {

// Written out here and not taken from the catalogue, so that an entry lost or added there fails
// the tests.
constexpr std::size_t entryCount = 237;

using testing::linesOf;

// A terminal turns each LF the program writes into CR LF.
std::string withoutCarriageReturns(std::string_view text) {
    std::string plain;
    for (const char c : text) {
        // Every CR goes, not just those before an LF. A CR of the program's own shows up in the
        // runs under a pipe instead, where nothing is stripped and 0x0D fails the byte check of
        // isThePlainListing.
        if (c != '\r') plain += c;
    }
    return plain;
}

// The whole listing: one LF-ended line per entry, each as its screen row
// reads, in display order, 7-bit.
::testing::AssertionResult isThePlainListing(std::string_view text) {
    // The checks go from the coarse to the exact, so that a failure names the byte, the count or
    // the line at fault and not merely that the texts differ.
    if (text.empty() || text.back() != '\n') {
        return ::testing::AssertionFailure() << "does not end with a line end";
    }
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto code = static_cast<unsigned char>(text[at]);
        // Leaves 0x20 to 0x7E and the LF. A tab, the ESC of a colour sequence or any byte of a
        // UTF-8 character is refused, with its value and position.
        if (code != '\n' && (code < 0x20 || code >= 0x7F)) {
            return ::testing::AssertionFailure() << "byte " << int{code} << " at " << at;
        }
    }
    const std::vector<std::string> lines = linesOf(text);
    // Has to come before the loop below, which indexes lines up to entryCount without a check of
    // its own.
    if (lines.size() != entryCount) {
        return ::testing::AssertionFailure() << lines.size() << " lines";
    }
    for (std::size_t index = 0; index < entryCount; ++index) {
        if (lines[index] != entryText(index)) {
            return ::testing::AssertionFailure()
                   << "line " << index + 1 << " reads \"" << lines[index] << "\", not \""
                   << entryText(index) << "\"";
        }
    }
    // The expected lines above are computed from the catalogue, so a slip in the catalogue would
    // change both sides alike. The committed text does not move with it and catches that.
    if (text != testing::goldenListing()) {
        return ::testing::AssertionFailure() << "differs from the committed listing";
    }
    return ::testing::AssertionSuccess();
}

PipedRunOptions piped(std::vector<std::string> arguments = {},
                      std::optional<std::string> term = "xterm-256color", bool readerGone = false) {
    // typeAhead is left at its default "x", the very key that leftTheKeyboardAlone looks for
    // afterwards.
    PipedRunOptions options;
    options.arguments = std::move(arguments);
    options.term = std::move(term);
    options.readerGone = readerGone;
    return options;
}

// A terminal of its own, its standard error apart.
SessionOptions onTerminal(std::vector<std::string> arguments,
                          std::optional<std::string> term = "xterm-256color",
                          std::string typeAhead = {}) {
    SessionOptions options;
    options.arguments = std::move(arguments);
    options.term = std::move(term);
    options.typeAhead = std::move(typeAhead);
    options.errorsApart = true;
    return options;
}

// Ran to its end at once, without reading a key or touching the keyboard.
::testing::AssertionResult leftTheKeyboardAlone(const PipedRun& run) {
    // Equality also catches a key added or doubled. It holds only for runs that kept the default
    // type-ahead of PipedRunOptions.
    if (run.unreadKeys != "x") {
        return ::testing::AssertionFailure()
               << "the key typed ahead was read (left: \"" << run.unreadKeys << "\")";
    }
    if (!run.settingsKept) return ::testing::AssertionFailure() << "the settings changed";
    return ::testing::AssertionSuccess();
}

TEST(PlainOutput, UnderAPipeTheCatalogueIsWrittenAsPlainTextAtOnce) {
    // Names that could show the viewer, one that could not and no TERM at all must give the same
    // result: under a pipe the terminal's kind plays no part, not even as a message on the
    // standard error.
    for (const auto& term : std::vector<std::optional<std::string>>{
             "xterm-256color", "linux", "screen", "dumb", std::nullopt}) {
        SCOPED_TRACE("TERM=" + term.value_or("(unset)"));
        const PipedRun run = runPiped(piped({}, term));
        EXPECT_EQ(run.status, ExitStatus::exitedWith(0));
        EXPECT_TRUE(isThePlainListing(run.output));
        // Nothing to explain: output into a pipe or a file is plain anyway.
        EXPECT_EQ(run.errors, "");
        EXPECT_TRUE(leftTheKeyboardAlone(run));
    }
}

TEST(PlainOutput, ListReadsAsTheViewersRowsReadOnTheScreen) {
    const PipedRun run = runPiped(piped());
    const std::vector<std::string> lines = linesOf(run.output);
    ASSERT_EQ(lines.size(), entryCount);

    TerminalSession session;
    for (int number = 1; number <= pageCount; ++number) {
        SCOPED_TRACE("page " + std::to_string(number));
        ASSERT_TRUE(showsPage(session, number));
        const Page page = listingPage(number);
        for (int row = 0; row < page.count; ++row) {
            // Entries start on row 5 and lines count from 0, so on a page whose first entry is
            // number 16, row 5 is held against lines[16] and row 6 against lines[17].
            EXPECT_EQ(session.rowText(5 + row), lines[page.first + static_cast<std::size_t>(row)])
                << "row " << 5 + row;
        }
        // No key after the last page: it would leave the listing for the closing screen, and there
        // is no further page to compare.
        if (number < pageCount) {
            ASSERT_TRUE(press(session, keys::space));
        }
    }
}

TEST(PlainOutput, AReaderThatWentAwayEndsItQuietly) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"--list"}}) {
        SCOPED_TRACE(arguments.empty() ? "no arguments" : arguments.front());
        const PipedRun run = runPiped(piped(arguments, "xterm-256color", true));
        // An exit with 128 + 13 = 141, the number a shell would report for a death by SIGPIPE, but
        // reached by the program ending itself; being killed by the signal would not compare
        // equal.
        EXPECT_EQ(run.status, ExitStatus::exitedWith(128 + SIGPIPE));
        EXPECT_EQ(run.errors, "");
        EXPECT_TRUE(leftTheKeyboardAlone(run));
    }
}

TEST(PlainOutput, ListOptionWritesTheListingOnAnyOutput) {
    for (const std::string_view option : {"-l", "--list"}) {
        SCOPED_TRACE(std::string(option));
        const PipedRun run = runPiped(piped({std::string(option)}));
        EXPECT_EQ(run.status, ExitStatus::exitedWith(0));
        EXPECT_TRUE(isThePlainListing(run.output));
        EXPECT_TRUE(leftTheKeyboardAlone(run));

        // On a terminal that could show the viewer, too.
        TerminalSession session(onTerminal({std::string(option)}));
        EXPECT_EQ(session.waitExit(), ExitStatus::exitedWith(0));
        EXPECT_TRUE(isThePlainListing(withoutCarriageReturns(session.output())));
        EXPECT_EQ(session.errors(), "");
        // The listing ends with a line end, so on the 25 rows the cursor rests on the empty row 25
        // and the last entry stands on row 24.
        EXPECT_EQ(session.rowText(24), "Z-TEC  - Zero Technology");
        EXPECT_TRUE(sameSettings(session.settingsBefore(), session.settingsNow()));
    }
}

// Whatever colours are asked for, the listing is the same plain text.
TEST(PlainOutput, ColoursNeverReachTheListing) {
    // The first case has no list option and is plain only because of the pipe; the other two put
    // the colour option before and after the list option, in both spellings.
    const std::vector<std::vector<std::string>> cases = {
        {"--colours=pc"}, {"--colors=none", "--list"}, {"-l", "--colours=terminal"}};
    for (const std::vector<std::string>& arguments : cases) {
        SCOPED_TRACE(arguments.front());
        const PipedRun run = runPiped(piped(arguments));
        EXPECT_EQ(run.status, ExitStatus::exitedWith(0));
        EXPECT_TRUE(isThePlainListing(run.output));
    }
    SessionOptions options = onTerminal({"--list", "--colours=pc"});
    // On a terminal, where colours could be shown, the environment asks for them as well, and its
    // CLC_COLOURS contradicts the option. None of it may alter the text or bring a message.
    options.environment = {"COLORTERM=truecolor", "CLC_COLOURS=none"};
    TerminalSession session(options);
    EXPECT_EQ(session.waitExit(), ExitStatus::exitedWith(0));
    EXPECT_TRUE(isThePlainListing(withoutCarriageReturns(session.output())));
    EXPECT_EQ(session.errors(), "");
}

// One terminal that gets the listing in place of the viewer. A term of nullopt leaves TERM out,
// while "" sets it empty; both must give the same reason. The text in why is what follows "clc:
// plain listing: " on the standard error.
struct NoScreen {
    const char* name;
    std::optional<std::string> term;
    std::string_view why;
};

TEST(PlainOutput, ATerminalThatCannotShowTheViewerGetsTheListingAndWhy) {
    const NoScreen cases[] = {
        {"dumb", "dumb", "the terminal 'dumb' cannot move its cursor"},
        {"unset", std::nullopt, "TERM is not set"},
        {"empty", "", "TERM is not set"},
        {"unknown", "unknown", "TERM is 'unknown'"},
        {"hard copy", "tty33", "the terminal 'tty33' prints on paper"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalSession session(onTerminal({}, c.term));
        EXPECT_EQ(session.waitExit(), ExitStatus::exitedWith(0));
        EXPECT_TRUE(isThePlainListing(withoutCarriageReturns(session.output())));
        // Compared whole, so the reason must be the only thing on the standard error, on one line.
        // That needs errorsApart from onTerminal, or the message would be mixed into the listing
        // checked above.
        EXPECT_EQ(session.errors(), "clc: plain listing: " + std::string(c.why) + "\n");
        // The screen as the user sees it: the end of the listing, scrolled.
        EXPECT_EQ(session.rowText(23), "WX     - Warez eXpress");
        EXPECT_EQ(session.rowText(24), "Z-TEC  - Zero Technology");
        EXPECT_FALSE(session.altScreen());
        EXPECT_TRUE(session.cursorVisible());
        EXPECT_TRUE(sameSettings(session.settingsBefore(), session.settingsNow()));
    }
}

// Names that no terminfo database has, one of them of xterm's kin.
TEST(PlainOutput, ATerminalTheDatabaseDoesNotKnowGetsTheViewer) {
    for (const std::string_view term : {"xterm-clc-no-such-variant", "clc-no-such-terminal"}) {
        SCOPED_TRACE("TERM=" + std::string(term));
        TerminalSession session(onTerminal({}, std::string(term)));
        ASSERT_TRUE(showsPage(session, 1));
        EXPECT_TRUE(session.altScreen());
        EXPECT_FALSE(session.cursorVisible());
        ASSERT_TRUE(press(session, keys::f2));
        ASSERT_TRUE(session.waitForTextAnywhere("Thank you for using CLC!"));
        EXPECT_EQ(pressUntilExit(session, keys::space), ExitStatus::exitedWith(0));
        EXPECT_TRUE(terminalGivenBack(session));
        EXPECT_EQ(session.errors(), "");
    }
}

TEST(PlainOutput, InputFromAPipeWithATerminalForOutputStillGetsTheViewer) {
    // The input is read as the keys: "x" typed ahead ends the program once
    // the first page is drawn.
    SessionOptions options = onTerminal({});
    options.pipedInput = "x";
    TerminalSession session(options);
    EXPECT_EQ(session.waitExit(), ExitStatus::exitedWith(0));
    // Asks what was shown during the run, since by now the program has ended and given the
    // terminal back. The bare frame is enough, as the waiting key ends the program before any
    // entry is needed.
    EXPECT_TRUE(session.wasShown([](const testing::VirtualTerminal& screen) {
        return static_cast<bool>(framePage(0, 0).shownBy(screen));
    }));
    EXPECT_TRUE(terminalGivenBack(session));
    EXPECT_EQ(session.errors(), "");
}

TEST(ProgramOptions, HelpAndVersionPrintAndEnd) {
    const struct {
        std::string_view option;
        std::string_view begins;
    } cases[] = {
        {"-h", "Usage: clc"},
        {"--help", "Usage: clc"},
        {"-V", "clc "},
        {"--version", "clc "},
    };
    // Built from the same programVersion header that the test is compiled with, so a new version
    // number needs no change here.
    const std::string version = "clc " + std::string(programVersion) + "\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option));
        const PipedRun run = runPiped(piped({std::string(c.option)}));
        EXPECT_EQ(run.status, ExitStatus::exitedWith(0));
        EXPECT_TRUE(run.output.starts_with(c.begins)) << run.output;
        // The beginning "clc " marks the two version cases, which must match to the last byte. The
        // help text is held only to its first words and can be reworded freely.
        if (c.begins == "clc ") {
            EXPECT_EQ(run.output, version);
        }
        EXPECT_EQ(run.errors, "");
        EXPECT_TRUE(leftTheKeyboardAlone(run));
    }
}

TEST(ProgramOptions, UnknownArgumentsAreNamedOnOneLineWithStatusTwo) {
    const struct {
        std::vector<std::string> arguments;
        std::string_view named;
    } cases[] = {
        {{"--foo"}, "'--foo'"},         {{"-x"}, "'-x'"},
        {{"acid", "--foo"}, "'--foo'"}, {{"--version=2"}, "'--version=2'"},
        {{""}, "empty word ''"},        {{"acid", "", "ccc"}, "empty word ''"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const PipedRun run = runPiped(piped(c.arguments));
        EXPECT_EQ(run.status, ExitStatus::exitedWith(2));
        EXPECT_EQ(run.output, "");
        EXPECT_NE(run.errors.find(c.named), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("clc --help"), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
        EXPECT_TRUE(leftTheKeyboardAlone(run));
    }
    // On a terminal, too, without touching it.
    TerminalSession session(onTerminal({"--foo"}));
    EXPECT_EQ(session.waitExit(), ExitStatus::exitedWith(2));
    EXPECT_EQ(session.output(), "");
    EXPECT_TRUE(sameSettings(session.settingsBefore(), session.settingsNow()));
}

// The committed listing's lines at these indices (its line numbers less
// one), each ending in a line end.
std::string goldenLines(std::initializer_list<std::size_t> indices) {
    std::string text;
    for (const std::size_t index : indices) text += entryText(index) + "\n";
    return text;
}

struct LookedUp {
    std::vector<std::string> arguments;
    std::string lines;
    int status;
    std::string errors;
};

TEST(AcronymLookUp, WordsWriteTheirEntriesAsLinesOfTheListing) {
    const LookedUp cases[] = {
        // An acronym in another case than the catalogue's.
        {{"acid"}, goldenLines({3}), 0, ""},
        {{"SYSOP"}, goldenLines({183}), 0, ""},
        // One that several entries share, each in the catalogue's order.
        {{"ccc"}, goldenLines({26, 27}), 0, ""},
        // An acronym is looked for inside no other entry: ACiD and RANCiD
        // hold "ANSI" in their expansions.
        {{"ansi"}, goldenLines({10}), 0, ""},
        // A word that no acronym is: the entries that hold it.
        {{"standards"}, goldenLines({10}), 0, ""},
        {{"Chaos"}, goldenLines({26, 27, 36, 45}), 0, ""},  // CCC CCC COPS DLC
        // Found nowhere.
        {{"zzz"}, "", 1, "clc: no entry for 'zzz'\n"},
        // Several words, each in turn; an entry named twice is written twice;
        // each word found nowhere is named.
        {{"ccc", "nowhere", "acid", "CCC", "zzz"},
         goldenLines({26, 27, 3, 26, 27}),
         1,
         "clc: no entry for 'nowhere'\nclc: no entry for 'zzz'\n"},
        // After "--", a word that looks like an option.
        {{"--", "-tec"}, goldenLines({236}), 0, ""},
        {{"--", "-l"}, "", 1, "clc: no entry for '-l'\n"},
        // The options around words: the words' lines alone.
        {{"-l", "acid", "--colours=pc"}, goldenLines({3}), 0, ""},
    };
    for (const auto& c : cases) {
        std::string shown = "clc";
        for (const std::string& argument : c.arguments) shown += " '" + argument + "'";
        SCOPED_TRACE(shown);
        const PipedRun run = runPiped(piped(c.arguments));
        EXPECT_EQ(run.status, ExitStatus::exitedWith(c.status));
        EXPECT_EQ(run.output, c.lines);
        EXPECT_EQ(run.errors, c.errors);
        EXPECT_TRUE(leftTheKeyboardAlone(run));
    }
}

TEST(AcronymLookUp, OnATerminalWordsStillOnlyWriteLines) {
    TerminalSession session(onTerminal({"ccc", "zzz"}));
    EXPECT_EQ(session.waitExit(), ExitStatus::exitedWith(1));
    EXPECT_EQ(withoutCarriageReturns(session.output()), goldenLines({26, 27}));
    EXPECT_EQ(session.errors(), "clc: no entry for 'zzz'\n");
    // No viewer: the user's own screen, the lines on it, the cursor shown,
    // the terminal's settings as they were.
    EXPECT_EQ(session.rowText(1), entryText(26));
    EXPECT_EQ(session.rowText(2), entryText(27));
    EXPECT_FALSE(session.altScreen());
    EXPECT_TRUE(session.cursorVisible());
    EXPECT_TRUE(sameSettings(session.settingsBefore(), session.settingsNow()));
}

}  // namespace
}  // namespace clc::e2e
