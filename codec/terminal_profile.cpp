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

// rxvt and its kin (rxvt-unicode) take OSC 12 but neither give the colour
// back on OSC 112 nor say what it was when asked, so a colour set there
// would outlive the program; their entries name no Cs either.
constexpr std::string_view cursorColourKeptFamily = "rxvt";

// mlterm ignores OSC 12 in every form, and reads a bare OSC 112 as the
// start of a string that only the next terminator ends, dropping every byte
// in between: it is given no cursor colour (its own cursor, drawn in the
// colours of the cell under it, shows over the black cells anyway).
constexpr std::string_view cursorColourLostFamily = "mlterm";

// Fewer colours than the 8 of ANSI's SGR 30..37 are none the screens can use.
constexpr int fewestColours = 8;

ColourForm colourFormFor(const std::optional<TerminalCapabilities>& capabilities,
                         const ColourRequest& request) {
    if (request.asked) return *request.asked;
    if (!request.noColor.empty()) return ColourForm::None;
    if (capabilities && capabilities->colours < fewestColours) return ColourForm::None;
    const bool directColour = request.colorTerm == "truecolor" || request.colorTerm == "24bit" ||
                              (capabilities && capabilities->directColour);
    return directColour ? ColourForm::Pc : ColourForm::Terminal;
}

}  // namespace

TerminalChoice chooseTerminal(std::string_view term,
                              const std::optional<TerminalCapabilities>& capabilities,
                              const ColourRequest& colours) {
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
        // Few entries of xterm's kin name Cs (mlterm's does not), and all of
        // them take OSC 12; the Linux console would take it for a palette
        // change of its own.
        profile.setsCursorColour =
            capabilities->setsCursorColour || profile.dialect == TerminalDialect::Xterm;
    }
    if (term.starts_with(cursorColourKeptFamily) &&
        !(capabilities && capabilities->setsCursorColour)) {
        profile.setsCursorColour = false;
    }
    if (term.starts_with(cursorColourLostFamily) || !colours.mlterm.empty()) {
        profile.setsCursorColour = false;
    }
    profile.colours = colourFormFor(capabilities, colours);
    // The line editor's cursor keeps the terminal's own colour too.
    if (profile.colours == ColourForm::None) profile.setsCursorColour = false;
    return {profile, {}};
}

}  // namespace clc
