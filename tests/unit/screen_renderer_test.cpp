// The renderer's bytes are fed into libvterm, a real terminal emulator, and
// what it then shows is compared with the text screen cell by cell.
#include "console/screen_renderer.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "console/code_page_437.h"
#include "console/text_screen.h"

namespace clc {
namespace {

// libvterm's colour index for each palette index: SGR 30..37 give 0..7 and
// SGR 90..97 give 8..15, in ANSI order (red before blue).
constexpr std::array<int, 16> terminalIndexOf = {0, 4,  2,  6,  1, 5,  3,  7,
                                                 8, 12, 10, 14, 9, 13, 11, 15};

// A terminal of a given size, in the mode the back end leaves a terminal in.
class EmulatedTerminal {
public:
    EmulatedTerminal(int rows, int columns)
        : rows_(rows), columns_(columns), vterm_(vterm_new(rows, columns)) {
        vterm_set_utf8(vterm_.get(), 1);
        screen_ = vterm_obtain_screen(vterm_.get());
        callbacks_.settermprop = &EmulatedTerminal::onTermProp;
        vterm_screen_set_callbacks(screen_, &callbacks_, this);
        vterm_screen_reset(screen_, 1);
        feed("\x1b[?7l");  // autowrap off, as the back end sets it
    }

    void feed(std::string_view bytes) {
        vterm_input_write(vterm_.get(), bytes.data(), bytes.size());
    }

    int rows() const { return rows_; }
    int columns() const { return columns_; }

    // Rows and columns from 1, like the text screen's.
    VTermScreenCell cell(int row, int column) const {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
        return cell;
    }
    std::pair<int, int> cursor() const {
        VTermPos position{};
        vterm_state_get_cursorpos(vterm_obtain_state(vterm_.get()), &position);
        return {position.row + 1, position.col + 1};
    }

    bool cursorVisible = true;
    int cursorShape = VTERM_PROP_CURSORSHAPE_BLOCK;

private:
    static int onTermProp(VTermProp property, VTermValue* value, void* user) {
        auto* self = static_cast<EmulatedTerminal*>(user);
        if (property == VTERM_PROP_CURSORVISIBLE) self->cursorVisible = value->boolean != 0;
        if (property == VTERM_PROP_CURSORSHAPE) self->cursorShape = value->number;
        return 1;
    }

    struct FreeVTerm {
        void operator()(VTerm* vterm) const { vterm_free(vterm); }
    };

    int rows_;
    int columns_;
    std::unique_ptr<VTerm, FreeVTerm> vterm_;
    VTermScreen* screen_ = nullptr;
    VTermScreenCallbacks callbacks_{};
};

bool isBlankCode(std::uint8_t code) {
    return code == ' ' || code == 0 || code == 255;
}

std::string describe(const VTermScreenCell& cell) {
    std::ostringstream text;
    text << "U+" << std::hex << cell.chars[0] << std::dec << " fg ";
    if (VTERM_COLOR_IS_INDEXED(&cell.fg)) {
        text << "index " << int{cell.fg.indexed.idx};
    } else {
        text << (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? "default" : "rgb");
    }
    text << " bg ";
    if (VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) {
        text << "default";
    } else if (VTERM_COLOR_IS_INDEXED(&cell.bg)) {
        text << "index " << int{cell.bg.indexed.idx};
    } else {
        text << "rgb";
    }
    return text.str();
}

bool showsBlank(const VTermScreenCell& cell) {
    return cell.chars[0] == 0 || cell.chars[0] == ' ';
}

bool hasBlackBackground(const VTermScreenCell& cell) {
    return !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) && VTERM_COLOR_IS_INDEXED(&cell.bg) &&
           cell.bg.indexed.idx == 0;
}

// Every cell of the terminal: the screen area as the text screen holds it, on
// black; the rest blank in the terminal's default colours.
::testing::AssertionResult showsScreen(const EmulatedTerminal& terminal, const TextScreen& screen) {
    int mismatches = 0;
    std::ostringstream report;
    for (int row = 1; row <= terminal.rows(); ++row) {
        for (int column = 1; column <= terminal.columns(); ++column) {
            const VTermScreenCell got = terminal.cell(row, column);
            bool good = true;
            std::string expected;
            if (row <= screen.rows() && column <= TextScreen::columns) {
                const Cell& cell = screen.cell(row, column);
                if (isBlankCode(cell.code)) {
                    good = showsBlank(got) && hasBlackBackground(got);
                    expected = "blank on black";
                } else {
                    good = got.chars[0] == unicodeOf(cell.code) && got.chars[1] == 0 &&
                           VTERM_COLOR_IS_INDEXED(&got.fg) &&
                           got.fg.indexed.idx == terminalIndexOf[cell.foreground] &&
                           hasBlackBackground(got);
                    expected = "code " + std::to_string(cell.code) + " in colour " +
                               std::to_string(cell.foreground) + " on black";
                }
            } else {
                good = showsBlank(got) && VTERM_COLOR_IS_DEFAULT_BG(&got.bg);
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
    if (screen.cursorShape() == CursorShape::Hidden) {
        if (!terminal.cursorVisible) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "cursor shown, should be hidden";
    }
    if (!terminal.cursorVisible) return ::testing::AssertionFailure() << "cursor hidden";
    const int shape = screen.cursorShape() == CursorShape::Block ? VTERM_PROP_CURSORSHAPE_BLOCK
                                                                 : VTERM_PROP_CURSORSHAPE_UNDERLINE;
    if (terminal.cursorShape != shape) {
        return ::testing::AssertionFailure() << "cursor shape " << terminal.cursorShape;
    }
    const int row = std::min({screen.cursorRow(), screen.rows(), terminal.rows()});
    const int column = std::min({screen.cursorColumn(), TextScreen::columns, terminal.columns()});
    const auto [gotRow, gotColumn] = terminal.cursor();
    if (gotRow == row && gotColumn == column) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "cursor at " << gotRow << "," << gotColumn << ", expected " << row << "," << column;
}

// Cell content must never reach the terminal as a C0 or C1 control: the only
// controls sent are ESC (starting a sequence) and CR.
::testing::AssertionResult hasNoStrayControls(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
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

// A renderer wired to an emulated terminal of its size.
struct Rig {
    Rig(int rows, int columns) : terminal(rows, columns) {
        renderer.setTerminalSize(rows, columns);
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

// Short runs of unchanged cells between changes may be written again to
// save a cursor move, but never in another colour.
TEST(ScreenRendererDifference, CellsBetweenChangesKeepTheirColours) {
    TextScreen screen;
    screen.setColours(2);
    screen.write("abcdefgh");
    screen.setColours(14);
    screen.write(" \xcd\xcd");
    Rig rig(25, 80);
    rig.render(screen);
    screen.setColours(4);
    for (const int column : {1, 3, 6, 10, 12}) {
        screen.moveCursor(1, column);
        screen.write("X");
    }
    rig.render(screen);
    EXPECT_TRUE(showsScreen(rig.terminal, screen));
}

struct CellChange {
    const char* name;
    std::function<void(TextScreen&)> apply;
};

void PrintTo(const CellChange& change, std::ostream* out) {
    *out << change.name;
}

class ScreenRendererCellChange : public ::testing::TestWithParam<CellChange> {};

TEST_P(ScreenRendererCellChange, OneChangedCellCostsAFewBytes) {
    TextScreen screen;
    drawPage(screen);
    Rig rig(25, 80);
    rig.render(screen);
    GetParam().apply(screen);
    const std::string bytes = rig.render(screen);
    EXPECT_FALSE(bytes.empty());
    EXPECT_LT(bytes.size(), 20U);
    EXPECT_TRUE(showsScreen(rig.terminal, screen));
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
    EXPECT_FALSE(rig.terminal.cursorVisible);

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
    EXPECT_FALSE(rig.terminal.cursorVisible);
}

// A few hundred random operations, the terminal compared with the screen
// after every render.
struct TerminalSize {
    int rows;
    int columns;
};

void PrintTo(const TerminalSize& size, std::ostream* out) {
    *out << size.rows << "x" << size.columns;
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
    Rig rig(GetParam().rows, GetParam().columns);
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
    }
}

INSTANTIATE_TEST_SUITE_P(TerminalSizes, ScreenRendererRandom,
                         ::testing::Values(TerminalSize{25, 80}, TerminalSize{43, 80},
                                           TerminalSize{50, 100}, TerminalSize{20, 60},
                                           TerminalSize{44, 81}),
                         [](const ::testing::TestParamInfo<TerminalSize>& testInfo) {
                             return std::to_string(testInfo.param.rows) + "x" +
                                    std::to_string(testInfo.param.columns);
                         });

}  // namespace
}  // namespace clc
