// The screens in each colour form, as the terminal's cells read them back:
// the same pictures in the terminal's own 16 colours, in the PC palette's
// exact values, or without colour, chosen from the terminal type, the
// environment and the option.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "codec/colour_form.h"
#include "tests/e2e/command_screens.h"
#include "tests/e2e/listing_screens.h"
#include "tests/e2e/session_checks.h"
#include "tests/e2e/terminal_session.h"

namespace clc::e2e {
namespace {

struct ColourCase {
    std::string_view name;
    std::string_view term;
    std::vector<std::string> environment;
    std::vector<std::string> arguments;
    ColourForm form;
};

void PrintTo(const ColourCase& c, std::ostream* out) {
    *out << c.name;
}

// Every SGR parameter the program sent, in order.
std::vector<int> sgrParameters(std::string_view bytes) {
    std::vector<int> numbers;
    for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos;
         at = bytes.find("\x1b[", at + 1)) {
        std::size_t end = at + 2;
        while (end < bytes.size() &&
               ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) {
            ++end;
        }
        if (end >= bytes.size() || bytes[end] != 'm') continue;
        std::istringstream parameters(std::string(bytes.substr(at + 2, end - at - 2)));
        for (std::string number; std::getline(parameters, number, ';');) {
            numbers.push_back(number.empty() ? 0 : std::stoi(number));
        }
    }
    return numbers;
}

// Without colour, nothing but the intensity and the reset; in the PC form,
// the colours are 24-bit ones alone.
::testing::AssertionResult sentIn(std::string_view bytes, ColourForm form) {
    const std::vector<int> numbers = sgrParameters(bytes);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const int number = numbers[i];
        bool good = true;
        if (form == ColourForm::None) {
            good = number == 0 || number == 1 || number == 22;
        } else if (form == ColourForm::Pc) {
            if (number == 38 || number == 48) {
                good = i + 4 < numbers.size() && numbers[i + 1] == 2;
                i += 4;
            } else {
                good = number == 0;
            }
        } else {
            good = number != 38 && number != 48;
        }
        if (!good) return ::testing::AssertionFailure() << "SGR parameter " << number;
    }
    return ::testing::AssertionSuccess();
}

class Colours : public ::testing::TestWithParam<ColourCase> {};

// The first page, the help over the second, the letter jump's question with
// its cursor, and the closing screen on 43 rows.
TEST_P(Colours, EveryScreenReadsInItsForm) {
    const ColourCase& c = GetParam();
    SessionOptions options;
    options.term = std::string(c.term);
    options.environment = c.environment;
    options.arguments = c.arguments;
    TerminalSession session(options);
    const auto inForm = [&c](ExpectedScreen screen) {
        screen.setColourForm(c.form);
        return screen;
    };

    ASSERT_TRUE(showsEventually(session, inForm(framePage(listingPage(1)))));
    ASSERT_TRUE(press(session, keys::space));
    ASSERT_TRUE(showsEventually(session, inForm(framePage(listingPage(2)))));
    ASSERT_TRUE(press(session, keys::f1));
    ASSERT_TRUE(showsEventually(session, inForm(helpScreen())));
    ASSERT_TRUE(press(session, keys::space));
    ASSERT_TRUE(press(session, keys::f4));
    ASSERT_TRUE(showsEventually(session, inForm(questionScreen())));
    // The question may be drawn a frame before the line editor shows its cursor.
    EXPECT_TRUE(session.waitUntil([&session] { return session.cursorVisible(); }))
        << "the terminal's own cursor asks for the letter";
    ASSERT_TRUE(session.send("z" + std::string(keys::enter)));
    ASSERT_TRUE(showsEventually(session, inForm(jumpPage(resumeOf('Z')))));
    ASSERT_TRUE(press(session, keys::f2));
    ASSERT_TRUE(showsEventually(session, inForm(closingScreen())));
    EXPECT_TRUE(sentIn(session.output(), c.form));
    // OSC 12 would colour the line editor's cursor.
    if (c.form == ColourForm::None) {
        EXPECT_EQ(session.output().find("\x1b]12;"), std::string::npos);
    }
    EXPECT_EQ(pressUntilExit(session, keys::space), ExitStatus::exitedWith(0));
    EXPECT_TRUE(terminalGivenBack(session));
}

const ColourCase colourCases[] = {
    {"TheTerminalsOwn", "xterm-256color", {}, {}, ColourForm::Terminal},
    {"EmptyNoColorIsUnset", "xterm", {"NO_COLOR="}, {}, ColourForm::Terminal},
    {"NoColor", "xterm-256color", {"NO_COLOR=1", "COLORTERM=truecolor"}, {}, ColourForm::None},
    {"Vt100", "vt100", {}, {}, ColourForm::None},
    {"XtermMono", "xterm-mono", {}, {}, ColourForm::None},
    {"ColortermTruecolor", "xterm-256color", {"COLORTERM=truecolor"}, {}, ColourForm::Pc},
    {"ColortermOnXtermsEight", "xterm", {"COLORTERM=24bit"}, {}, ColourForm::Pc},
    {"RgbInTerminfo", "xterm-direct", {}, {}, ColourForm::Pc},
    // tmux's own flag, in an entry of the tests' terminfo database.
    {"TcInTerminfo", "clc-tc", {}, {}, ColourForm::Pc},
    // The user's word beats what the terminal and NO_COLOR say.
    {"OptionBeatsNoColor",
     "xterm-256color",
     {"NO_COLOR=1"},
     {"--colours=terminal"},
     ColourForm::Terminal},
    {"OptionOnVt100", "vt100", {}, {"--colors=pc"}, ColourForm::Pc},
    {"OptionBeatsTheVariable",
     "xterm-256color",
     {"CLC_COLOURS=pc"},
     {"--colours=none"},
     ColourForm::None},
    {"VariableBeatsNoColor",
     "xterm-256color",
     {"CLC_COLOURS=pc", "NO_COLOR=1"},
     {},
     ColourForm::Pc},
    {"VariableBeatsColorterm",
     "xterm-256color",
     {"CLC_COLOURS=terminal", "COLORTERM=truecolor"},
     {},
     ColourForm::Terminal},
};

INSTANTIATE_TEST_SUITE_P(Forms, Colours, ::testing::ValuesIn(colourCases),
                         [](const ::testing::TestParamInfo<ColourCase>& info) {
                             return std::string(info.param.name);
                         });

// A name the variable does not know is said, and the choice left to the rest.
TEST(ColoursVariable, AnUnknownNameIsSaidAndPassedOver) {
    SessionOptions options;
    options.environment = {"CLC_COLOURS=red", "COLORTERM=truecolor"};
    options.errorsApart = true;
    TerminalSession session(options);
    ExpectedScreen first = framePage(listingPage(1));
    first.setColourForm(ColourForm::Pc);
    ASSERT_TRUE(showsEventually(session, first));
    EXPECT_EQ(session.errors(),
              "clc: CLC_COLOURS is terminal, pc or none, not 'red'; passed over\n");
}

}  // namespace
}  // namespace clc::e2e
