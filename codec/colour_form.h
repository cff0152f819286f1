// The ways the screens' colours can reach a terminal.
#pragma once

#include <cstdint>

namespace clc {

enum class ColourForm : std::uint8_t {
    Terminal,  // the terminal's own 16 colours (SGR 30..37, 90..97, 40), in its theme
    Pc,        // the PC text palette's own values in 24-bit colour (SGR 38;2 and 48;2)
    None,      // no colour: the terminal's own colours, the bright ones in bold
};

}  // namespace clc
