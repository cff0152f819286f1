// What the back end knows of the terminal it speaks to, decided once from
// the environment by the program's entry point and handed to the device, so
// that the back end itself reads no environment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "codec/colour_form.h"
#include "codec/glyph_encoding.h"
#include "codec/terminal_capabilities.h"

namespace clc {

// The two families of terminal that are told apart where they disagree: the
// cursor shape, and how the bright foreground colours are asked for.
enum class TerminalDialect : std::uint8_t {
    Xterm,         // xterm and its kin: DECSCUSR, SGR 90..97
    LinuxConsole,  // the Linux console: CSI ? n c, bold with SGR 30..37
};

struct TerminalProfile {
    TerminalDialect dialect = TerminalDialect::Xterm;
    // Whether the terminal fills what it erases with the current background.
    bool eraseFillsBackground = true;
    // The character set of the user's locale, which the terminal is taken
    // to speak, for the glyphs sent and the characters typed.
    GlyphEncoding encoding = GlyphEncoding::Utf8;
    // Whether the line editor's cursor is given the display's light grey
    // (OSC 12) and the terminal's own colour back (OSC 112).
    bool setsCursorColour = true;
    // Whether the terminal is asked at start-up how wide it draws the
    // glyphs of ambiguous width (only UTF-8 sends any).
    bool asksGlyphWidth = false;
    // Whether the terminal is asked at start-up its cursor style (DECRQSS),
    // to be given back as found (codec/cursor_style.h).
    bool asksCursorStyle = false;
    // The cursor style (DECSCUSR's parameter) given back where the terminal
    // did not say its own: 0, the terminal's own default, unless 0 means
    // something else there.
    int startingCursorStyle = 0;
    // How the colours are sent.
    ColourForm colours = ColourForm::Terminal;
};

// What the user and the environment say of colours, gathered by the
// program's entry point.
struct ColourRequest {
    // The form the user asked for by name (the option, or the program's
    // environment variable): taken as said, whatever the terminal claims.
    std::optional<ColourForm> asked;
    // NO_COLOR's value: set and not empty, it asks for no colour.
    std::string_view noColor;
    // COLORTERM's value: "truecolor" or "24bit" where the terminal takes
    // 24-bit colour.
    std::string_view colorTerm;
    // MLTERM's value: mlterm sets it (to its version), whose TERM may say
    // xterm; it takes no cursor colour.
    std::string_view mlterm;
};

// How the viewer speaks to a terminal, or why it cannot be drawn there.
struct TerminalChoice {
    std::optional<TerminalProfile> profile;
    // Without a profile: one line for the user saying why the plain listing
    // is written instead.
    std::string whyNoScreen;
};

// The choice for the terminal type `term` (empty when TERM is missing) with
// the capabilities that the terminfo database has for it, if it has any. A
// type the database does not know is taken for one of xterm's kin, which is
// what terminals too new for it speak. The colours are the ones asked for;
// else none where NO_COLOR says so or the terminal has fewer than 8; else
// the PC palette's own where the terminal takes 24-bit colour; else the
// terminal's 16.
TerminalChoice chooseTerminal(std::string_view term,
                              const std::optional<TerminalCapabilities>& capabilities,
                              const ColourRequest& colours = {});

}  // namespace clc
