// The cursor's style as the user had it: asked where the terminal can say
// it (DECRQSS), and given back at the end, as it was found or, where no
// answer came, as the terminal's family starts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "codec/terminal_profile.h"

namespace clc {

// What the environment tells of the emulator beyond TERM, which many of
// them set to "xterm": xterm itself sets XTERM_VERSION, mlterm MLTERM.
struct EmulatorSigns {
    bool xterm = false;
    bool mlterm = false;
};

// Sets in `profile` whether the terminal is asked its cursor style and the
// style given back where it gives no answer. Asked in xterm's dialect,
// except of rxvt's kin, which cannot answer; the Linux console has its own
// cursor sizes and no DECRQSS. Given back: DECSCUSR 0 (the terminal's own
// configured style, in VTE, konsole, alacritty, kitty, foot, tmux) where 0
// means that; a steady block (2) where 0 would make it blink and a steady
// block is what the terminal starts with (xterm, mlterm, rxvt-unicode,
// unless the user set cursorBlink).
void chooseCursorStyle(TerminalProfile& profile, std::string_view term, EmulatorSigns signs);

// The bytes that give the terminal back its cursor style: the one it said
// (`found`, DECSCUSR's parameter), else the one of its profile; the Linux
// console's own size.
std::string cursorStyleGiveBack(const TerminalProfile& profile, std::optional<int> found);

}  // namespace clc
