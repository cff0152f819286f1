// The program's options: none starts the viewer; the others print what
// they ask for and end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "codec/colour_form.h"

namespace clc {

enum class ProgramAction {
    View,     // no options: the viewer (or the plain listing where no screen can be drawn)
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
};

// Reads the arguments with getopt_long. A refused argument wins over every
// option, then help, then the version, then the listing.
CommandLine parseCommandLine(int argc, char* argv[]);

// The colour form of a name the user gives: terminal, pc or none.
std::optional<ColourForm> colourFormNamed(std::string_view name);
// The names, for a message that names them all.
inline constexpr std::string_view colourFormNames = "terminal, pc or none";

// The exit status after a refused argument.
inline constexpr int usageErrorStatus = 2;

// The text of --help and of --version, each ending in a line end.
std::string_view usageText();
std::string versionText();

}  // namespace clc
