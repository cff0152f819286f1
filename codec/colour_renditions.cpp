#include "codec/colour_renditions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "codec/escape_sequences.h"

namespace clc {

namespace {

// The SGR foreground parameter of each palette index, as xterm takes it.
// The PC orders the colour bits blue, green, red; ANSI orders them red,
// green, blue. xterm's 8 colours (colors#8) still take 90..97.
constexpr std::array<int, 16> ansiForeground = {30, 34, 32, 36, 31, 35, 33, 37,
                                                90, 94, 92, 96, 91, 95, 93, 97};
constexpr int ansiForegroundToBackground = 40 - 30;
constexpr int ansiBrightToNormal = 90 - 30;

// The PC text palette's own values, as 0xRRGGBB: each gun at 0, AA or FF
// with the intensity bit adding 55, and brown's green halved to 55.
constexpr std::array<std::uint32_t, 16> pcPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Pens of the PC form: the palette index plus one, since 0 is the default.
int pcPen(int index) {
    return (index & 15) + 1;
}

// Bright colours, white, yellow and the light ones, are what a terminal
// without colour shows in bold; dark grey is dimmer than the normal text
// and stays normal.
constexpr int firstBoldColour = 9;

void appendRgb(int kind, int pen, std::string& out) {
    const std::uint32_t rgb = pcPalette[static_cast<std::size_t>(pen - 1)];
    escape::appendNumber(out, kind);
    out += escape::parameterSeparator;
    escape::appendNumber(out, escape::sgrRgbColour);
    for (const int shift : {16, 8, 0}) {
        out += escape::parameterSeparator;
        escape::appendNumber(out, static_cast<int>((rgb >> shift) & 0xFF));
    }
}

// One gun's share of the light, 0..1, from its 8-bit sRGB value.
double linearLight(std::uint32_t value) {
    const double share = static_cast<double>(value) / 255.0;
    return share <= 0.04045 ? share / 12.92 : std::pow((share + 0.055) / 1.055, 2.4);
}

// The relative luminance of each palette colour, worked out once: the
// renderer asks whenever the cursor comes to rest on a blank.
double relativeLuminance(int index) {
    static const std::array<double, 16> luminances = [] {
        std::array<double, 16> all{};
        for (std::size_t at = 0; at < all.size(); ++at) {
            const std::uint32_t rgb = pcPalette[at];
            all[at] = 0.2126 * linearLight((rgb >> 16) & 0xFF) +
                      0.7152 * linearLight((rgb >> 8) & 0xFF) + 0.0722 * linearLight(rgb & 0xFF);
        }
        return all;
    }();
    return luminances[static_cast<std::size_t>(index & 15)];
}

constexpr double readableContrast = 3.0;

}  // namespace

bool standsOutOn(int foreground, int background) {
    const double one = relativeLuminance(foreground);
    const double other = relativeLuminance(background);
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05) >= readableContrast;
}

int ColourRenditions::foregroundPen(int index) const {
    switch (form_) {
        case ColourForm::Terminal:
            return ansiForeground[static_cast<std::size_t>(index & 15)];
        case ColourForm::Pc:
            return pcPen(index);
        case ColourForm::None:
            break;
    }
    return (index & 15) >= firstBoldColour ? escape::sgrBold : defaultPen;
}

int ColourRenditions::backgroundPen(int index) const {
    switch (form_) {
        case ColourForm::Terminal:
            return ansiForeground[static_cast<std::size_t>(index & 7)] + ansiForegroundToBackground;
        case ColourForm::Pc:
            return pcPen(index);
        case ColourForm::None:
            break;
    }
    // The screen's background is the terminal's own.
    return defaultPen;
}

void ColourRenditions::appendForeground(int pen, std::string& out) const {
    if (form_ == ColourForm::Pc) {
        appendRgb(escape::sgrForegroundColour, pen, out);
    } else if (form_ == ColourForm::Terminal && dialect_ == TerminalDialect::LinuxConsole) {
        // Older Linux consoles ignore SGR 90..97: the bright colours are
        // bold (SGR 1) with 30..37, the others normal intensity (SGR 22)
        // with them. The intensity goes with every colour, so that the pen
        // needs no more state than xterm's.
        const bool bright = pen >= ansiForeground[8];
        escape::appendNumber(out, bright ? escape::sgrBold : escape::sgrNormalIntensity);
        out += escape::parameterSeparator;
        escape::appendNumber(out, bright ? pen - ansiBrightToNormal : pen);
    } else if (pen != defaultPen) {
        escape::appendNumber(out, pen);
    }
}

void ColourRenditions::appendBackground(int pen, std::string& out) const {
    if (form_ == ColourForm::Pc) {
        appendRgb(escape::sgrBackgroundColour, pen, out);
    } else {
        escape::appendNumber(out, pen);
    }
}

}  // namespace clc
