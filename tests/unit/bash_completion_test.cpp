// The bash completion the build wrote, run in bash as the shell runs it at
// a Tab: the words of the line so far in COMP_WORDS, the one completed in
// COMP_CWORD, and the candidates read back from COMPREPLY.
#include <gtest/gtest.h>
#include <unistd.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"
#include "tests/support/entry_text.h"
#include "tests/support/lines_of.h"

namespace clc {
namespace {

using testing::linesOf;

std::string shellQuoted(std::string_view word) {
    std::string text = "'";
    for (const char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

// What bash's stdout said, and whether it ended well.
struct BashRun {
    std::string output;
    bool succeeded = false;
};

BashRun runBash(const std::string& script) {
    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execlp("bash", "bash", "--norc", "--noprofile", "-c", script.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    BashRun run;
    run.output = testing::drain(out[0]);
    ::close(out[0]);
    const auto status = testing::waitForChild(child);
    run.succeeded = status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    return run;
}

// The candidates for the last of `words` (the one under the cursor), the
// words before it already typed after "clc", as bash splits them.
std::vector<std::string> candidates(std::initializer_list<std::string_view> words) {
    const std::vector<std::string> line(words.begin(), words.end());
    std::string script = "set -u\nsource " + shellQuoted(CLC_BASH_COMPLETION) + "\nCOMP_WORDS=(clc";
    for (const std::string& word : line) script += ' ' + shellQuoted(word);
    const std::string& current = line.back();
    const std::string previous = line.size() > 1 ? line[line.size() - 2] : "clc";
    script += ")\nCOMP_CWORD=" + std::to_string(line.size()) + '\n';
    // Called as complete -F calls it: the command, the word, the one before.
    script += "_clc clc " + shellQuoted(current) + ' ' + shellQuoted(previous) + '\n';
    script += "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
    const BashRun run = runBash(script);
    EXPECT_TRUE(run.succeeded) << script;
    std::vector<std::string> lines = linesOf(run.output);
    // printf writes one empty line for no candidates at all.
    if (lines == std::vector<std::string>{""}) lines.clear();
    return lines;
}

// Every acronym of the committed listing once, in its order.
std::vector<std::string> everyAcronym() {
    std::vector<std::string> acronyms;
    for (const std::string& line : linesOf(testing::goldenListing())) {
        const std::string acronym = line.substr(0, line.find(' '));
        bool seen = false;
        for (const std::string& earlier : acronyms) seen = seen || earlier == acronym;
        if (!seen) acronyms.push_back(acronym);
    }
    return acronyms;
}

TEST(BashCompletion, IsRegisteredForClc) {
    const BashRun run =
        runBash("source " + shellQuoted(CLC_BASH_COMPLETION) + "\ncomplete -p clc\n");
    EXPECT_TRUE(run.succeeded);
    EXPECT_EQ(run.output, "complete -F _clc clc\n");
}

TEST(BashCompletion, OffersEveryAcronymOfTheCatalogueOnce) {
    const std::vector<std::string> acronyms = everyAcronym();
    ASSERT_EQ(acronyms.size(), 232u);  // five acronyms name two entries
    EXPECT_EQ(candidates({""}), acronyms);
    // After a word, and after "--", words again.
    EXPECT_EQ(candidates({"acid", ""}), acronyms);
    EXPECT_EQ(candidates({"--", ""}), acronyms);
}

struct Completed {
    std::initializer_list<std::string_view> words;
    std::vector<std::string> candidates;
};

TEST(BashCompletion, CompletesAcronymsOptionsAndColourForms) {
    const Completed cases[] = {
        // An acronym as the catalogue spells it.
        {{"AC"}, {"ACE", "ACiD", "ACN"}},
        {{"G"}, {"GFR", "GNS", "G0D", "GOD", "GoD", "GP", "GPV", "GRiP", "GS"}},
        {{"P/"}, {"P/H/A"}},
        // In another case, as the look-up takes it, keeping what was typed.
        {{"ac"}, {"acE", "aciD", "acN"}},
        {{"god"}, {"god"}},
        {{"p/"}, {"p/H/A"}},
        {{"zzz"}, {}},
        // The options, until "--".
        {{"-"}, {"--colours=", "--colors=", "--list", "--help", "--version", "-l", "-h", "-V"}},
        {{"--co"}, {"--colours=", "--colors="}},
        {{"acid", "--l"}, {"--list"}},
        {{"--", "-"}, {}},
        {{"--", "--l"}, {}},
        // The colour form, as bash splits "--colours=" at the '=', as the next
        // word, and as one word where '=' splits no word.
        {{"--colours", "="}, {"terminal", "pc", "none"}},
        {{"--colours", "=", "p"}, {"pc"}},
        {{"--colors", "=", "t"}, {"terminal"}},
        {{"--colours", "n"}, {"none"}},
        {{"--colors=t"}, {"--colors=terminal"}},
        // Once the form is given, words again.
        {{"--colours=pc", "SysO"}, {"SysOp"}},
    };
    for (const auto& c : cases) {
        std::string shown = "clc";
        for (const std::string_view word : c.words) shown += " " + std::string(word);
        EXPECT_EQ(candidates(c.words), c.candidates) << shown << "<Tab>";
    }
}

}  // namespace
}  // namespace clc
