// The renderer checked against a real terminal emulator: any run of
// operations on the text screen (any byte written, moves, colours, scrolls,
// row switches, the terminal resized or its picture spoilt by another
// program), rendered through
// the difference encoder into libvterm at frames the input chooses. After
// every frame libvterm must show exactly the screen: each cell's glyph and
// colour on black, blanks on black, nothing outside the screen area but
// blanks in the terminal's default colours, the cursor as the screen asks;
// and no control byte may reach the terminal but those of the sequences.
//
// The input: a byte of settings (bit 0 the Linux console's dialect, bit 1 a
// terminal whose erase does not fill with the background, bit 2 a locale of
// plain ASCII, where each glyph is one printable stand-in, bits 3 and 4 the
// colour form: the terminal's 16, the PC palette's values, none), two bytes
// for the terminal's size, then operations, each a byte and its arguments.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "codec/code_page_437.h"
#include "codec/display_modes.h"
#include "codec/encoded_glyphs.h"
#include "codec/screen_renderer.h"
#include "console/text_screen.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/colour_reading.h"
#include "tests/support/virtual_terminal.h"

namespace {

using namespace clc;
using clc::fuzz::require;
using clc::testing::VirtualTerminal;

// Reads the input's bytes; past its end every byte is 0.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    int inRange(int low, int high) { return low + byte() % (high - low + 1); }
    std::string text() {
        const std::size_t length =
            std::min<std::size_t>(byte() % 100, size_ - std::min(at_, size_));
        std::string bytes(reinterpret_cast<const char*>(data_ + at_), length);
        at_ += length;
        return bytes;
    }

    // What another program may leave on the terminal: text in any colours
    // and places, the cursor shown. Only whole sequences: the terminal's
    // parser is back in its ground state, as after any program that ends.
    std::string otherProgramsOutput() {
        std::string bytes;
        for (int piece = byte() % 8; piece > 0; --piece) {
            bytes += "\x1b[" + std::to_string(inRange(30, 37)) + ";" +
                     std::to_string(inRange(40, 47)) + "m\x1b[" + std::to_string(inRange(1, 60)) +
                     ";" + std::to_string(inRange(1, 120)) + "H";
            for (int length = byte() % 16; length > 0; --length) {
                bytes += static_cast<char>(inRange(0x20, 0x7E));
            }
        }
        return bytes + "\x1b[?25h";
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

bool isBlank(std::uint8_t code) {
    return code == ' ' || code == 0 || code == 255;
}

// What a cell's glyph shows as: itself in UTF-8; in ASCII one printable
// character, the stand-in the renderer's table gives.
std::string glyphShown(GlyphEncoding encoding, std::uint8_t code) {
    if (encoding == GlyphEncoding::Utf8) return testing::utf8Of(unicodeOf(code));
    static const EncodedGlyphs ascii(GlyphEncoding::Ascii);
    const std::string_view standIn = ascii.of(code);
    require(standIn.size() == 1 && standIn[0] >= 0x20 && standIn[0] < 0x7F,
            "in ASCII a glyph is one printable character");
    return std::string(standIn);
}

void checkCell(const VirtualTerminal& terminal, const TextScreen& screen, TerminalDialect dialect,
               ColourForm form, GlyphEncoding encoding, int row, int column) {
    const testing::Cell shown = terminal.cell(row, column);
    require(!shown.reverse, "no cell is shown reversed");
    if (row > screen.rows() || column > TextScreen::columns) {
        require(shown.text == " ", "outside the screen area the terminal is blank");
        require(shown.background == testing::defaultColour && !shown.backgroundRgb,
                "outside the screen area the terminal keeps its default background");
        return;
    }
    require(testing::showsBlackBackground(shown, form), "the screen area is on black");
    const Cell& cell = screen.cell(row, column);
    if (isBlank(cell.code)) {
        require(shown.text == " ", "a blank cell shows blank");
        return;
    }
    require(shown.text == glyphShown(encoding, cell.code), "a cell shows its glyph");
    // The Linux console shows the bright colours as bold with the normal ones.
    if (dialect == TerminalDialect::LinuxConsole && form == ColourForm::Terminal) {
        require(shown.foreground == (cell.foreground & 7), "a cell shows its colour");
        require(shown.bold == (cell.foreground >= 8), "bold only for bright colours");
        return;
    }
    require(testing::showsForeground(shown, cell.foreground, form), "a cell shows its colour");
}

void checkCursor(const VirtualTerminal& terminal, const TextScreen& screen,
                 TerminalDialect dialect) {
    if (!cursorShows(screen.cursorShape())) {
        require(!terminal.cursorVisible(), "a hidden or resting cursor is hidden");
        return;
    }
    require(terminal.cursorVisible(), "a shown cursor is shown");
    const bool block = screen.cursorShape() == CursorShape::Block;
    if (dialect == TerminalDialect::LinuxConsole) {
        require(terminal.cursorSize() == (block ? 6 : 4), "the console's cursor has its size");
    } else {
        require(terminal.cursorShape() ==
                    (block ? VTERM_PROP_CURSORSHAPE_BLOCK : VTERM_PROP_CURSORSHAPE_UNDERLINE),
                "the cursor has its shape");
    }
    const int row = std::min({screen.cursorRow(), screen.rows(), terminal.rows()});
    const int column = std::min({screen.cursorColumn(), TextScreen::columns, terminal.columns()});
    require(terminal.cursorRow() == row && terminal.cursorColumn() == column,
            "the cursor stands on its cell");
}

// Only ESC, starting a sequence, and CR may come as controls.
void checkControls(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        require(!((byte < 0x20 && byte != 0x1b && byte != '\r') || byte == 0x7f),
                "no C0 control but ESC and CR is sent");
        const bool c1 = byte == 0xc2 && i + 1 < bytes.size() &&
                        static_cast<unsigned char>(bytes[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(bytes[i + 1]) <= 0x9f;
        require(!c1, "no C1 control is sent");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const std::uint8_t settings = input.byte();
    const TerminalDialect dialect =
        (settings & 1) != 0 ? TerminalDialect::LinuxConsole : TerminalDialect::Xterm;
    int rows = input.inRange(1, 60);
    int columns = input.inRange(1, 120);

    VirtualTerminal terminal(rows, columns);
    terminal.feed(setDisplayModes());
    ScreenRenderer renderer;
    renderer.setDialect(dialect);
    renderer.setEraseFillsBackground((settings & 2) == 0);
    const GlyphEncoding encoding = (settings & 4) != 0 ? GlyphEncoding::Ascii : GlyphEncoding::Utf8;
    renderer.setEncoding(encoding);
    const auto form = static_cast<ColourForm>(((settings >> 3) & 3) % 3);
    renderer.setColourForm(form);
    renderer.setTerminalSize(rows, columns);
    renderer.invalidate();
    TextScreen screen;

    const auto frame = [&] {
        std::string bytes;
        renderer.render(screen, bytes);
        checkControls(bytes);
        terminal.feed(bytes);
        for (int row = 1; row <= terminal.rows(); ++row) {
            for (int column = 1; column <= terminal.columns(); ++column) {
                checkCell(terminal, screen, dialect, form, encoding, row, column);
            }
        }
        checkCursor(terminal, screen, dialect);
    };

    frame();
    while (!input.done()) {
        switch (input.byte() % 14) {
            case 0:
                screen.write(input.text());
                break;
            case 1:
                screen.writeLine(input.text());
                break;
            case 2:
                screen.putGlyph(input.byte());
                break;
            case 3:
                screen.moveCursor(input.inRange(1, screen.rows()), input.inRange(1, 80));
                break;
            case 4:
                screen.setColours(input.inRange(0, 15));
                break;
            case 5:
                screen.tabTo(input.inRange(1, 100));
                break;
            case 6:
                screen.setCursorShape(static_cast<CursorShape>(input.inRange(0, 3)));
                break;
            case 7:
                screen.placeCursor(input.inRange(1, screen.rows()), input.inRange(1, 81));
                break;
            case 8:
                screen.clear();
                break;
            case 9:
                screen.setRows((input.byte() & 1) != 0 ? 43 : 25);
                break;
            case 10:
                // Scrolls the text area when the cursor is on its last row.
                screen.lineAdvance();
                break;
            case 11:
                rows = input.inRange(1, 60);
                columns = input.inRange(1, 120);
                terminal.resize(rows, columns);
                renderer.setTerminalSize(rows, columns);
                break;
            case 12:
                // The terminal lost its picture (a stop, another program).
                terminal.feed(input.otherProgramsOutput());
                terminal.feed(setDisplayModes());
                renderer.invalidate();
                break;
            default:
                frame();
                break;
        }
    }
    frame();
    return 0;
}
