#include "codec/cursor_style.h"

#include "codec/escape_sequences.h"

namespace clc {

namespace {

// rxvt and its kin: no DECRQSS, and DECSCUSR 0 is a blinking block.
constexpr std::string_view rxvtFamily = "rxvt";

// DECSCUSR's styles run from 0 to 6.
constexpr int lastStyle = 6;
constexpr int steadyBlock = 2;

}  // namespace

void chooseCursorStyle(TerminalProfile& profile, std::string_view term, EmulatorSigns signs) {
    const bool rxvt = term.starts_with(rxvtFamily);
    profile.asksCursorStyle = profile.dialect == TerminalDialect::Xterm && !rxvt;
    profile.startingCursorStyle = rxvt || signs.xterm || signs.mlterm ? steadyBlock : 0;
}

std::string cursorStyleGiveBack(const TerminalProfile& profile, std::optional<int> found) {
    if (profile.dialect == TerminalDialect::LinuxConsole) {
        return std::string(escape::linuxConsoleShapes.terminalOwn);
    }
    if (found && *found >= 0 && *found <= lastStyle) return escape::cursorStyle(*found);
    return escape::cursorStyle(profile.startingCursorStyle);
}

}  // namespace clc
