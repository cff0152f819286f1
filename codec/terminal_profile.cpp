#include "codec/terminal_profile.h"

#include <utility>

namespace clc {

namespace {

// Set where no one knows the terminal's type; it names no terminal, whether
// or not the database has its placeholder entry.
constexpr std::string_view unknownType = "unknown";

TerminalChoice noScreen(std::string why) {
    return {std::nullopt, std::move(why)};
}

}  // namespace

TerminalChoice chooseTerminal(std::string_view term,
                              const std::optional<TerminalCapabilities>& capabilities) {
    if (term.empty()) return noScreen("TERM is not set");
    if (term == unknownType) return noScreen("TERM is 'unknown'");
    TerminalProfile profile;
    if (capabilities) {
        std::string quoted = "'";
        quoted.append(term);
        quoted.push_back('\'');
        if (capabilities->hardCopy) {
            return noScreen("the terminal " + quoted + " prints on paper");
        }
        if (!capabilities->addressesCursor) {
            return noScreen("the terminal " + quoted + " cannot move its cursor");
        }
        if (capabilities->linuxCursorSizes) profile.dialect = TerminalDialect::LinuxConsole;
        profile.eraseFillsBackground = capabilities->erasesInBackground;
        // Few entries of xterm's kin name Cs (rxvt-unicode's and mlterm's
        // do not), and all of them take OSC 12; the Linux console would take
        // it for a palette change of its own.
        profile.setsCursorColour =
            capabilities->setsCursorColour || profile.dialect == TerminalDialect::Xterm;
    }
    return {profile, {}};
}

}  // namespace clc
