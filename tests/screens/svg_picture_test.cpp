// The picture drawn of a screen: characters in their cells and colours, the
// text made safe for XML, the cursor as the terminal shows it.
#include "tests/screens/svg_picture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace clc::screens {
namespace {

// Every call builds a fresh terminal, so no colour or cursor state passes from one case to the
// next. The default 2 rows by 10 columns make a picture of 100 by 40 pixels. The case's bytes go
// in last, so an ESC[?25h among them overrides the hiding.
std::string pictureOfBytes(std::string_view bytes, int rows = 2, int columns = 10) {
    testing::VirtualTerminal terminal(rows, columns);
    // Hidden unless a case shows it, so that only the text is drawn.
    terminal.feed("\x1b[?25l");
    terminal.feed(bytes);
    return svgPicture(terminal, "test");
}

bool has(const std::string& picture, std::string_view part) {
    return picture.find(part) != std::string::npos;
}

int count(const std::string& picture, std::string_view part) {
    int found = 0;
    // The search resumes one character past a match's start, so overlapping matches would each
    // count; "<text" cannot overlap itself.
    for (auto at = picture.find(part); at != std::string::npos; at = picture.find(part, at + 1)) {
        ++found;
    }
    return found;
}

TEST(SvgPicture, IsTheScreensSizeInCells) {
    const std::string picture = pictureOfBytes("", 25, 80);
    // 80 columns of 10 pixels make 800, and 25 rows of 20 make 500.
    EXPECT_TRUE(has(picture, "width=\"800\" height=\"500\" viewBox=\"0 0 800 500\""));
    EXPECT_EQ(count(picture, "<text"), 0) << picture;
}

// The name becomes the test's suffix, so it must be unique and made of characters GoogleTest
// accepts there.
struct ColourCase {
    std::string_view name;
    std::string_view sgr;
    std::string_view rgb;
};

class SvgPictureColour : public ::testing::TestWithParam<ColourCase> {};

// The ANSI colours the terminal is set to, drawn as the PC palette's.
TEST_P(SvgPictureColour, DrawsTheCharacterInItsPaletteColour) {
    const std::string picture = pictureOfBytes(std::string(GetParam().sgr) + "X");
    // Matching the fill together with textLength ties the colour to the character's own run of one
    // cell; a fill alone could also match a rectangle.
    EXPECT_TRUE(has(picture, "fill=\"" + std::string(GetParam().rgb) + "\" textLength=\"10\""))
        << picture;
}

// ANSI and PC number their colours differently: ESC[34m is ANSI 4 but PC 1, so a missing
// conversion would give PC 4, #AA0000. Bright codes start at 90: 91 is ANSI 9, which becomes PC
// 12, #FF5555.
INSTANTIATE_TEST_SUITE_P(Sgr, SvgPictureColour,
                         ::testing::Values(ColourCase{"Default", "", "#AAAAAA"},
                                           ColourCase{"AnsiBlueIsPcBlue", "\x1b[34m", "#0000AA"},
                                           ColourCase{"AnsiYellowIsPcBrown", "\x1b[33m", "#AA5500"},
                                           ColourCase{"BrightRedIsLightRed", "\x1b[91m", "#FF5555"},
                                           ColourCase{"BrightWhite", "\x1b[97m", "#FFFFFF"},
                                           ColourCase{"BrightMagenta", "\x1b[95m", "#FF55FF"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SvgPicture, KeepsBlanksBetweenCharactersOfOneColourInOneRun) {
    const std::string picture = pictureOfBytes("\x1b[32mAB  CD");
    EXPECT_EQ(count(picture, "<text"), 1) << picture;
    // Six cells, the two inner blanks included, make 60 pixels. The y is the text's baseline, 15
    // pixels below the top of its row.
    EXPECT_TRUE(has(picture, "x=\"0\" y=\"15\" fill=\"#00AA00\" textLength=\"60\""));
    EXPECT_TRUE(has(picture, ">AB  CD</text>")) << picture;
}

TEST(SvgPicture, StartsARunWhereTheColourChangesAtItsColumnAndRow) {
    const std::string picture = pictureOfBytes("\x1b[31mA \x1b[32mB\r\n\x1b[33m  C");
    // Blanks at the edge of a run are left out: "A " is 10 pixels long, not 20, and the run for C
    // starts at x 20, after its two leading blanks. The second row's baseline is 20 + 15 = 35.
    EXPECT_EQ(count(picture, "<text"), 3) << picture;
    EXPECT_TRUE(has(picture, "x=\"0\" y=\"15\" fill=\"#AA0000\" textLength=\"10\""));
    EXPECT_TRUE(has(picture, "x=\"20\" y=\"15\" fill=\"#00AA00\" textLength=\"10\""));
    EXPECT_TRUE(has(picture, "x=\"20\" y=\"35\" fill=\"#AA5500\" textLength=\"10\""));
}

TEST(SvgPicture, EscapesWhatXmlReserves) {
    const std::string picture = pictureOfBytes("a<b&c>");
    // Matching the whole text up to the closing tag also shows that the ampersands brought in by
    // escaping are not escaped again.
    EXPECT_TRUE(has(picture, ">a&lt;b&amp;c&gt;</text>")) << picture;
}

TEST(SvgPicture, DrawsTheGlyphsAsTheirCharacters) {
    // Three characters of three UTF-8 bytes each must come back as the same bytes, not as numeric
    // references.
    const std::string picture = pictureOfBytes("\xE2\x95\x94\xE2\x95\x90\xE2\x96\xA0");
    EXPECT_TRUE(has(picture, ">\xE2\x95\x94\xE2\x95\x90\xE2\x96\xA0</text>")) << picture;
}

TEST(SvgPicture, DrawsReverseVideoAsABackgroundOfTheForegroundColour) {
    const std::string picture = pictureOfBytes("\x1b[7mX");
    // The default foreground fills the whole cell, and the glyph takes the black of the
    // background.
    EXPECT_TRUE(has(picture, "<rect x=\"0\" y=\"0\" width=\"10\" height=\"20\" fill=\"#AAAAAA\"/>"))
        << picture;
    EXPECT_TRUE(has(picture, "fill=\"#000000\" textLength=\"10\"")) << picture;
}

TEST(SvgPicture, RefusesAColourOutsideTheSixteen) {
    // The terminal itself accepts colour 200; it is the drawing that throws, since an index from
    // 16 up has no PC colour.
    EXPECT_THROW(pictureOfBytes("\x1b[38;5;200mX"), std::runtime_error);
}

TEST(SvgPicture, DrawsNoCursorWhileItIsHidden) {
    EXPECT_EQ(count(pictureOfBytes("A"), "opacity"), 0);
}

TEST(SvgPicture, DrawsAShownUnderlineCursorAtTheBottomOfItsCell) {
    // Row 2, column 4, as an underline (DECSCUSR 4).
    const std::string picture = pictureOfBytes("\x1b[?25h\x1b[4 q\x1b[2;4H");
    // Column 4 starts at x 30, and row 2 spans y 20 to 40, so a bar 2 pixels high starts at 38.
    EXPECT_TRUE(has(picture, "<rect x=\"30\" y=\"38\" width=\"10\" height=\"2\"")) << picture;
}

TEST(SvgPicture, DrawsAShownBlockCursorOverItsWholeCell) {
    const std::string picture = pictureOfBytes("\x1b[?25h\x1b[2 q\x1b[1;2H");
    // The height of 20 tells the block from the underline's 2.
    EXPECT_TRUE(has(picture, "<rect x=\"10\" y=\"0\" width=\"10\" height=\"20\"")) << picture;
}

}  // namespace
}  // namespace clc::screens
