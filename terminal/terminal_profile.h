// What the back end knows of the terminal it speaks to, decided once from
// the environment by the program's entry point and handed to the device, so
// that the back end itself reads no environment.
#pragma once

#include <string_view>

#include "terminal/screen_renderer.h"

namespace clc {

struct TerminalProfile {
    TerminalDialect dialect = TerminalDialect::Xterm;
    // Whether the terminal fills what it erases with the current background.
    bool eraseFillsBackground = true;
};

// The profile of a terminal whose TERM is `term`.
TerminalProfile profileForTerm(std::string_view term);

}  // namespace clc
