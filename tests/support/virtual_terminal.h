// A terminal emulator without a window: libvterm fed with the bytes a program
// writes, read back cell by cell in the program's own terms (rows and columns
// from 1, colours as the 16 indices of the PC text palette). The one place
// the tests and their tools reach libvterm.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace clc::testing {

// The terminal's own default colour, as opposed to one of the 16 set by SGR.
inline constexpr int defaultColour = -1;
// A colour that is neither the default nor one of the 16 (256-colour or RGB).
inline constexpr int otherColour = -2;

struct Cell {
    std::string text;  // the character as UTF-8; a blank cell gives " "
    int foreground = defaultColour;
    int background = defaultColour;
    bool reverse = false;
    // Set by SGR 1: the Linux console shows the bright colours so.
    bool bold = false;
    // A colour set in 24-bit form (SGR 38;2 and 48;2), as 0xRRGGBB; the
    // colour index is then otherColour.
    std::optional<std::uint32_t> foregroundRgb;
    std::optional<std::uint32_t> backgroundRgb;
};

struct TerminalSize {
    int rows = 0;
    int columns = 0;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// The PC palette index of one of the 16 ANSI colours (0..7 normal, 8..15
// bright); the two palettes order red, blue, yellow and cyan differently.
int pcColourOfAnsi(int ansi);

// A character as UTF-8, as the cells give it.
std::string utf8Of(char32_t character);

class VirtualTerminal {
public:
    VirtualTerminal(int rows, int columns);
    VirtualTerminal(const VirtualTerminal&) = delete;
    VirtualTerminal& operator=(const VirtualTerminal&) = delete;

    void feed(std::string_view bytes);
    void resize(int rows, int columns);

    // A window-size request (xterm's CSI 8 ; rows ; columns t) met since the
    // last call, with missing or zero dimensions already filled in from the
    // present size. libvterm itself ignores the request.
    std::optional<TerminalSize> takeSizeRequest();
    // What the terminal answered to the program's queries since the last
    // call (device attributes, cursor position reports), to be sent back.
    std::string takeReplies();

    int rows() const { return size_.rows; }
    int columns() const { return size_.columns; }
    // Row and column from 1; outside the terminal a blank default cell.
    Cell cell(int row, int column) const;
    // The characters of a row, trailing blanks dropped.
    std::string rowText(int row) const;
    // `length` characters from (row, column), blanks kept.
    std::string textAt(int row, int column, int length) const;
    bool rowContains(int row, std::string_view text) const;
    bool contains(std::string_view text) const;
    // The whole screen, one line per row, for failure messages.
    std::string dump() const;

    bool cursorVisible() const { return cursorVisible_; }
    // One of VTERM_PROP_CURSORSHAPE_BLOCK, _UNDERLINE, _BAR_LEFT.
    int cursorShape() const { return cursorShape_; }
    bool cursorBlinks() const { return cursorBlinks_; }
    // The Linux console's cursor size (CSI ? n c), which libvterm does not
    // know and this terminal keeps instead; 0 is the console's default.
    long cursorSize() const { return cursorSize_; }
    bool altScreen() const { return altScreen_; }
    // The whole screen in reverse video (DECSCNM), which the cells do not show.
    bool screenReversed() const { return screenReversed_; }
    int bells() const { return bells_; }
    // Row and column from 1.
    int cursorRow() const;
    int cursorColumn() const;

private:
    struct VTermFree {
        void operator()(VTerm* vt) const { vterm_free(vt); }
    };

    static int onSetTermProp(VTermProp prop, VTermValue* value, void* user);
    static int onBell(void* user);
    static int onCsi(const char* leader, const long args[], int argCount, const char* intermediates,
                     char command, void* user);
    static void onOutput(const char* bytes, std::size_t length, void* user);

    std::unique_ptr<VTerm, VTermFree> vt_;
    VTermScreen* screen_ = nullptr;
    VTermScreenCallbacks screenCallbacks_{};
    VTermParserCallbacks fallbacks_{};
    TerminalSize size_;
    bool cursorVisible_ = true;
    int cursorShape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
    bool cursorBlinks_ = true;
    long cursorSize_ = 0;
    bool altScreen_ = false;
    bool screenReversed_ = false;
    int bells_ = 0;
    std::optional<TerminalSize> sizeRequest_;
    std::string replies_;
};

}  // namespace clc::testing
