// What the terminfo database says of a terminal, as far as the back end
// needs it to decide how to speak to that terminal, or whether it can.
#pragma once

#include <optional>
#include <string>

namespace clc {

struct TerminalCapabilities {
    bool addressesCursor = true;     // cup: the cursor can be put on any cell
    bool hardCopy = false;           // hc: it prints on paper
    bool erasesInBackground = true;  // bce: erased cells take the current background
    // cnorm or cvvis sets the cursor's size with CSI ? n c, as only the
    // Linux console (and its variants) does.
    bool linuxCursorSizes = false;
};

// The capabilities of the terminal type `term` from this host's terminfo
// database; none if the database has no entry for it.
std::optional<TerminalCapabilities> terminfoCapabilities(const std::string& term);

}  // namespace clc
