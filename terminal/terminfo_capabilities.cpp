#include "terminal/terminfo_capabilities.h"

#include <algorithm>
#include <memory>
#include <string_view>

// Last: <term.h> defines a macro for every capability name (lines, columns,
// bell, ...), which would break any code included after it.
#include <curses.h>
#include <term.h>

namespace clc {

namespace {

// setupterm() makes the entry the current terminal; it is let go as soon as
// it has been read, so nothing of terminfo outlives the look-up.
struct EntryRelease {
    void operator()(TERMINAL* entry) const { del_curterm(entry); }
};
using LoadedEntry = std::unique_ptr<TERMINAL, EntryRelease>;

// A string capability; terminfo answers a null pointer for an absent one
// and (char*)-1 for a name that is no string capability.
std::string_view stringCapability(const char* name) {
    const char* value = tigetstr(name);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): terminfo's own marker value
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

bool flagCapability(const char* name) {
    return tigetflag(name) > 0;
}

// A number capability; terminfo answers -1 for an absent one and -2 for a
// name that is no number capability, both read as 0.
int numberCapability(const char* name) {
    return std::max(tigetnum(name), 0);
}

// An extended capability that entries give as a flag, a number or a string,
// as RGB is.
bool anyCapability(const char* name) {
    return flagCapability(name) || numberCapability(name) > 0 || !stringCapability(name).empty();
}

// CSI ? n c: the Linux console's cursor size (ESC [ ? digits c).
bool setsLinuxCursorSize(std::string_view sequence) {
    for (std::size_t at = sequence.find("\x1b[?"); at != std::string_view::npos;
         at = sequence.find("\x1b[?", at + 1)) {
        std::size_t end = at + 3;
        while (end < sequence.size() && sequence[end] >= '0' && sequence[end] <= '9') ++end;
        if (end > at + 3 && end < sequence.size() && sequence[end] == 'c') return true;
    }
    return false;
}

}  // namespace

std::optional<TerminalCapabilities> terminfoCapabilities(const std::string& term) {
    if (term.empty()) return std::nullopt;
    int status = 0;
    // No descriptor: the look-up neither reads nor asks the terminal. A
    // hard-copy entry is refused (ERR) but loaded all the same (status 1),
    // which is what tells it from a missing one (status 0); generic types
    // such as "unknown" are not loaded at all and read as missing.
    setupterm(term.c_str(), -1, &status);
    const LoadedEntry entry(cur_term);
    if (status != 1 || !entry) return std::nullopt;
    TerminalCapabilities capabilities;
    capabilities.addressesCursor = !stringCapability("cup").empty();
    capabilities.hardCopy = flagCapability("hc");
    capabilities.erasesInBackground = flagCapability("bce");
    capabilities.linuxCursorSizes = setsLinuxCursorSize(stringCapability("cnorm")) ||
                                    setsLinuxCursorSize(stringCapability("cvvis"));
    // Extended capabilities are found only by their names.
    capabilities.setsCursorColour =
        !stringCapability("Cs").empty() && !stringCapability("Cr").empty();
    capabilities.colours = numberCapability("colors");
    capabilities.directColour = anyCapability("RGB") || anyCapability("Tc");
    return capabilities;
}

TerminalChoice chooseTerminal(std::string_view term, const ColourRequest& colours) {
    return chooseTerminal(term, terminfoCapabilities(std::string(term)), colours);
}

}  // namespace clc
