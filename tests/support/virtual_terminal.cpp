/*
 * Runs a program's terminal output through libvterm and answers questions about the resulting
 * screen. Bytes enter through feed, during which libvterm updates its cells and calls the static
 * callbacks; these get the object back from the user pointer and note cursor state, bells, size
 * requests and replies in its members. Cell contents and the cursor's position are read from
 * libvterm when asked for. Rows and columns count from 1 here and from 0 in libvterm, so the
 * conversion is made at each such call.
 */
#include "tests/support/virtual_terminal.h"

#include <array>
#include <cstdint>

#include "tests/support/trimmed.h"

namespace clc::testing {
namespace {

// The branches give one to four bytes by the size of the code. U+2588 takes the third: 0xE0 | 2,
// 0x80 | 0x16 and 0x80 | 0x08 make E2 96 88.
void appendUtf8(char32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

int pcColourOf(const VTermColor& colour, bool foreground) {
    // The default is tested first because libvterm's default colours also carry an ordinary colour
    // form and would otherwise pass for one.
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
        return defaultColour;
    }
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16) {
        return pcColourOfAnsi(colour.indexed.idx);
    }
    // Direct RGB values and indices from 16 up end here; rgbOf tells the RGB ones apart.
    return otherColour;
}

std::optional<std::uint32_t> rgbOf(const VTermColor& colour) {
    // libvterm marks its default colours as RGB too.
    if (!VTERM_COLOR_IS_RGB(&colour) || VTERM_COLOR_IS_DEFAULT_FG(&colour) ||
        VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
        return std::nullopt;
    }
    // Red lands in the top byte of the 24 bits: 0xAA, 0x55, 0x00 gives 0xAA5500.
    return (std::uint32_t{colour.rgb.red} << 16) | (std::uint32_t{colour.rgb.green} << 8) |
           std::uint32_t{colour.rgb.blue};
}

}  // namespace

std::string utf8Of(char32_t character) {
    std::string text;
    appendUtf8(character, text);
    return text;
}

int pcColourOfAnsi(int ansi) {
    // ANSI black, red, green, yellow, blue, magenta, cyan, white.
    static constexpr std::array<int, 8> pcOf{0, 4, 2, 6, 1, 5, 3, 7};
    // The two orders differ by swapping the red and blue bits, while the light half keeps its
    // offset of 8. ANSI 12, light blue, gives pcOf[4] + 8 = 9.
    return pcOf[static_cast<std::size_t>(ansi % 8)] + (ansi >= 8 ? 8 : 0);
}

VirtualTerminal::VirtualTerminal(int rows, int columns)
    : vt_(vterm_new(rows, columns)), size_{rows, columns} {
    vterm_set_utf8(vt_.get(), 1);
    // libvterm keeps `this` for its callbacks, so they reach the object at the address it has now.
    vterm_output_set_callback(vt_.get(), &VirtualTerminal::onOutput, this);
    screen_ = vterm_obtain_screen(vt_.get());
    screenCallbacks_.settermprop = &VirtualTerminal::onSetTermProp;
    screenCallbacks_.bell = &VirtualTerminal::onBell;
    vterm_screen_set_callbacks(screen_, &screenCallbacks_, this);
    fallbacks_.csi = &VirtualTerminal::onCsi;
    // Fallbacks get just the sequences libvterm does not handle itself, so onCsi sees no ordinary
    // cursor or colour commands.
    vterm_screen_set_unrecognised_fallbacks(screen_, &fallbacks_, this);
    // Without this libvterm refuses the switch to the alternate screen, and altScreen_ would not
    // follow the program.
    vterm_screen_enable_altscreen(screen_, 1);
    // The reset comes after the callbacks are set, so the initial cursor properties it announces
    // reach onSetTermProp.
    vterm_screen_reset(screen_, 1);
}

void VirtualTerminal::feed(std::string_view bytes) {
    if (!bytes.empty()) vterm_input_write(vt_.get(), bytes.data(), bytes.size());
}

void VirtualTerminal::resize(int rows, int columns) {
    vterm_set_size(vt_.get(), rows, columns);
    // Kept in step with libvterm's size, since cell, rowText and the size requests take their
    // bounds and defaults from it.
    size_ = {rows, columns};
}

std::optional<TerminalSize> VirtualTerminal::takeSizeRequest() {
    // A request is handed out once. If several arrive between two calls, the latest has replaced
    // the earlier ones.
    auto request = sizeRequest_;
    sizeRequest_.reset();
    return request;
}

std::string VirtualTerminal::takeReplies() {
    std::string replies;
    replies.swap(replies_);
    return replies;
}

Cell VirtualTerminal::cell(int row, int column) const {
    Cell result;
    result.text = " ";
    // A position off the screen reads as a blank cell instead of failing, so textAt may run past
    // the right edge.
    if (row < 1 || row > size_.rows || column < 1 || column > size_.columns) return result;
    VTermScreenCell raw{};
    if (vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw) == 0) return result;
    // A first code of 0 is an empty cell and -1 is the right half of a wide character; both keep
    // the blank set above.
    if (raw.chars[0] != 0 && raw.chars[0] != static_cast<std::uint32_t>(-1)) {
        result.text.clear();
        // A cell can hold a base character and combining marks. The list ends at a 0, or at the
        // array's end when full.
        for (std::uint32_t code : raw.chars) {
            if (code == 0) break;
            appendUtf8(code, result.text);
        }
    }
    result.foreground = pcColourOf(raw.fg, true);
    result.background = pcColourOf(raw.bg, false);
    result.foregroundRgb = rgbOf(raw.fg);
    result.backgroundRgb = rgbOf(raw.bg);
    result.reverse = raw.attrs.reverse != 0;
    result.bold = raw.attrs.bold != 0;
    return result;
}

std::string VirtualTerminal::textAt(int row, int column, int length) const {
    std::string text;
    // The length counts cells, so the string can have more bytes than that once a character
    // outside ASCII appears.
    for (int c = column; c < column + length; ++c) text += cell(row, c).text;
    return text;
}

std::string VirtualTerminal::rowText(int row) const {
    return trimmed(textAt(row, 1, size_.columns));
}

bool VirtualTerminal::rowContains(int row, std::string_view text) const {
    // Trailing blanks are gone from the row, so a text ending in blanks matches only where
    // something follows it.
    return rowText(row).find(text) != std::string::npos;
}

bool VirtualTerminal::contains(std::string_view text) const {
    for (int row = 1; row <= size_.rows; ++row) {
        // Rows are searched one by one; a text that wraps onto the next row is not found.
        if (rowContains(row, text)) return true;
    }
    return false;
}

std::string VirtualTerminal::dump() const {
    std::string text;
    for (int row = 1; row <= size_.rows; ++row) {
        text += std::to_string(row) + (row < 10 ? " |" : "|") + rowText(row) + "\n";
    }
    return text;
}

int VirtualTerminal::cursorRow() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
    return pos.row + 1;
}

int VirtualTerminal::cursorColumn() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
    return pos.col + 1;
}

int VirtualTerminal::onSetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto& self = *static_cast<VirtualTerminal*>(user);
    switch (prop) {
        case VTERM_PROP_CURSORVISIBLE:
            self.cursorVisible_ = value->boolean != 0;
            break;
        case VTERM_PROP_CURSORSHAPE:
            self.cursorShape_ = value->number;
            break;
        case VTERM_PROP_CURSORBLINK:
            self.cursorBlinks_ = value->boolean != 0;
            break;
        case VTERM_PROP_ALTSCREEN:
            self.altScreen_ = value->boolean != 0;
            break;
        case VTERM_PROP_REVERSE:
            self.screenReversed_ = value->boolean != 0;
            break;
        default:
            break;
    }
    // Properties not tracked are accepted as well, because libvterm drops a change its callback
    // answers with 0.
    return 1;
}

int VirtualTerminal::onBell(void* user) {
    ++static_cast<VirtualTerminal*>(user)->bells_;
    return 1;
}

int VirtualTerminal::onCsi(const char* leader, const long args[], int argCount,
                           const char* intermediates, char command, void* user) {
    auto& self = *static_cast<VirtualTerminal*>(user);
    const bool noIntermediates = intermediates == nullptr || intermediates[0] == '\0';
    const bool noLeader = leader == nullptr || leader[0] == '\0';
    if (command == 'c' && noIntermediates && !noLeader && std::string_view(leader) == "?") {
        // The form `CSI ? n c`, with which the Linux console sets its cursor's size; a missing n
        // counts as 0.
        self.cursorSize_ = argCount > 0 ? CSI_ARG_OR(args[0], 0) : 0;
        return 1;
    }
    // What remains is `CSI 8 ; rows ; columns t`, a request to resize the window. Returning 0
    // leaves other sequences unhandled.
    if (command != 't' || !noLeader || !noIntermediates || argCount < 1 || CSI_ARG(args[0]) != 8) {
        return 0;
    }
    // xterm keeps a dimension that is missing or zero.
    const auto dimension = [&](int index, int present) {
        // On a 25 by 80 screen, `CSI 8 ; 50 t` asks for 50 by 80, and `CSI 8 ; 0 ; 132 t` for 25
        // by 132.
        if (argCount <= index || CSI_ARG_IS_MISSING(args[index])) return present;
        const long value = CSI_ARG(args[index]);
        return value == 0 ? present : static_cast<int>(value);
    };
    // The request is just noted. The screen keeps its size until resize is called, so a test can
    // grant it or not.
    self.sizeRequest_ =
        TerminalSize{dimension(1, self.size_.rows), dimension(2, self.size_.columns)};
    return 1;
}

void VirtualTerminal::onOutput(const char* bytes, std::size_t length, void* user) {
    // Answers to the program's queries pile up in order until takeReplies empties them.
    static_cast<VirtualTerminal*>(user)->replies_.append(bytes, length);
}

}  // namespace clc::testing
