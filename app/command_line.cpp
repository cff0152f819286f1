/*
 * Turns the arguments into one CommandLine value, on which main acts, and holds the texts for help
 * and version. The parser reads all the options before it decides, gathering flags, a colour form
 * and at most one complaint, the first one found. Only then does it pick a single action, so the
 * order of the options does not matter to that choice. Nothing is printed here: complaints and
 * texts go back to the caller as strings.
 */
#include "app/command_line.h"

#include <getopt.h>

#include <array>
#include <utility>

#include "program_version.h"

namespace clc {

namespace {

constexpr std::string_view programName = "clc";

constexpr std::string_view usage =
    "Usage: clc [--colours=FORM] [-l | -h | -V]\n"
    "A full-screen viewer of the bulletin-board scene's acronyms: 237 groups and\n"
    "terms, listed page by page on an 80x25 colour text screen.\n"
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
    "Exit status: 0 on the ordinary ways out; 1 if the listing cannot be\n"
    "written; 2 for an unknown argument; 129 when the terminal hangs up or the\n"
    "input ends; 128 plus the number of a signal that ends the program; 255\n"
    "for a key instead of a larger window (\"Illegal function call\").\n";

// The value of getopt_long for the one option that has no short form.
constexpr int coloursOption = 256;

// getopt_long stops at the all-zero entry, so new options go above it. Both spellings of the
// colour option give the same value, and 256 lies beyond any single-byte option letter, so the two
// kinds cannot collide in the switch.
constexpr std::array<option, 6> longOptions = {{
    {"colours", required_argument, nullptr, coloursOption},
    {"colors", required_argument, nullptr, coloursOption},
    {"list", no_argument, nullptr, 'l'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
}};

// With "unexpected argument" and "foo" this gives: clc: unexpected argument 'foo'; see 'clc
// --help'. There is no line end; main adds it when printing.
std::string refusal(std::string_view what, std::string_view argument) {
    std::string line(programName);
    line += ": ";
    line += what;
    line += " '";
    line += argument;
    line += "'; see 'clc --help'";
    return line;
}

// A name added here also belongs in colourFormNames, which the messages quote to the user.
constexpr std::array<std::pair<std::string_view, ColourForm>, 3> colourForms = {{
    {"terminal", ColourForm::Terminal},
    {"pc", ColourForm::Pc},
    {"none", ColourForm::None},
}};

}  // namespace

// The match is exact and case-sensitive, so "PC" finds nothing. An empty name finds nothing
// either, which main relies on when CLC_COLOURS is unset.
std::optional<ColourForm> colourFormNamed(std::string_view name) {
    for (const auto& [formName, form] : colourForms) {
        if (name == formName) return form;
    }
    return std::nullopt;
}

CommandLine parseCommandLine(int argc, char* argv[]) {
    bool help = false;
    bool version = false;
    bool list = false;
    std::optional<ColourForm> colours;
    std::string complaint;
    // Our own complaints, not getopt's; and a fresh scan (GNU: optind 0).
    opterr = 0;
    optind = 0;
    for (;;) {
        // The leading ':' tells a missing value from an unknown option.
        const int found = getopt_long(argc, argv, ":lhV", longOptions.data(), nullptr);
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
            case coloursOption:
                // A repeated option overwrites the earlier form: --colours=pc --colours=none gives
                // none. A valid form after a bad one does not lift the complaint.
                colours = colourFormNamed(optarg);
                if (!colours && complaint.empty()) {
                    complaint =
                        refusal("--colours is " + std::string(colourFormNames) + ", not", optarg);
                }
                break;
            case ':':
                // getopt_long has already stepped past the option that lacks its value, so optind
                // - 1 finds it as the user typed it.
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
                        complaint = refusal("option takes no value", passed);
                    }
                }
                break;
        }
    }
    // GNU getopt_long by default moves operands behind the options, so optind now marks the first
    // one left over. It is reported only if no option was at fault.
    if (complaint.empty() && optind < argc) {
        complaint = refusal("unexpected argument", argv[optind]);
    }
    if (!complaint.empty()) return {ProgramAction::Refuse, complaint, {}};
    if (help) return {ProgramAction::Help, {}, {}};
    if (version) return {ProgramAction::Version, {}, {}};
    if (list) return {ProgramAction::List, {}, {}};
    // Only the viewer carries the colour form, though a bad one is refused even beside --list.
    // Left empty, it lets main turn to CLC_COLOURS.
    return {ProgramAction::View, {}, colours};
}

// The view is of a constant, so it stays valid for the whole run.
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
