// What this host's terminfo database says of a terminal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "codec/terminal_capabilities.h"
#include "codec/terminal_profile.h"

namespace clc {

// The capabilities of the terminal type `term` from this host's terminfo
// database; none if the database has no entry for it.
std::optional<TerminalCapabilities> terminfoCapabilities(const std::string& term);

// The choice for `term` with this host's terminfo database.
TerminalChoice chooseTerminal(std::string_view term, const ColourRequest& colours = {});

}  // namespace clc
