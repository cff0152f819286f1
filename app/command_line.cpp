/*
 * Turns argv into one CommandLine that says what the program is to do, and holds the tables of
 * options and colour forms behind it. parseCommandLine first lets getopt_long go through all
 * arguments, only noting flags and the first complaint, then collects the words, and decides on
 * the action last, so the order of the arguments does not change which action wins. optionWords
 * and colourFormList read the same tables for the shell completion, so an option added to the
 * tables reaches the completion too, while the usage text has to be edited by hand.
 */
#include "app/command_line.h"

#include <getopt.h>

#include <array>
#include <utility>

#include "program_version.h"

namespace clc {

namespace {

constexpr std::string_view programName = "clc";

// The exit statuses here are plain text: 1 and 2 have to be kept in step with nothingFoundStatus,
// writeFailedStatus and usageErrorStatus by hand.
constexpr std::string_view usage =
    "Usage: clc [--colours=FORM] [-l | -h | -V]\n"
    "       clc [--] WORD...\n"
    "A full-screen viewer of the bulletin-board scene's acronyms: 237 groups and\n"
    "terms, listed page by page on an 80x25 colour text screen.\n"
    "\n"
    "With words, it looks them up instead: for each word in turn, it writes the\n"
    "entries whose acronym is the word, case not mattering, or where there is\n"
    "none, the entries whose acronym or expansion holds it, as lines of the\n"
    "plain listing. Words after -- may begin with a '-'.\n"
    "\n"
    "Options:\n"
    "  --colours=FORM terminal, pc (24-bit) or none; also CLC_COLOURS, NO_COLOR\n"
    "  -l, --list     write the catalogue as plain text, one entry a line\n"
    "  -h, --help     show this help\n"
    "  -V, --version  show the version\n"
    "\n"
    "Keys:\n"
    "  F1             help screen\n"
    "  F2             closing screen; its next key ends the program\n"
    "  F3             pause until the next key\n"
    "  F4             jump to a letter's entries; Ctrl+C in its question ends\n"
    "                 the program\n"
    "  any other key  the next page (Ctrl+C too)\n"
    "\n"
    "The viewer needs a terminal window of 80x25 that can move its cursor, and\n"
    "80x43 for the closing screen. A smaller window is asked to grow; where it\n"
    "does not, clc shows the size it needs and waits until the window is made\n"
    "larger, then goes on. Where standard output is no terminal that can move\n"
    "its cursor, the catalogue is written as plain text instead.\n"
    "\n"
    "Exit status: 0 on the ordinary ways out and when every word was found; 1 if\n"
    "a word was not found or the output cannot be written; 2 for an unknown\n"
    "argument or an empty word; 129 when the terminal hangs up or the input\n"
    "ends; 128 plus the number of a signal that ends the program; 255 for a key\n"
    "instead of a larger window (\"Illegal function call\").\n";

// The value of getopt_long for the one option that has no short form.
constexpr int coloursOption = 256;

// The short options; the leading ':' tells a missing value from an unknown
// option.
constexpr std::string_view shortOptions = ":lhV";

// The entry of nulls ends the table, for getopt_long and for optionWords alike. Both spellings of
// the colour option share one value, so one case handles them.
constexpr std::array<option, 6> longOptions = {{
    {"colours", required_argument, nullptr, coloursOption},
    {"colors", required_argument, nullptr, coloursOption},
    {"list", no_argument, nullptr, 'l'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
}};

// Gives the line without a line end, which main adds. An empty argument still shows as a pair of
// quotes: "clc: empty word ''; see 'clc --help'".
std::string refusal(std::string_view what, std::string_view argument) {
    std::string line(programName);
    line += ": ";
    line += what;
    line += " '";
    line += argument;
    line += "'; see 'clc --help'";
    return line;
}

// The order here is the order colourFormList gives and the completion offers. colourFormNames in
// the header spells the same names out and has to be changed along with this table.
constexpr std::array<std::pair<std::string_view, ColourForm>, 3> colourForms = {{
    {"terminal", ColourForm::Terminal},
    {"pc", ColourForm::Pc},
    {"none", ColourForm::None},
}};

}  // namespace

std::optional<ColourForm> colourFormNamed(std::string_view name) {
    for (const auto& [formName, form] : colourForms) {
        // The match is exact, so "PC" or an empty name gives nullopt.
        if (name == formName) return form;
    }
    return std::nullopt;
}

CommandLine parseCommandLine(int argc, char* argv[]) {
    bool help = false;
    bool version = false;
    bool list = false;
    // Stays empty when the option is not given, which lets main turn to CLC_COLOURS instead.
    std::optional<ColourForm> colours;
    std::string complaint;
    // Our own complaints, not getopt's; and a fresh scan (GNU: optind 0).
    opterr = 0;
    optind = 0;
    for (;;) {
        // getopt_long needs C strings; data() will do because shortOptions views a whole literal,
        // with its terminating null. Long names may be shortened as far as they stay unambiguous,
        // so "--li" is taken as "--list".
        const int found = getopt_long(argc, argv, shortOptions.data(), longOptions.data(), nullptr);
        if (found == -1) break;
        switch (found) {
            case 'l':
                list = true;
                break;
            case 'h':
                help = true;
                break;
            case 'V':
                version = true;
                break;
            // This value lies above every character code, so it cannot be mistaken for a short
            // option's letter.
            case coloursOption:
                colours = colourFormNamed(optarg);
                // Only the first complaint is kept, here and below. Among valid forms the last one
                // given wins: "--colours=pc --colours=none" leaves None.
                if (!colours && complaint.empty()) {
                    complaint =
                        refusal("--colours is " + std::string(colourFormNames) + ", not", optarg);
                }
                break;
            case ':':
                // Only the colour option takes a value, so this is "--colours" as the last
                // argument; getopt has already stepped past it, hence the index before optind.
                if (complaint.empty()) complaint = refusal("missing value for", argv[optind - 1]);
                break;
            default:
                if (complaint.empty()) {
                    // An unknown long option (optopt 0) and a long one given
                    // an argument are the whole argument getopt just passed;
                    // a short one is its letter, wherever it stood in a cluster.
                    const std::string_view passed = argv[optind - 1];
                    const bool longOption =
                        optopt == 0 ||
                        (passed.starts_with("--") && passed.find('=') != std::string_view::npos);
                    if (!longOption) {
                        complaint =
                            refusal("unknown option", std::string("-") + static_cast<char>(optopt));
                    } else if (optopt == 0) {
                        complaint = refusal("unknown option", passed);
                    } else {
                        // Reached by "--list=x": the option is known, so getopt leaves its value
                        // 'l' in optopt rather than 0.
                        complaint = refusal("option takes no value", passed);
                    }
                }
                break;
        }
    }
    // What getopt_long passed over, it has moved behind the options, in
    // their order; "--" it has taken away.
    std::vector<std::string> words;
    for (int index = optind; index < argc; ++index) {
        const std::string_view word = argv[index];
        // An empty word is held by every expansion: it would only repeat the
        // listing, and comes from a shell variable that was meant to be set.
        if (word.empty() && complaint.empty()) complaint = refusal("empty word", word);
        words.emplace_back(word);
    }
    // The order of these returns is the order of precedence. "--help --colours=pink" is refused,
    // and "-l acid" looks the word up. A valid colour form is passed on only to the viewer, the
    // one action that uses it.
    if (!complaint.empty()) return {ProgramAction::Refuse, complaint, {}, {}};
    if (help) return {ProgramAction::Help, {}, {}, {}};
    if (version) return {ProgramAction::Version, {}, {}, {}};
    if (!words.empty()) return {ProgramAction::LookUp, {}, {}, std::move(words)};
    if (list) return {ProgramAction::List, {}, {}, {}};
    return {ProgramAction::View, {}, colours, {}};
}

std::vector<std::string> optionWords() {
    std::vector<std::string> found;
    for (const option& longOption : longOptions) {
        if (longOption.name == nullptr) break;
        std::string word = "--";
        word += longOption.name;
        // The trailing '=' is also a signal to the completion script, which adds no blank after a
        // word that ends in it.
        if (longOption.has_arg == required_argument) word += '=';
        found.push_back(word);
    }
    for (const char letter : shortOptions) {
        // The ':' is a setting for getopt, not an option; what remains is -l, -h and -V.
        if (letter != ':') found.push_back(std::string("-") + letter);
    }
    return found;
}

std::vector<std::string_view> colourFormList() {
    std::vector<std::string_view> names;
    names.reserve(colourForms.size());
    // The views point into string literals, so they stay valid after the return.
    for (const auto& [name, form] : colourForms) names.push_back(name);
    return names;
}

std::string_view usageText() {
    return usage;
}

std::string versionText() {
    std::string text(programName);
    text += ' ';
    text += programVersion;
    text += '\n';
    return text;
}

}  // namespace clc
