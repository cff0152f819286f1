// The first screen as it reaches the terminal: the display's setup and the
// first page together, nothing before them, and on a terminal of the
// display's own size every cell drawn at most once (one erase in black, no
// blank screen or erased rows under the text).
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/e2e/listing_screens.h"
#include "tests/e2e/session_checks.h"
#include "tests/e2e/terminal_session.h"

namespace clc::e2e {
namespace {

std::size_t occurrences(const std::string& text, std::string_view what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

TEST(FirstScreen, IsTheDisplaysSetupAndThePageWithEachCellDrawnOnce) {
    TerminalSession session;
    ASSERT_TRUE(showsPage(session, 1));
    session.settle();
    const std::string& bytes = session.output();
    EXPECT_TRUE(bytes.starts_with("\x1b[?1049h")) << "nothing comes before the display";
    EXPECT_EQ(occurrences(bytes, "\x1b[2J"), 1U);
    EXPECT_EQ(bytes.find("\x1b[K"), std::string::npos) << "no row is erased under the text";
    EXPECT_FALSE(std::regex_search(bytes, std::regex("\x1b\\[[0-9]*X"))) << "nor any cell";
    EXPECT_EQ(occurrences(bytes, "\x1b[?25l"), 1U) << "the cursor is hidden once";
}

// A terminal larger than the display keeps what lies outside it in its own
// colours: the erase is in those, and the display's blanks are drawn.
TEST(FirstScreen, OnALargerTerminalErasesInTheTerminalsOwnColours) {
    TerminalSession session(sized(30, 100));
    ASSERT_TRUE(showsPage(session, 1));
    session.settle();
    const std::string& bytes = session.output();
    EXPECT_TRUE(bytes.starts_with("\x1b[?1049h"));
    EXPECT_NE(bytes.find("\x1b[0m\x1b[2J"), std::string::npos);
}

}  // namespace
}  // namespace clc::e2e
