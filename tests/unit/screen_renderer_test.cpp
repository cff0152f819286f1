// The renderer's bytes are fed into libvterm, a real terminal emulator, and
// what it then shows is compared with the text screen cell by cell. For the
// Linux console's dialect the terminal keeps the console's cursor size, which
// libvterm does not know, and the rest that libvterm takes as xterm does is
// checked in the bytes.
#include "codec/screen_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "codec/code_page_437.h"
#include "console/text_screen.h"
#include "tests/support/colour_reading.h"
#include "tests/support/virtual_terminal.h"

namespace clc {
namespace {

// A terminal of a given size and dialect, in the mode the back end leaves a
// terminal in, and the colour form it is sent.
struct EmulatedTerminal : testing::VirtualTerminal {
    EmulatedTerminal(int rows, int columns, TerminalDialect dialect = TerminalDialect::Xterm,
                     ColourForm form = ColourForm::Terminal)
        : VirtualTerminal(rows, columns), dialect(dialect), form(form) {
        feed("\x1b[?7l");  // autowrap off, as the back end sets it
    }
    TerminalDialect dialect;
    ColourForm form;
};

bool isBlankCode(std::uint8_t code) {
    return code == ' ' || code == 0 || code == 255;
}

std::string describeColour(int colour) {
    if (colour == testing::defaultColour) return "default";
    if (colour == testing::otherColour) return "rgb";
    return "index " + std::to_string(colour);
}

std::string describe(const testing::Cell& cell) {
    return "\"" + cell.text + "\"" + (cell.bold ? " bold" : "") + " fg " +
           describeColour(cell.foreground) + " bg " + describeColour(cell.background);
}

constexpr std::array<ColourForm, 3> colourForms = {ColourForm::Terminal, ColourForm::Pc,
                                                   ColourForm::None};

std::string nameOf(ColourForm form) {
    switch (form) {
        case ColourForm::Terminal:
            return "";
        case ColourForm::Pc:
            return "Pc";
        case ColourForm::None:
            break;
    }
    return "NoColour";
}

bool showsBlank(const testing::Cell& cell) {
    return cell.text == " ";
}

// Every cell of the terminal: the screen area as the text screen holds it, on
// black; the rest blank in the terminal's default colours.
::testing::AssertionResult showsScreen(const EmulatedTerminal& terminal, const TextScreen& screen) {
    const bool boldIsBright =
        terminal.dialect == TerminalDialect::LinuxConsole && terminal.form == ColourForm::Terminal;
    const auto hasBlackBackground = [&terminal](const testing::Cell& cell) {
        return testing::showsBlackBackground(cell, terminal.form);
    };
    int mismatches = 0;
    std::ostringstream report;
    for (int row = 1; row <= terminal.rows(); ++row) {
        for (int column = 1; column <= terminal.columns(); ++column) {
            const testing::Cell got = terminal.cell(row, column);
            bool good = true;
            std::string expected;
            if (row <= screen.rows() && column <= TextScreen::columns) {
                const Cell& cell = screen.cell(row, column);
                if (isBlankCode(cell.code)) {
                    good = showsBlank(got) && hasBlackBackground(got);
                    expected = "blank on black";
                } else {
                    // On the Linux console 8..15 are 0..7 in bold.
                    const bool bright = cell.foreground >= 8;
                    const bool colour =
                        boldIsBright
                            ? got.foreground == (cell.foreground & 7) && got.bold == bright
                            : testing::showsForeground(got, cell.foreground, terminal.form);
                    good = got.text == testing::utf8Of(unicodeOf(cell.code)) && colour &&
                           hasBlackBackground(got);
                    expected = "code " + std::to_string(cell.code) + " in colour " +
                               std::to_string(cell.foreground) + " on black";
                }
            } else {
                good = showsBlank(got) && got.background == testing::defaultColour &&
                       !got.backgroundRgb;
                expected = "blank in default colours";
            }
            if (!good && ++mismatches <= 5) {
                report << "\n  row " << row << " column " << column << ": expected " << expected
                       << ", terminal shows " << describe(got);
            }
        }
    }
    if (mismatches == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << mismatches << " cells differ" << report.str();
}

// The terminal's cursor as the screen's shape asks, at the screen's cursor
// cell (column 81 shown on 80) as far as the terminal reaches.
::testing::AssertionResult showsCursor(const EmulatedTerminal& terminal, const TextScreen& screen) {
    if (!cursorShows(screen.cursorShape())) {
        if (!terminal.cursorVisible()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "cursor shown, should be hidden";
    }
    if (!terminal.cursorVisible()) return ::testing::AssertionFailure() << "cursor hidden";
    const bool block = screen.cursorShape() == CursorShape::Block;
    if (terminal.dialect == TerminalDialect::LinuxConsole) {
        // 6 is the full block, 4 the lower half.
        if (terminal.cursorSize() != (block ? 6 : 4)) {
            return ::testing::AssertionFailure() << "cursor size " << terminal.cursorSize();
        }
    } else if (const int shape =
                   block ? VTERM_PROP_CURSORSHAPE_BLOCK : VTERM_PROP_CURSORSHAPE_UNDERLINE;
               terminal.cursorShape() != shape) {
        return ::testing::AssertionFailure() << "cursor shape " << terminal.cursorShape();
    }
    const int row = std::min({screen.cursorRow(), screen.rows(), terminal.rows()});
    const int column = std::min({screen.cursorColumn(), TextScreen::columns, terminal.columns()});
    const int gotRow = terminal.cursorRow();
    const int gotColumn = terminal.cursorColumn();
    if (gotRow == row && gotColumn == column) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "cursor at " << gotRow << "," << gotColumn << ", expected " << row << "," << column;
}

// Cell content must never reach the terminal as a C0 or C1 control: the only
// controls sent are ESC (starting a sequence), CR, and BEL where it ends an
// operating system command (ESC ] ...).
::testing::AssertionResult hasNoStrayControls(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes.substr(i, 2) == "\x1b]") {
            const std::size_t end = bytes.find('\a', i);
            if (end == std::string_view::npos) return ::testing::AssertionFailure() << "open OSC";
            i = end;
            continue;
        }
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const bool c0 = (byte < 0x20 && byte != 0x1b && byte != '\r') || byte == 0x7f;
        const bool c1 = byte == 0xc2 && i + 1 < bytes.size() &&
                        static_cast<unsigned char>(bytes[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(bytes[i + 1]) <= 0x9f;
        if (c0 || c1) {
            return ::testing::AssertionFailure() << "control byte " << int{byte} << " at " << i;
        }
    }
    return ::testing::AssertionSuccess();
}

// The control sequences in a byte stream, split into their parts.
struct ControlSequence {
    std::string parameters;  // with the private leader, if any
    std::string intermediates;
    char final = 0;
};

std::vector<ControlSequence> controlSequences(std::string_view bytes) {
    std::vector<ControlSequence> found;
    for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos;
         at = bytes.find("\x1b[", at)) {
        at += 2;
        ControlSequence sequence;
        while (at < bytes.size() && bytes[at] >= 0x30 && bytes[at] <= 0x3f) {
            sequence.parameters += bytes[at++];
        }
        while (at < bytes.size() && bytes[at] >= 0x20 && bytes[at] <= 0x2f) {
            sequence.intermediates += bytes[at++];
        }
        if (at < bytes.size()) sequence.final = bytes[at++];
        found.push_back(sequence);
    }
    return found;
}

std::vector<int> numbersOf(const std::string& parameters) {
    std::vector<int> numbers;
    std::istringstream text(parameters);
    for (std::string number; std::getline(text, number, ';');) {
        numbers.push_back(number.empty() ? 0 : std::stoi(number));
    }
    return numbers;
}

// The SGR parameters of the PC form: the default, or whole 24-bit colours.
bool rgbColoursOnly(const std::vector<int>& numbers) {
    for (std::size_t i = 0; i < numbers.size();) {
        if (numbers[i] == 0) {
            ++i;
            continue;
        }
        if ((numbers[i] != 38 && numbers[i] != 48) || i + 4 >= numbers.size() ||
            numbers[i + 1] != 2) {
            return false;
        }
        i += 5;
    }
    return true;
}

// Each dialect gets only its own cursor shapes and bright colours: DECSCUSR
// and SGR 90..97 only xterm, the cursor size and bold with 30..37 (always
// with the intensity in front) only the Linux console. The PC form sends
// 24-bit colours alone, and the form without colour nothing but the
// intensity, in either dialect.
::testing::AssertionResult speaksDialect(std::string_view bytes, TerminalDialect dialect,
                                         ColourForm form = ColourForm::Terminal) {
    const bool linuxConsole = dialect == TerminalDialect::LinuxConsole;
    for (const ControlSequence& sequence : controlSequences(bytes)) {
        const std::string shown =
            "CSI " + sequence.parameters + sequence.intermediates + std::string(1, sequence.final);
        if (sequence.intermediates == " " && sequence.final == 'q' && linuxConsole) {
            return ::testing::AssertionFailure() << "DECSCUSR sent: " << shown;
        }
        if (sequence.parameters.starts_with('?') && sequence.final == 'c' && !linuxConsole) {
            return ::testing::AssertionFailure() << "cursor size sent: " << shown;
        }
        if (sequence.final != 'm') continue;
        const std::vector<int> numbers = numbersOf(sequence.parameters);
        if (form == ColourForm::Pc) {
            if (!rgbColoursOnly(numbers)) {
                return ::testing::AssertionFailure() << "not a 24-bit colour: " << shown;
            }
            continue;
        }
        if (form == ColourForm::None) {
            for (const int number : numbers) {
                if (number != 0 && number != 1 && number != 22) {
                    return ::testing::AssertionFailure() << "SGR " << number << " in " << shown;
                }
            }
            continue;
        }
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            const int number = numbers[i];
            const bool intensity = number == 1 || number == 22;
            const bool bright = number >= 90 && number <= 97;
            const bool normal = number >= 30 && number <= 37;
            if (linuxConsole ? bright : intensity) {
                return ::testing::AssertionFailure() << "SGR " << number << " in " << shown;
            }
            if (linuxConsole && normal &&
                (i == 0 || (numbers[i - 1] != 1 && numbers[i - 1] != 22))) {
                return ::testing::AssertionFailure() << "colour without intensity: " << shown;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// ECH or EL among the bytes: what a terminal that erases in its own default
// colours (GNU screen) must not be sent.
::testing::AssertionResult hasNoErase(std::string_view bytes) {
    for (const ControlSequence& sequence : controlSequences(bytes)) {
        if (sequence.intermediates.empty() && (sequence.final == 'X' || sequence.final == 'K')) {
            return ::testing::AssertionFailure()
                   << "erase sent: CSI " << sequence.parameters << sequence.final;
        }
    }
    return ::testing::AssertionSuccess();
}

// A renderer wired to an emulated terminal of its size, dialect and colour form.
struct Rig {
    Rig(int rows, int columns, TerminalDialect dialect = TerminalDialect::Xterm,
        bool eraseFills = true, ColourForm form = ColourForm::Terminal)
        : terminal(rows, columns, dialect, form) {
        renderer.setTerminalSize(rows, columns);
        renderer.setDialect(dialect);
        renderer.setEraseFillsBackground(eraseFills);
        // As the terminal's profile has it.
        renderer.setCursorColour(dialect == TerminalDialect::Xterm && form != ColourForm::None);
        renderer.setColourForm(form);
        renderer.invalidate();
    }
    std::string render(const TextScreen& screen) {
        std::string out;
        renderer.render(screen, out);
        terminal.feed(out);
        return out;
    }
    EmulatedTerminal terminal;
    ScreenRenderer renderer;
};

// A page like the program's: a framed banner and lines in several colours.
void drawPage(TextScreen& screen) {
    screen.setColours(9);
    screen.write(std::string(1, '\xc9') + std::string(78, '\xcd') + std::string(1, '\xbb'));
    screen.write(std::string(1, '\xba'));
    screen.setColours(15);
    screen.tabTo(30);
    screen.write("BBS ACRONYMS");
    screen.setColours(9);
    screen.tabTo(80);
    screen.write(std::string(1, '\xba'));
    screen.write(std::string(1, '\xc8') + std::string(78, '\xcd') + std::string(1, '\xbc'));
    for (int line = 0; line < 16; ++line) {
        screen.moveCursor(5 + line, 1);
        screen.setColours(12);
        screen.write("ACR" + std::to_string(line));
        screen.setColours(8);
        screen.tabTo(12);
        screen.write(line % 2 == 0 ? "-" : "=");
        screen.setColours(7);
        screen.tabTo(15);
        screen.write("An expansion of some length, line " + std::to_string(line));
    }
    screen.moveCursor(25, 1);
    screen.setColours(13);
    screen.write("Press any key " + std::string(1, '\xfe'));
}

TEST(ScreenRendererPaint, FirstPaintShowsTheWholeScreenOnBlack) {
    TextScreen screen;
    drawPage(screen);
    Rig rig(25, 80);
    const std::string bytes = rig.render(screen);
    EXPECT_TRUE(showsScreen(rig.terminal, screen));
    EXPECT_TRUE(showsCursor(rig.terminal, screen));
    EXPECT_TRUE(hasNoStrayControls(bytes));
}

TEST(ScreenRendererPaint, EveryColourAndEveryCodeShowsItsGlyph) {
    TextScreen screen;
    for (int code = 0; code < 256; ++code) {
        screen.setColours(code % 16);
        screen.putGlyph(static_cast<std::uint8_t>(code));
    }
    Rig rig(25, 80);
    const std::string bytes = rig.render(screen);
    EXPECT_TRUE(showsScreen(rig.terminal, screen));
    EXPECT_TRUE(hasNoStrayControls(bytes));
}

TEST(ScreenRendererPaint, InvalidateRepaintsATerminalThatLostItsPicture) {
    TextScreen screen;
    drawPage(screen);
    Rig rig(30, 90);
    rig.render(screen);
    // Whatever ran while the program was stopped left text, colours and a
    // cursor behind.
    rig.terminal.feed("\x1b[0;31;44mgarbage\x1b[3;70Hmore text\x1b[28;85H\x1b[K\x1b[?25h\x1b[7m");
    rig.renderer.invalidate();
    rig.render(screen);
    EXPECT_TRUE(showsScreen(rig.terminal, screen));
    EXPECT_TRUE(showsCursor(rig.terminal, screen));
}

TEST(ScreenRendererPaint, LargerTerminalKeepsTheOutsideInDefaultColours) {
    TextScreen screen(43);
    for (int row = 1; row <= 43; ++row) {
        screen.moveCursor(row, 1);
        screen.setColours(row % 16);
        screen.write(std::string(80, static_cast<char>('A' + row % 26)));
    }
    Rig rig(50, 100);
    rig.render(screen);
    EXPECT_TRUE(showsScreen(rig.terminal, screen));

    // Back to 25 rows: rows 26 to 43 lie outside the screen again.
    screen.setRows(25);
    screen.write("after the switch");
    rig.render(screen);
    EXPECT_TRUE(showsScreen(rig.terminal, screen));
}

TEST(ScreenRendererPaint, SmallerTerminalShowsTheTopLeftOfTheScreen) {
    TextScreen screen;
    drawPage(screen);
    screen.moveCursor(25, 80);
    screen.write("#");
    screen.placeCursor(20, 70);
    screen.setCursorShape(CursorShape::Block);
    Rig rig(10, 40);
    rig.render(screen);
    EXPECT_TRUE(showsScreen(rig.terminal, screen));
    EXPECT_TRUE(showsCursor(rig.terminal, screen));

    // Nothing of a change beyond the terminal's edge can be shown.
    screen.moveCursor(15, 50);
    screen.write("unseen");
    screen.placeCursor(20, 70);
    EXPECT_EQ(rig.render(screen), "");
}

TEST(ScreenRendererPaint, ResizedTerminalIsRepaintedAtItsNewSize) {
    TextScreen screen;
    drawPage(screen);
    Rig rig(25, 80);
    rig.render(screen);
    EmulatedTerminal wider(30, 100);
    rig.renderer.setTerminalSize(30, 100);
    std::string bytes;
    rig.renderer.render(screen, bytes);
    wider.feed(bytes);
    EXPECT_TRUE(showsScreen(wider, screen));
}

// Blank runs of every kind: the end of a line (EL), a stretch in the middle
// (ECH), single cells, a whole cleared screen. Without an erase that fills
// with the background they are spaces, and the picture is the same.
TEST(ScreenRendererErase, BlanksAreSpacesWhereErasingMissesTheBackground) {
    const auto blankSome = [](TextScreen& screen) {
        screen.moveCursor(3, 1);
        screen.write(std::string(80, ' '));
        for (int line = 0; line < 16; line += 3) {
            screen.moveCursor(5 + line, 15);
            screen.write(std::string(static_cast<std::size_t>(10 + line * 4), ' '));
            screen.moveCursor(5 + line, 1);
            screen.write(" ");
        }
    };
    for (const bool fills : {true, false}) {
        SCOPED_TRACE(fills ? "erase fills" : "spaces only");
        TextScreen screen;
        drawPage(screen);
        Rig rig(25, 80, TerminalDialect::Xterm, fills);
        std::string bytes = rig.render(screen);
        blankSome(screen);
        const std::string blanking = rig.render(screen);
        EXPECT_TRUE(showsScreen(rig.terminal, screen));
        screen.clear();
        const std::string clearing = rig.render(screen);
        EXPECT_TRUE(showsScreen(rig.terminal, screen));
        bytes += blanking + clearing;
        if (fills) {
            // The rest of this test is only worth something if erasing is
            // what these changes would otherwise get.
            EXPECT_FALSE(hasNoErase(blanking));
            EXPECT_FALSE(hasNoErase(clearing));
        } else {
            EXPECT_TRUE(hasNoErase(bytes));
        }
    }
}

// A screen whose only changes keep every cell as it was sends nothing.
TEST(ScreenRendererDifference, UnchangedScreenSendsNoBytes) {
    TextScreen screen;
    drawPage(screen);
    Rig rig(25, 80);
    rig.render(screen);
    EXPECT_EQ(rig.render(screen), "");

    screen.moveCursor(10, 10);  // the cursor is hidden: nothing to show
    screen.setColours(3);
    EXPECT_EQ(rig.render(screen), "");

    screen.moveCursor(5, 1);
    screen.setColours(12);
    screen.write("ACR0");  // the same text in the same colour
    screen.moveCursor(22, 1);
    screen.write("   ");  // blanks over blanks, whatever the colour
    EXPECT_EQ(rig.render(screen), "");
}

// A fresh screen assigned in the place of the one drawn, and changed as often,
// is drawn all the same.
TEST(ScreenRendererDifference, ScreenPutInThePlaceOfTheOneDrawnIsDrawn) {
    TextScreen screen;
    screen.write("A");
    Rig rig(25, 80);
    rig.render(screen);
    screen = TextScreen();
    screen.write("B");
    rig.render(screen);
    EXPECT_TRUE(showsScreen(rig.terminal, screen));
}

// Short runs of unchanged cells between changes may be written again to
// save a cursor move, but never in another colour.
TEST(ScreenRendererDifference, CellsBetweenChangesKeepTheirColours) {
    for (const ColourForm form : colourForms) {
        SCOPED_TRACE(nameOf(form));
        TextScreen screen;
        screen.setColours(2);
        screen.write("abcdefgh");
        screen.setColours(14);
        screen.write(" \xcd\xcd");
        Rig rig(25, 80, TerminalDialect::Xterm, true, form);
        rig.render(screen);
        screen.setColours(4);
        for (const int column : {1, 3, 6, 10, 12}) {
            screen.moveCursor(1, column);
            screen.write("X");
        }
        rig.render(screen);
        EXPECT_TRUE(showsScreen(rig.terminal, screen));
    }
}

struct CellChange {
    const char* name;
    std::function<void(TextScreen&)> apply;
};

void PrintTo(const CellChange& change, std::ostream* out) {
    *out << change.name;
}

class ScreenRendererCellChange : public ::testing::TestWithParam<CellChange> {};

// In the PC form a colour costs up to 14 bytes more: SGR 38;2;255;255;255
// for 97.
TEST_P(ScreenRendererCellChange, OneChangedCellCostsAFewBytes) {
    for (const ColourForm form : colourForms) {
        SCOPED_TRACE(nameOf(form));
        TextScreen screen;
        drawPage(screen);
        Rig rig(25, 80, TerminalDialect::Xterm, true, form);
        rig.render(screen);
        GetParam().apply(screen);
        const std::string bytes = rig.render(screen);
        EXPECT_FALSE(bytes.empty() && form != ColourForm::None);
        EXPECT_LT(bytes.size(), form == ColourForm::Pc ? 34U : 20U);
        EXPECT_TRUE(showsScreen(rig.terminal, screen));
    }
}

INSTANTIATE_TEST_SUITE_P(Cells, ScreenRendererCellChange,
                         ::testing::Values(CellChange{"GlyphInTheMiddle",
                                                      [](TextScreen& s) {
                                                          s.moveCursor(12, 40);
                                                          s.setColours(14);
                                                          s.write("X");
                                                      }},
                                           CellChange{"BoxGlyphTopLeft",
                                                      [](TextScreen& s) {
                                                          s.moveCursor(1, 1);
                                                          s.setColours(1);
                                                          s.write("\xcd");
                                                      }},
                                           CellChange{"BlankOverAGlyph",
                                                      [](TextScreen& s) {
                                                          s.moveCursor(7, 20);
                                                          s.write(" ");
                                                      }},
                                           CellChange{"LastCellOfTheLastRow",
                                                      [](TextScreen& s) {
                                                          s.moveCursor(25, 80);
                                                          s.write("*");
                                                      }},
                                           CellChange{"ColourOnly",
                                                      [](TextScreen& s) {
                                                          s.moveCursor(5, 1);
                                                          s.setColours(15);
                                                          s.write("A");
                                                      }}),
                         [](const ::testing::TestParamInfo<CellChange>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST(ScreenRendererCursor, ShapesAndVisibilityFollowTheScreen) {
    TextScreen screen;
    drawPage(screen);
    Rig rig(25, 80);
    rig.render(screen);
    EXPECT_FALSE(rig.terminal.cursorVisible());

    screen.placeCursor(24, 10);
    screen.setCursorShape(CursorShape::Block);
    rig.render(screen);
    EXPECT_TRUE(showsCursor(rig.terminal, screen));

    screen.setCursorShape(CursorShape::LowerHalf);
    rig.render(screen);
    EXPECT_TRUE(showsCursor(rig.terminal, screen));

    // Typing moves the shown cursor along; a full row shows it on column 80.
    screen.placeCursor(24, 1);
    screen.write(std::string(80, 'x'));
    rig.render(screen);
    EXPECT_TRUE(showsScreen(rig.terminal, screen));
    EXPECT_TRUE(showsCursor(rig.terminal, screen));

    screen.setCursorShape(CursorShape::Hidden);
    rig.render(screen);
    EXPECT_TRUE(showsCursor(rig.terminal, screen));
}

TEST(ScreenRendererCursor, NothingIsSentTwice) {
    TextScreen screen;
    Rig rig(25, 80);
    // Over glyphs, which need nothing written for the cursor.
    screen.placeCursor(3, 1);
    screen.write("abcdef");
    rig.render(screen);
    screen.placeCursor(3, 3);
    screen.setCursorShape(CursorShape::Block);
    rig.render(screen);
    // Only the shape changes: no move, no show.
    screen.setCursorShape(CursorShape::LowerHalf);
    EXPECT_EQ(rig.render(screen), "\x1b[4 q");
    // Only the position changes: a short move and nothing else.
    screen.placeCursor(3, 4);
    EXPECT_LE(rig.render(screen).size(), 4U);
    EXPECT_TRUE(showsCursor(rig.terminal, screen));
    // Hidden twice: hidden once.
    screen.setCursorShape(CursorShape::Hidden);
    EXPECT_FALSE(rig.render(screen).empty());
    screen.placeCursor(5, 5);
    EXPECT_EQ(rig.render(screen), "");
}

TEST(ScreenRendererCursor, InvalidateSendsTheCursorStateAgain) {
    TextScreen screen;
    Rig rig(25, 80);
    rig.render(screen);
    rig.terminal.feed("\x1b[?25h");  // a shell showed the cursor meanwhile
    rig.renderer.invalidate();
    rig.render(screen);
    EXPECT_FALSE(rig.terminal.cursorVisible());
}

// The cursor has the display's light grey for as long as it is shown, and
// the terminal's own colour back whenever it is hidden or given back; the
// terminal's own is never reset where it was not replaced.
TEST(ScreenRendererCursor, ColourWhileShownAndGivenBackWhenHidden) {
    constexpr std::string_view grey = "\x1b]12;#AAAAAA\a";
    constexpr std::string_view own = "\x1b]112\a";
    const auto has = [](const std::string& bytes, std::string_view part) {
        return bytes.find(part) != std::string::npos;
    };
    TextScreen screen;
    drawPage(screen);
    Rig rig(25, 80);
    EXPECT_FALSE(has(rig.render(screen), grey));
    EXPECT_EQ(rig.renderer.cursorColourReset(), "");

    screen.placeCursor(24, 10);
    screen.setCursorShape(CursorShape::LowerHalf);
    EXPECT_TRUE(has(rig.render(screen), grey));
    EXPECT_EQ(rig.renderer.cursorColourReset(), own);
    screen.setCursorShape(CursorShape::Block);
    EXPECT_FALSE(has(rig.render(screen), grey)) << "set once while shown";

    screen.setCursorShape(CursorShape::Hidden);
    EXPECT_TRUE(has(rig.render(screen), own));
    EXPECT_EQ(rig.renderer.cursorColourReset(), "");
    screen.placeCursor(5, 5);
    EXPECT_FALSE(has(rig.render(screen), own)) << "given back once";

    // Shown again, then given back by the back end (a stop) and shown after
    // the resume: set again.
    screen.setCursorShape(CursorShape::Block);
    EXPECT_TRUE(has(rig.render(screen), grey));
    rig.renderer.cursorColourGivenBack();
    rig.renderer.invalidate();
    EXPECT_TRUE(has(rig.render(screen), grey));

    // A terminal that is not told the colour (the Linux console) never is.
    Rig console(25, 80, TerminalDialect::LinuxConsole);
    EXPECT_FALSE(has(console.render(screen), grey));
    screen.setCursorShape(CursorShape::Hidden);
    EXPECT_FALSE(has(console.render(screen), own));
    EXPECT_EQ(console.renderer.cursorColourReset(), "");
}

std::size_t countOf(std::string_view bytes, std::string_view part) {
    std::size_t count = 0;
    for (auto at = bytes.find(part); at != std::string_view::npos; at = bytes.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The line editor as the program runs it: the cursor shown where it waits,
// resting while a key's echo is drawn, shown again after it, and hidden
// when the line is done. The colour is set when the cursor first shows and
// given back once at the end; no echo carries an OSC, nor any frame that
// shows the cursor again.
TEST(ScreenRendererCursor, ColourSetOnceForTheEditorNeverAroundAnEcho) {
    constexpr std::string_view grey = "\x1b]12;#AAAAAA\a";
    constexpr std::string_view own = "\x1b]112\a";
    constexpr std::string_view osc = "\x1b]";
    for (const ColourForm form : {ColourForm::Terminal, ColourForm::Pc}) {
        SCOPED_TRACE(nameOf(form));
        TextScreen screen;
        drawPage(screen);
        Rig rig(25, 80, TerminalDialect::Xterm, true, form);
        rig.render(screen);
        screen.setColours(5);
        screen.placeCursor(12, 28);
        screen.setCursorShape(CursorShape::Block);
        std::string session = rig.render(screen);
        EXPECT_EQ(countOf(session, grey), 1U);
        for (const char letter : std::string_view("mj")) {
            SCOPED_TRACE(std::string("the echo of ") + letter);
            screen.setCursorShape(CursorShape::Resting);
            screen.putGlyph(static_cast<std::uint8_t>(letter));
            const std::string echo = rig.render(screen);
            EXPECT_EQ(countOf(echo, osc), 0U) << echo;
            EXPECT_FALSE(rig.terminal.cursorVisible());
            EXPECT_EQ(rig.renderer.cursorColourReset(), own) << "the colour stays the editor's";
            screen.setCursorShape(letter == 'm' ? CursorShape::Block : CursorShape::LowerHalf);
            const std::string shown = rig.render(screen);
            EXPECT_EQ(countOf(shown, osc), 0U) << shown;
            EXPECT_TRUE(showsCursor(rig.terminal, screen));
            EXPECT_TRUE(showsScreen(rig.terminal, screen));
            session += echo + shown;
        }
        // A stop while the cursor rests gives the colour back (the back end
        // sends the reset); the repaint after the continue leaves it to the
        // cursor's next showing.
        screen.setCursorShape(CursorShape::Resting);
        screen.putGlyph('x');
        session += rig.render(screen);
        rig.renderer.cursorColourGivenBack();
        session += own;
        rig.renderer.invalidate();
        const std::string repainted = rig.render(screen);
        EXPECT_EQ(countOf(repainted, osc), 0U) << repainted;
        screen.setCursorShape(CursorShape::Block);
        const std::string again = rig.render(screen);
        EXPECT_EQ(countOf(again, grey), 1U) << "set again after the continue";
        session += repainted + again;

        screen.setCursorShape(CursorShape::Hidden);
        const std::string done = rig.render(screen);
        EXPECT_EQ(countOf(done, own), 1U);
        EXPECT_EQ(rig.renderer.cursorColourReset(), "");
        session += done;
        EXPECT_EQ(countOf(session, osc), 4U)
            << "one OSC 12 and one OSC 112 on each side of the stop";
        screen.placeCursor(20, 1);
        screen.write("after the editor");
        EXPECT_EQ(countOf(rig.render(screen), osc), 0U);
    }
}

// Where a terminal draws the block cursor in the colours of the cell under
// it (alacritty does where they are too alike), a blank that the terminal
// keeps in its default foreground on the screen's black shows the cursor
// black on black. The blank under a shown cursor is written with a
// foreground of its own, other than the background, and still shows blank;
// the cursor's cell over a glyph, and every cell while the cursor is
// hidden, cost nothing more.
TEST(ScreenRendererCursor, TheBlankUnderTheCursorHasAForegroundToDrawItWith) {
    struct Case {
        const char* name;
        int promptColour;  // the pen held when the cursor first shows
        ColourForm form;
    };
    const Case cases[] = {
        {"after a magenta prompt", 5, ColourForm::Terminal},
        {"after a blue prompt, too dark to stand out", 1, ColourForm::Terminal},
        {"in 24-bit colour", 5, ColourForm::Pc},
        {"in 24-bit colour after black", 0, ColourForm::Pc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextScreen screen;
        drawPage(screen);
        Rig rig(25, 80, TerminalDialect::Xterm, true, c.form);
        rig.render(screen);
        screen.placeCursor(12, 1);
        screen.setColours(c.promptColour);
        screen.write("Prompt:");
        rig.render(screen);
        screen.setCursorShape(CursorShape::Block);
        rig.render(screen);
        EXPECT_TRUE(showsScreen(rig.terminal, screen));
        EXPECT_TRUE(showsCursor(rig.terminal, screen));
        const testing::Cell under = rig.terminal.cell(12, 8);
        EXPECT_EQ(under.text, " ");
        EXPECT_TRUE(testing::showsBlackBackground(under, c.form)) << describe(under);
        EXPECT_NE(under.foreground, testing::defaultColour) << describe(under);
        if (c.form == ColourForm::Pc) {
            EXPECT_NE(under.foregroundRgb, under.backgroundRgb) << describe(under);
        } else {
            EXPECT_NE(under.foreground, under.background) << describe(under);
        }
        if (c.promptColour == 1 || c.promptColour == 0) {
            EXPECT_TRUE(testing::showsForeground(under, 7, c.form))
                << "the cursor's own grey: " << describe(under);
        }
        // Over a glyph the cell has its colours already.
        screen.setCursorShape(CursorShape::Resting);
        screen.placeCursor(12, 7);
        screen.setCursorShape(CursorShape::Block);
        EXPECT_LE(rig.render(screen).size(), 3U) << "a step back alone";
    }
    // Without colours the screen's blanks are the terminal's own.
    TextScreen screen;
    Rig rig(25, 80, TerminalDialect::Xterm, true, ColourForm::None);
    rig.render(screen);
    screen.placeCursor(12, 8);
    screen.setCursorShape(CursorShape::Block);
    EXPECT_EQ(rig.render(screen).find(" \x1b[D"), std::string::npos);
}

// The Linux console knows neither DECSCUSR nor, when older, SGR 90..97.
constexpr std::array<TerminalDialect, 2> dialects = {TerminalDialect::Xterm,
                                                     TerminalDialect::LinuxConsole};

std::string nameOf(TerminalDialect dialect) {
    return dialect == TerminalDialect::LinuxConsole ? "LinuxConsole" : "Xterm";
}

TEST(ScreenRendererDialect, EachPaletteColourHasItsParameters) {
    struct Colour {
        int palette;
        const char* xtermSgr;
        const char* linuxSgr;
    };
    const Colour colours[] = {
        {0, "30", "22;30"}, {1, "34", "22;34"}, {2, "32", "22;32"}, {3, "36", "22;36"},
        {4, "31", "22;31"}, {5, "35", "22;35"}, {6, "33", "22;33"}, {7, "37", "22;37"},
        {8, "90", "1;30"},  {9, "94", "1;34"},  {10, "92", "1;32"}, {11, "96", "1;36"},
        {12, "91", "1;31"}, {13, "95", "1;35"}, {14, "93", "1;33"}, {15, "97", "1;37"},
    };
    for (const TerminalDialect dialect : dialects) {
        for (const Colour& colour : colours) {
            SCOPED_TRACE(nameOf(dialect) + " colour " + std::to_string(colour.palette));
            TextScreen screen;
            screen.setColours(colour.palette);
            screen.write("X");
            Rig rig(25, 80, dialect);
            const std::string bytes = rig.render(screen);
            const std::string sgr =
                dialect == TerminalDialect::LinuxConsole ? colour.linuxSgr : colour.xtermSgr;
            EXPECT_NE(bytes.find("[" + sgr + "mX"), std::string::npos);
            EXPECT_TRUE(showsScreen(rig.terminal, screen));
        }
    }
}

// The Linux console's intensity outlives the colour it came with: every
// change between a colour and its bright twin, and every repaint (SGR 0
// resets the intensity), must set it again.
TEST(ScreenRendererDialect, LinuxConsoleIntensityFollowsTheColour) {
    TextScreen screen;
    for (int column = 0; column < 16; ++column) {
        screen.setColours(column % 2 == 0 ? 1 : 9);
        screen.write(std::string(1, static_cast<char>('a' + column)));
    }
    Rig rig(25, 80, TerminalDialect::LinuxConsole);
    std::string bytes = rig.render(screen);
    EXPECT_TRUE(showsScreen(rig.terminal, screen));

    // Single cells, close enough that the cells in between may be written
    // again, each in the other intensity.
    for (const int column : {1, 4, 6, 9, 12}) {
        screen.moveCursor(1, column);
        screen.setColours(column % 2 == 0 ? 1 : 9);
        screen.write("X");
    }
    bytes += rig.render(screen);
    EXPECT_TRUE(showsScreen(rig.terminal, screen));

    rig.terminal.feed("\x1b[1;32mleft bold");
    rig.renderer.invalidate();
    bytes += rig.render(screen);
    EXPECT_TRUE(showsScreen(rig.terminal, screen));
    EXPECT_TRUE(speaksDialect(bytes, TerminalDialect::LinuxConsole));
}

TEST(ScreenRendererDialect, CursorShapesInEachDialect) {
    struct Shapes {
        TerminalDialect dialect;
        const char* block;
        const char* lowerHalf;
        const char* reset;
    };
    const Shapes table[] = {
        {TerminalDialect::Xterm, "\x1b[2 q", "\x1b[4 q", "\x1b[0 q"},
        {TerminalDialect::LinuxConsole, "\x1b[?6c", "\x1b[?4c", "\x1b[?0c"},
    };
    for (const Shapes& shapes : table) {
        SCOPED_TRACE(nameOf(shapes.dialect));
        TextScreen screen;
        drawPage(screen);
        screen.placeCursor(24, 10);
        screen.setCursorShape(CursorShape::Block);
        Rig rig(25, 80, shapes.dialect);
        const std::string first = rig.render(screen);
        EXPECT_NE(first.find(shapes.block), std::string::npos);
        EXPECT_TRUE(speaksDialect(first, shapes.dialect));
        EXPECT_TRUE(showsScreen(rig.terminal, screen));
        EXPECT_TRUE(showsCursor(rig.terminal, screen));

        screen.setCursorShape(CursorShape::LowerHalf);
        EXPECT_EQ(rig.render(screen), shapes.lowerHalf);
        EXPECT_TRUE(showsCursor(rig.terminal, screen));
        screen.setCursorShape(CursorShape::Block);
        EXPECT_EQ(rig.render(screen), shapes.block);
        EXPECT_TRUE(showsCursor(rig.terminal, screen));

        EXPECT_EQ(rig.renderer.cursorShapeReset(), shapes.reset);
    }
}

// The terminal's own shape (a user's bar, say) is only reset once the
// program has replaced it.
TEST(ScreenRendererCursor, ResetOnlyOnceAShapeWasSent) {
    for (const TerminalDialect dialect : dialects) {
        SCOPED_TRACE(nameOf(dialect));
        TextScreen screen;
        drawPage(screen);
        Rig rig(25, 80, dialect);
        rig.render(screen);
        EXPECT_EQ(rig.renderer.cursorShapeReset(), "") << "the cursor was never shown";

        screen.placeCursor(24, 10);
        screen.setCursorShape(CursorShape::LowerHalf);
        rig.render(screen);
        EXPECT_NE(rig.renderer.cursorShapeReset(), "");
        screen.setCursorShape(CursorShape::Hidden);
        rig.render(screen);
        EXPECT_NE(rig.renderer.cursorShapeReset(), "") << "hiding keeps the shape";

        // Given back (the program stopped), then a picture without a cursor.
        rig.renderer.cursorShapeGivenBack();
        EXPECT_EQ(rig.renderer.cursorShapeReset(), "");
        rig.renderer.invalidate();
        rig.render(screen);
        EXPECT_EQ(rig.renderer.cursorShapeReset(), "");
        screen.setCursorShape(CursorShape::Block);
        rig.render(screen);
        EXPECT_NE(rig.renderer.cursorShapeReset(), "") << "sent again after the stop";
    }
}

// A renderer told its terminal's dialect after it has drawn paints the whole
// picture again in the new one.
TEST(ScreenRendererDialect, ChangedDialectRepaintsInTheNewOne) {
    TextScreen screen;
    drawPage(screen);
    screen.placeCursor(24, 10);
    screen.setCursorShape(CursorShape::LowerHalf);
    Rig rig(25, 80);
    rig.render(screen);

    EmulatedTerminal console(25, 80, TerminalDialect::LinuxConsole);
    rig.renderer.setDialect(TerminalDialect::LinuxConsole);
    std::string bytes;
    rig.renderer.render(screen, bytes);
    console.feed(bytes);
    EXPECT_TRUE(speaksDialect(bytes, TerminalDialect::LinuxConsole));
    EXPECT_TRUE(showsScreen(console, screen));
    EXPECT_TRUE(showsCursor(console, screen));
}

// The PC palette's own values where the terminal takes 24-bit colour; the
// intensity alone where it shows no colour, bold for the light colours.
TEST(ScreenRendererColourForm, EachPaletteColourHasItsParameters) {
    struct Colour {
        int palette;
        const char* pcSgr;
        bool bold;
    };
    const Colour colours[] = {
        {0, "38;2;0;0;0", false},      {1, "38;2;0;0;170", false},
        {2, "38;2;0;170;0", false},    {3, "38;2;0;170;170", false},
        {4, "38;2;170;0;0", false},    {5, "38;2;170;0;170", false},
        {6, "38;2;170;85;0", false},   {7, "38;2;170;170;170", false},
        {8, "38;2;85;85;85", false},   {9, "38;2;85;85;255", true},
        {10, "38;2;85;255;85", true},  {11, "38;2;85;255;255", true},
        {12, "38;2;255;85;85", true},  {13, "38;2;255;85;255", true},
        {14, "38;2;255;255;85", true}, {15, "38;2;255;255;255", true},
    };
    for (const Colour& colour : colours) {
        SCOPED_TRACE("colour " + std::to_string(colour.palette));
        TextScreen screen;
        screen.setColours(colour.palette);
        screen.write("X");
        Rig pc(25, 80, TerminalDialect::Xterm, true, ColourForm::Pc);
        const std::string pcBytes = pc.render(screen);
        EXPECT_NE(pcBytes.find("\x1b[48;2;0;0;0m\x1b[2J"), std::string::npos);
        EXPECT_NE(pcBytes.find(std::string("[") + colour.pcSgr + "mX"), std::string::npos);
        EXPECT_TRUE(showsScreen(pc.terminal, screen));

        Rig plain(25, 80, TerminalDialect::Xterm, true, ColourForm::None);
        const std::string plainBytes = plain.render(screen);
        EXPECT_EQ(plainBytes.find("\x1b[1mX") != std::string::npos, colour.bold);
        EXPECT_TRUE(speaksDialect(plainBytes, TerminalDialect::Xterm, ColourForm::None));
        EXPECT_TRUE(showsScreen(plain.terminal, screen));
    }
}

// Without colour the screen's background is the terminal's own: one erase
// in its default colours leaves every blank, whatever the terminal's size
// or how it erases.
TEST(ScreenRendererColourForm, WithoutColourErasingInDefaultColoursIsEnough) {
    TextScreen screen;
    drawPage(screen);
    Rig exact(25, 80, TerminalDialect::Xterm, true, ColourForm::None);
    const std::string exactBytes = exact.render(screen);
    for (const bool fills : {true, false}) {
        Rig larger(30, 100, TerminalDialect::Xterm, fills, ColourForm::None);
        EXPECT_EQ(larger.render(screen), exactBytes);
        EXPECT_TRUE(showsScreen(larger.terminal, screen));
    }
    // Blanking reaches what lies right of the screen too: EL is as good there.
    screen.moveCursor(7, 20);
    screen.write(std::string(61, ' '));
    Rig larger(30, 100, TerminalDialect::Xterm, false, ColourForm::None);
    larger.render(screen);
    EXPECT_TRUE(showsScreen(larger.terminal, screen));
}

// A renderer told another colour form after it has drawn paints the whole
// picture again in the new one.
TEST(ScreenRendererColourForm, ChangedFormRepaintsInTheNewOne) {
    TextScreen screen;
    drawPage(screen);
    Rig rig(25, 80);
    rig.render(screen);
    for (const ColourForm form : {ColourForm::Pc, ColourForm::None, ColourForm::Terminal}) {
        SCOPED_TRACE(nameOf(form));
        EmulatedTerminal terminal(25, 80, TerminalDialect::Xterm, form);
        rig.renderer.setColourForm(form);
        std::string bytes;
        rig.renderer.render(screen, bytes);
        terminal.feed(bytes);
        EXPECT_TRUE(showsScreen(terminal, screen));
        EXPECT_TRUE(speaksDialect(bytes, TerminalDialect::Xterm, form));
    }
}

// A few hundred random operations, the terminal compared with the screen
// after every render.
struct TerminalSize {
    int rows;
    int columns;
    TerminalDialect dialect = TerminalDialect::Xterm;
    bool eraseFills = true;
    ColourForm form = ColourForm::Terminal;
};

std::string nameOf(const TerminalSize& size) {
    return std::to_string(size.rows) + "x" + std::to_string(size.columns) +
           (size.dialect == TerminalDialect::LinuxConsole ? "LinuxConsole" : "") +
           (size.eraseFills ? "" : "SpacesOnly") + nameOf(size.form);
}

void PrintTo(const TerminalSize& size, std::ostream* out) {
    *out << nameOf(size);
}

class ScreenRendererRandom : public ::testing::TestWithParam<TerminalSize> {};

std::string randomText(std::mt19937& random) {
    std::uniform_int_distribution<int> length(0, 120);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> printable(32, 126);
    std::uniform_int_distribution<int> control(0, 31);
    std::uniform_int_distribution<int> high(127, 255);
    std::string text(static_cast<std::size_t>(length(random)), ' ');
    for (char& character : text) {
        const int which = kind(random);
        const int code = which < 5 ? printable(random) : which < 7 ? control(random) : high(random);
        character = static_cast<char>(code);
    }
    return text;
}

TEST_P(ScreenRendererRandom, TerminalAlwaysShowsTheScreen) {
    std::mt19937 random(4711);
    const auto pick = [&random](int low, int highest) {
        return std::uniform_int_distribution<int>(low, highest)(random);
    };
    TextScreen screen;
    Rig rig(GetParam().rows, GetParam().columns, GetParam().dialect, GetParam().eraseFills,
            GetParam().form);
    rig.render(screen);
    for (int step = 0; step < 400; ++step) {
        const int operation = pick(0, 99);
        if (operation < 30) {
            screen.write(randomText(random));
        } else if (operation < 40) {
            screen.writeLine(randomText(random));
        } else if (operation < 50) {
            screen.putGlyph(static_cast<std::uint8_t>(pick(0, 255)));
        } else if (operation < 62) {
            screen.moveCursor(pick(1, screen.rows()), pick(1, 80));
        } else if (operation < 72) {
            screen.setColours(pick(0, 15));
        } else if (operation < 78) {
            screen.tabTo(pick(1, 100));
        } else if (operation < 86) {
            screen.setCursorShape(static_cast<CursorShape>(pick(0, 2)));
        } else if (operation < 90) {
            screen.placeCursor(pick(1, screen.rows()), pick(1, 81));
        } else if (operation < 93) {
            screen.clear();
        } else if (operation < 97) {
            screen.setRows(pick(0, 1) == 0 ? 25 : 43);
        } else {
            rig.terminal.feed("\x1b[0;35;46mlost picture\x1b[2;2H\x1b[?25h");
            rig.renderer.invalidate();
        }
        const std::string bytes = rig.render(screen);
        ASSERT_TRUE(showsScreen(rig.terminal, screen)) << "after step " << step;
        ASSERT_TRUE(showsCursor(rig.terminal, screen)) << "after step " << step;
        ASSERT_TRUE(hasNoStrayControls(bytes)) << "after step " << step;
        ASSERT_TRUE(speaksDialect(bytes, GetParam().dialect, GetParam().form))
            << "after step " << step;
        // Without colour an erase in the terminal's own colours is right.
        if (!GetParam().eraseFills && GetParam().form != ColourForm::None) {
            ASSERT_TRUE(hasNoErase(bytes)) << "after step " << step;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    TerminalSizes, ScreenRendererRandom,
    ::testing::Values(TerminalSize{25, 80}, TerminalSize{43, 80}, TerminalSize{50, 100},
                      TerminalSize{25, 100}, TerminalSize{20, 60}, TerminalSize{44, 81},
                      TerminalSize{25, 80, TerminalDialect::LinuxConsole},
                      TerminalSize{25, 80, TerminalDialect::Xterm, false},
                      TerminalSize{50, 100, TerminalDialect::Xterm, false},
                      TerminalSize{25, 80, TerminalDialect::Xterm, true, ColourForm::Pc},
                      TerminalSize{50, 100, TerminalDialect::Xterm, false, ColourForm::Pc},
                      TerminalSize{25, 80, TerminalDialect::LinuxConsole, true, ColourForm::Pc},
                      TerminalSize{25, 80, TerminalDialect::Xterm, true, ColourForm::None},
                      TerminalSize{44, 81, TerminalDialect::Xterm, false, ColourForm::None},
                      TerminalSize{25, 80, TerminalDialect::LinuxConsole, true, ColourForm::None}),
    [](const ::testing::TestParamInfo<TerminalSize>& testInfo) { return nameOf(testInfo.param); });

}  // namespace
}  // namespace clc
