#include "terminal/terminal_profile.h"

namespace clc {

TerminalProfile profileForTerm(std::string_view term) {
    TerminalProfile profile;
    // The Linux console is "linux" and its variants ("linux-...").
    if (term == "linux" || term.starts_with("linux-")) {
        profile.dialect = TerminalDialect::LinuxConsole;
    }
    // GNU screen ("screen" and every name that starts with it, which tmux
    // uses too; spaces suit tmux as well) does not erase in the current
    // background.
    profile.eraseFillsBackground = !term.starts_with("screen");
    return profile;
}

}  // namespace clc
