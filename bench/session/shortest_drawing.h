// How few bytes could draw a screen: screens are read back through libvterm
// from recorded output, and the estimate counts what a careful encoder
// needs to bring a terminal from one screen to the next: every changed glyph
// once in UTF-8, an SGR only where the colour or the intensity changes along
// the way (each parameter at its own length, a 24-bit colour's too), the
// shortest cursor move (CUP, CUF, CUB, CHA, CR, CUU, CUD, or the cells in
// between written again) to each change, and blanks by the shortest of
// spaces, ECH and EL.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace clc::bench {

// A colour as libvterm reports it: an ANSI index 0..15, a 24-bit colour
// (rgbColour plus 0xRRGGBB), or -1 for the terminal's default.
inline constexpr int rgbColour = 1 << 24;

struct ScreenCell {
    std::uint32_t glyph = ' ';
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool blank() const { return glyph == ' ' || glyph == 0; }
};

struct Screen {
    int rows = 0;
    int columns = 0;
    std::vector<ScreenCell> cells;
    const ScreenCell& at(int row, int column) const {
        return cells[static_cast<std::size_t>((row - 1) * columns + (column - 1))];
    }
};

// The screens that each chunk of `chunks` leaves on an emulated terminal of
// rows x columns, fed one after the other.
std::vector<Screen> screensAfter(const std::vector<std::string_view>& chunks, int rows,
                                 int columns);

// The estimate for the first screen of a full-screen program: entering the
// alternate screen with the cursor hidden, then drawing `screen` on it.
std::size_t fewestBytesToShow(const Screen& screen);
// The estimate for turning `from` into `to` (the cursor's place unknown).
std::size_t fewestBytesToChange(const Screen& from, const Screen& to);

}  // namespace clc::bench
