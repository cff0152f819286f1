// The SGR parameters that ask a terminal for the PC palette's colours in
// each colour form, and the pen each leaves the terminal with. Two colours
// that a form shows alike share a pen, so that nothing is sent between them.
#pragma once

#include <string>

#include "codec/colour_form.h"
#include "codec/terminal_profile.h"

namespace clc {

// Whether palette colour `foreground` (0..15) reads on `background`: their
// PC values differ by a contrast ratio of at least 3 (by the relative
// luminance of sRGB, as WCAG counts it). The terminal's own colours may be
// other than the PC's, but keep their order of light and dark.
bool standsOutOn(int foreground, int background);

class ColourRenditions {
public:
    ColourRenditions() = default;
    ColourRenditions(ColourForm form, TerminalDialect dialect) : form_(form), dialect_(dialect) {}

    ColourForm form() const { return form_; }

    // The pen after SGR 0: the terminal's default colours, normal intensity.
    static constexpr int defaultPen = 0;
    // The pen that draws palette colour `index` (0..15) as the foreground,
    // and the one that fills with it as the background.
    int foregroundPen(int index) const;
    int backgroundPen(int index) const;
    // Appends the SGR parameters (without CSI and final byte) that set a
    // pen that is not the default. Without colours the normal pen is the
    // default, whose parameters are none at all.
    void appendForeground(int pen, std::string& out) const;
    void appendBackground(int pen, std::string& out) const;

private:
    ColourForm form_ = ColourForm::Terminal;
    TerminalDialect dialect_ = TerminalDialect::Xterm;
};

}  // namespace clc
