// The program run with its standard output into a pipe, as `clc | less`
// or `clc > file` run it: the keyboard is still a terminal of its own, so a
// test can tell whether the program touched it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/terminal_session.h"

namespace clc::e2e {

struct PipedRunOptions {
    std::vector<std::string> arguments;
    std::optional<std::string> term = "xterm-256color";
    // Typed on the keyboard before the program starts.
    std::string typeAhead = "x";
    // The pipe's reader has gone before the program writes (`clc | true`).
    bool readerGone = false;
};

struct PipedRun {
    ExitStatus status;
    std::string output;  // the standard output, as written
    std::string errors;  // the standard error
    // What of the type-ahead was still there to be read afterwards.
    std::string unreadKeys;
    // The keyboard's terminal settings were the same afterwards.
    bool settingsKept = false;
};

// Runs the program to its end; a status of How::Running if it did not end
// within the default timeout (it was then killed).
PipedRun runPiped(const PipedRunOptions& options);

}  // namespace clc::e2e
