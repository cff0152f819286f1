// The program under locales of other character sets than UTF-8, as a user of
// such a terminal meets it: every glyph is one byte, so the picture keeps its
// layout, with printable stand-ins for the glyphs the set lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "tests/e2e/command_screens.h"
#include "tests/e2e/listing_screens.h"
#include "tests/e2e/session_checks.h"
#include "tests/e2e/terminal_session.h"

namespace clc::e2e {
namespace {

SessionOptions underLocale(std::string locale, int rows = 25) {
    SessionOptions options = sized(rows, 80);
    options.locale = std::move(locale);
    return options;
}

bool onlyAscii(std::string_view written) {
    return std::all_of(written.begin(), written.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

struct LocaleCase {
    const char* name;
    const char* locale;
    bool ascii;  // the terminal is taken to show ASCII alone
};

void PrintTo(const LocaleCase& c, std::ostream* out) {
    *out << c.locale;
}

const LocaleCase localeCases[] = {
    {"C", "C", true},
    {"Posix", "POSIX", true},
    {"Utf8", "C.UTF-8", false},
    // Locales this system does not have still name their character set.
    {"MissingUtf8", "xx_XX.UTF-8", false},
    {"MissingLatin1", "xx_XX.ISO-8859-1", true},
    {"MissingOtherSet", "xx_XX.KOI8-R", true},
};

class LocaleFirstPage : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleFirstPage, IsExactInTheGlyphsTheTerminalShows) {
    const LocaleCase& c = GetParam();
    TerminalSession session(underLocale(c.locale));
    const ExpectedScreen page = framePage(listingPage(1));
    ASSERT_TRUE(showsEventually(session, c.ascii ? inAscii(page) : page));
    EXPECT_EQ(onlyAscii(session.output()), c.ascii);
    EXPECT_TRUE(noStrayControls(session.output()));
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleFirstPage, ::testing::ValuesIn(localeCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The help's lines and arrows, the closing screen's frame and the dots of its
// numbers: every glyph the program draws, each one byte.
TEST(LocaleAscii, HelpAndClosingScreenKeepTheirLayout) {
    TerminalSession session(underLocale("C", 43));
    ASSERT_TRUE(showsEventually(session, inAscii(framePage(listingPage(1)))));
    ASSERT_TRUE(press(session, keys::f1));
    ASSERT_TRUE(showsEventually(session, inAscii(helpScreen())));
    ASSERT_TRUE(press(session, keys::f2));
    ASSERT_TRUE(showsEventually(session, inAscii(closingScreen())));
    EXPECT_EQ(pressUntilExit(session, keys::space), ExitStatus::exitedWith(0));
    EXPECT_TRUE(terminalGivenBack(session));
    EXPECT_TRUE(onlyAscii(session.output()));
}

// ISO-8859-1 has the middle dot of the closing screen's numbers: it goes out
// as the set's own byte, and every other glyph as its ASCII stand-in. (The
// emulator here reads UTF-8, so the bytes are what is looked at.)
TEST(LocaleLatin1, ClosingScreenDotsAreTheSetsOwnByte) {
    TerminalSession session(underLocale("xx_XX.ISO-8859-1", 43));
    ASSERT_TRUE(session.waitForTextAnywhere("FoNdLe a KeY"));
    ASSERT_TRUE(press(session, keys::f2));
    ASSERT_TRUE(session.waitForTextAnywhere("Thank you for using CLC!"));
    const std::string& written = session.output();
    EXPECT_NE(written.find("212\xB7"
                           "555\xB7"
                           "0142"),
              std::string::npos);
    EXPECT_TRUE(session.waitForTextAnywhere("+==========================+"));
    for (const char byte : written) {
        if (static_cast<unsigned char>(byte) >= 0x80) {
            ASSERT_EQ(static_cast<unsigned char>(byte), 0xB7)
                << "a byte that is no glyph of the screen";
        }
    }
    EXPECT_EQ(pressUntilExit(session, keys::space), ExitStatus::exitedWith(0));
    EXPECT_TRUE(terminalGivenBack(session));
}

}  // namespace
}  // namespace clc::e2e
