// The renderer in the single-byte encodings of non-UTF-8 locales: whatever
// the moves and repaints, every cell's glyph goes out as its one byte in the
// right cell. The bytes are read back as such a terminal reads them (each a
// character of its set) and shown through libvterm.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "codec/ascii_stand_ins.h"
#include "codec/code_page_437.h"
#include "codec/encoded_glyphs.h"
#include "codec/glyph_encoding.h"
#include "codec/screen_renderer.h"
#include "console/text_screen.h"
#include "tests/support/virtual_terminal.h"

namespace clc {
namespace {

// The bytes of a terminal that speaks `encoding`, in the UTF-8 that libvterm
// reads: each byte is one character of the set.
std::string asUtf8(GlyphEncoding encoding, std::string_view bytes) {
    std::string out;
    for (const char byte : bytes) {
        const auto character = characterOfByte(encoding, static_cast<std::uint8_t>(byte));
        appendUtf8(out, character.value_or(U'\uFFFD'));
    }
    return out;
}

// A terminal whose character set is `encoding`, in the mode the back end
// leaves a terminal in.
class SingleByteTerminal {
public:
    explicit SingleByteTerminal(GlyphEncoding encoding) : encoding_(encoding) {
        terminal_.feed("\x1b[?7l");  // autowrap off, as the back end sets it
    }
    void feed(std::string_view bytes) { terminal_.feed(asUtf8(encoding_, bytes)); }
    // The cell's character in UTF-8; a blank cell shows " ".
    std::string character(int row, int column) const { return terminal_.cell(row, column).text; }

private:
    GlyphEncoding encoding_;
    testing::VirtualTerminal terminal_{25, 80};
};

bool isBlankCode(std::uint8_t code) {
    return code == ' ' || code == 0 || code == 255;
}

// Each cell shows the character of its glyph's one byte; blanks show nothing.
::testing::AssertionResult showsInBytes(const SingleByteTerminal& terminal,
                                        const TextScreen& screen, const EncodedGlyphs& glyphs) {
    int mismatches = 0;
    std::ostringstream report;
    for (int row = 1; row <= screen.rows(); ++row) {
        for (int column = 1; column <= TextScreen::columns; ++column) {
            const std::uint8_t code = screen.cell(row, column).code;
            const std::string_view bytes = glyphs.of(code);
            const char32_t wanted =
                isBlankCode(code)
                    ? U' '
                    : characterOfByte(glyphs.encoding(), static_cast<std::uint8_t>(bytes[0]))
                          .value_or(U'\uFFFD');
            const std::string shown = terminal.character(row, column);
            if (shown == testing::utf8Of(wanted)) continue;
            if (++mismatches <= 5) {
                report << "\n  row " << row << " column " << column << ": code " << int{code}
                       << " should show U+" << std::hex << std::uint32_t{wanted} << std::dec
                       << ", shows \"" << shown << "\"";
            }
        }
    }
    if (mismatches == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << mismatches << " cells differ" << report.str();
}

// Nothing the set reads as a control: ESC and CR start the renderer's own
// moves; C1 and DEL have no business here.
::testing::AssertionResult onlyPrintableOrEscapes(GlyphEncoding encoding, std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const bool control = (byte < 0x20 && byte != 0x1b && byte != '\r') || byte == 0x7f ||
                             (byte >= 0x80 && byte < 0xA0) ||
                             (encoding == GlyphEncoding::Ascii && byte >= 0x80);
        if (control) return ::testing::AssertionFailure() << "byte " << int{byte} << " at " << i;
    }
    return ::testing::AssertionSuccess();
}

class ScreenRendererSingleByte : public ::testing::TestWithParam<GlyphEncoding> {};

TEST_P(ScreenRendererSingleByte, EveryGlyphLandsInItsCellAsOneByte) {
    const GlyphEncoding encoding = GetParam();
    const EncodedGlyphs glyphs(encoding);
    SingleByteTerminal terminal(encoding);
    ScreenRenderer renderer;
    renderer.setTerminalSize(25, 80);
    renderer.setEncoding(encoding);
    EXPECT_EQ(renderer.encoding(), encoding);

    std::mt19937 random(1848);
    const auto pick = [&random](int low, int highest) {
        return std::uniform_int_distribution<int>(low, highest)(random);
    };
    TextScreen screen;
    for (int step = 0; step < 300; ++step) {
        const int operation = pick(0, 9);
        if (operation < 5) {
            // Runs of glyphs, often with the same ones a short way apart, so
            // that moves past written cells write them again.
            std::string text(static_cast<std::size_t>(pick(1, 12)), ' ');
            for (char& c : text) c = static_cast<char>(pick(0, 3) == 0 ? ' ' : pick(32, 255));
            screen.write(text);
        } else if (operation < 8) {
            screen.moveCursor(pick(1, 24), pick(1, 80));
        } else if (operation < 9) {
            screen.setColours(pick(1, 15));
        } else {
            screen.putGlyph(static_cast<std::uint8_t>(pick(0, 255)));
        }
        std::string bytes;
        renderer.render(screen, bytes);
        terminal.feed(bytes);
        ASSERT_TRUE(showsInBytes(terminal, screen, glyphs)) << "after step " << step;
        ASSERT_TRUE(onlyPrintableOrEscapes(encoding, bytes)) << "after step " << step;
    }
}

// Changes a few cells apart in one colour: the cheapest way past the cells
// in between is writing them again, which must be in their one byte too.
TEST_P(ScreenRendererSingleByte, CellsWrittenAgainOnTheWayAreTheirOneByte) {
    const GlyphEncoding encoding = GetParam();
    const EncodedGlyphs glyphs(encoding);
    SingleByteTerminal terminal(encoding);
    ScreenRenderer renderer;
    renderer.setTerminalSize(25, 80);
    renderer.setEncoding(encoding);
    TextScreen screen;
    screen.setColours(7);
    for (int row = 1; row <= 3; ++row) screen.write(std::string(80, '\x82'));  // é
    std::string bytes;
    renderer.render(screen, bytes);
    for (int column = 2; column <= 80; column += 3) {
        screen.moveCursor(2, column);
        screen.write("\xb1");  // ▒
    }
    const std::size_t firstFrame = bytes.size();
    renderer.render(screen, bytes);
    // Two cells written again cost two bytes, less than any cursor move.
    EXPECT_LT(bytes.size() - firstFrame, 27u * 4) << "no cheap way past the cells in between";
    terminal.feed(bytes);
    EXPECT_TRUE(showsInBytes(terminal, screen, glyphs));
}

INSTANTIATE_TEST_SUITE_P(Encodings, ScreenRendererSingleByte,
                         ::testing::Values(GlyphEncoding::Ascii, GlyphEncoding::Latin1,
                                           GlyphEncoding::Latin9),
                         [](const auto& testCase) {
                             switch (testCase.param) {
                                 case GlyphEncoding::Ascii:
                                     return std::string("Ascii");
                                 case GlyphEncoding::Latin1:
                                     return std::string("Latin1");
                                 case GlyphEncoding::Latin9:
                                     return std::string("Latin9");
                                 case GlyphEncoding::Utf8:
                                     break;
                             }
                             return std::string("Utf8");
                         });

// A change of encoding repaints: what the terminal shows in the old one is
// no picture of the screen in the new one.
TEST(ScreenRendererEncoding, ChangedEncodingRepaintsInTheNewOne) {
    TextScreen screen;
    screen.write(std::string(1, '\xfe'));
    ScreenRenderer renderer;
    renderer.setTerminalSize(25, 80);
    std::string first;
    renderer.render(screen, first);
    EXPECT_NE(first.find("\u25A0"), std::string::npos);
    renderer.setEncoding(GlyphEncoding::Ascii);
    std::string second;
    renderer.render(screen, second);
    EXPECT_NE(second.find('*'), std::string::npos);
    EXPECT_EQ(second.find("\u25A0"), std::string::npos);
}

// Where the terminal draws the glyphs of ambiguous width two cells wide,
// they go out as their stand-ins and every other glyph as itself, so that
// each keeps its one cell: libvterm, which draws every one of those glyphs
// one cell wide, then shows each in its cell.
TEST(ScreenRendererEncoding, WideAmbiguousGlyphsGoOutAsTheirStandIns) {
    TextScreen screen;
    for (int code = 1; code < 256; ++code) {
        screen.moveCursor(1 + code / 64, 1 + code % 64);
        screen.putGlyph(static_cast<std::uint8_t>(code));
    }
    ScreenRenderer renderer;
    renderer.setTerminalSize(25, 80);
    std::string narrow;
    renderer.render(screen, narrow);
    renderer.setAmbiguousWidth(AmbiguousWidth::Wide);
    std::string wide;
    renderer.render(screen, wide);
    testing::VirtualTerminal terminal(25, 80);
    terminal.feed("\x1b[?7l");
    terminal.feed(narrow);
    terminal.feed(wide);

    const auto shown = [&terminal](std::uint8_t code) {
        return terminal.cell(1 + code / 64, 1 + code % 64).text;
    };
    // The glyphs that CJK terminals draw wide, and two that they do not.
    const struct {
        char32_t glyph;
        const char* shows;
    } cases[] = {{U'■', "*"}, {U'═', "="}, {U'║', "|"}, {U'╔', "+"}, {U'·', "."},
                 {U'─', "-"}, {U'é', "e"}, {U'ä', "ä"}, {U'☺', "☺"}};
    for (const auto& c : cases) {
        const auto code = codePage437Of(c.glyph);
        ASSERT_TRUE(code);
        EXPECT_EQ(shown(*code), c.shows) << "code " << int{*code};
    }
    for (int code = 1; code < 256; ++code) {
        const auto cell = static_cast<std::uint8_t>(code);
        const std::string text = shown(cell);
        const bool standIn = text == std::string(1, asciiStandIn(cell));
        const bool itself = text == testing::utf8Of(unicodeOf(cell));
        EXPECT_TRUE(standIn || itself || isBlankCode(cell)) << "code " << code << ": " << text;
    }
    EXPECT_EQ(wide.find("\u25A0"), std::string::npos);
}

}  // namespace
}  // namespace clc
