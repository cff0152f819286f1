// The modes the program changes while its display is on the terminal, each
// with its undo in the same row, so that the bytes that leave the display
// are derived from the same table as those that enter it and no mode can be
// left behind.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "codec/escape_sequences.h"

namespace clc {

struct DisplayMode {
    std::string_view set;    // sent when the display is entered
    std::string_view reset;  // sent when it is left
};

inline constexpr std::array displayModes{
    // The user's own screen is kept apart and comes back at the end.
    DisplayMode{escape::alternateScreen.on, escape::alternateScreen.off},
    // A character in column 80 does not push the cursor onto the next row.
    DisplayMode{escape::autowrap.off, escape::autowrap.on},
    // Hidden until a screen asks for it; the renderer shows it from then on.
    DisplayMode{escape::cursorVisible.off, escape::cursorVisible.on},
};

// The states the renderer relies on and never changes, set again whenever
// the display is entered again (after a stop, or a continue that may have
// cost the terminal its picture): a program that ran meanwhile may have left
// the letters on the line-drawing set, every cell reversed, margins or
// insert mode. They go in front of the display's modes, so the alternate
// screen saves the cursor with them as they are, and leaving the display
// gives the user's screen these defaults back. The first entry meets the
// terminal as the user's shell keeps it and does without them.
inline constexpr std::array displayDefaults{
    escape::asciiInG0,
    escape::shiftIn,
    escape::reverseVideo.off,
    escape::originMode.off,
    escape::leftRightMargins.off,
    escape::insertMode.off,
    escape::wholeScreenScrolls,
};

// Every mode set, in the table's order.
std::string setDisplayModes();
// Every mode reset, in the reverse order: each is undone in the state it was
// set in (the cursor on the alternate screen, before the user's screen
// comes back).
std::string resetDisplayModes();
// Every default of displayDefaults, in its order.
std::string setDisplayDefaults();

}  // namespace clc
