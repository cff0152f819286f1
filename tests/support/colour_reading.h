// How a terminal that took the program's bytes shows the PC palette's
// colours in each colour form, read back from its cells. The palette's
// values are written out here as the display defines them, apart from the
// program's own table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "codec/colour_form.h"
#include "tests/support/virtual_terminal.h"

namespace clc::testing {

inline constexpr std::array<std::uint32_t, 16> pcPaletteValues = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Whether the cell's glyph shows in palette colour `index` as `form` draws
// it: the terminal's own colour of that index; its exact value; or, without
// colour, the terminal's default colour, in bold for the light ones
// (9..15), as xterm's dialect says it.
inline bool showsForeground(const Cell& cell, int index, ColourForm form) {
    switch (form) {
        case ColourForm::Terminal:
            return cell.foreground == index && !cell.bold;
        case ColourForm::Pc:
            return cell.foregroundRgb == pcPaletteValues[static_cast<std::size_t>(index)] &&
                   !cell.bold;
        case ColourForm::None:
            break;
    }
    return cell.foreground == defaultColour && !cell.foregroundRgb && cell.bold == (index >= 9);
}

// Whether the cell shows the screen's black background as `form` draws it;
// without colour that is the terminal's own background.
inline bool showsBlackBackground(const Cell& cell, ColourForm form) {
    switch (form) {
        case ColourForm::Terminal:
            return cell.background == 0;
        case ColourForm::Pc:
            return cell.backgroundRgb == pcPaletteValues[0];
        case ColourForm::None:
            break;
    }
    return cell.background == defaultColour && !cell.backgroundRgb;
}

}  // namespace clc::testing
