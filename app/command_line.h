// The program's options and words: neither starts the viewer; words are
// looked up; the options print what they ask for and end.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/colour_form.h"

namespace clc {

enum class ProgramAction {
    View,     // no options: the viewer (or the plain listing where no screen can be drawn)
    LookUp,   // words: the entries they name, as lines of the plain listing
    List,     // -l, --list: the catalogue as plain text
    Help,     // -h, --help: the usage
    Version,  // -V, --version: the name and the build's version
    Refuse,   // anything else
};

struct CommandLine {
    ProgramAction action = ProgramAction::View;
    // For Refuse: the line for the standard error, naming what was refused.
    std::string complaint;
    // --colours=FORM (or --colors=FORM): the form the user asked for.
    std::optional<ColourForm> colours;
    // For LookUp: the words to look up, in their order.
    std::vector<std::string> words;
};

// Reads the arguments with getopt_long: the options wherever they stand,
// and every other argument, and every one after "--", a word. A refused
// argument (an unknown option, an empty word) wins over everything, then
// help, then the version, then the words, then the listing: the words'
// lines are the listing's own.
CommandLine parseCommandLine(int argc, char* argv[]);

// The options as a shell completes them: each long one ("--list", and
// "--colours=" for one that takes a value), then each short one ("-l").
std::vector<std::string> optionWords();

// The colour form of a name the user gives: terminal, pc or none.
std::optional<ColourForm> colourFormNamed(std::string_view name);
// The names, for a message that names them all.
inline constexpr std::string_view colourFormNames = "terminal, pc or none";
// The names one by one, in the order of colourFormNames.
std::vector<std::string_view> colourFormList();

// The exit status after a refused argument.
inline constexpr int usageErrorStatus = 2;

// The text of --help and of --version, each ending in a line end.
std::string_view usageText();
std::string versionText();

}  // namespace clc
