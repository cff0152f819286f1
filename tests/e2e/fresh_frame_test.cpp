// A page drawn after the screen scrolled or held other text shows only the
// frame and its entries: nothing of the earlier screen stays on the banner
// and footer rows.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/e2e/command_screens.h"
#include "tests/e2e/listing_screens.h"
#include "tests/e2e/session_checks.h"
#include "tests/e2e/terminal_session.h"

namespace clc::e2e {
namespace {

struct UsedScreenCase {
    std::string_view name;
    int refusals;  // answers that are refused with "Redo from start"
};
void PrintTo(const UsedScreenCase& c, std::ostream* out) {
    *out << c.name;
}

// Types the answer a key at a time, each read before the next, then Enter.
::testing::AssertionResult answer(TerminalSession& session, std::string_view text) {
    for (char c : text) {
        if (auto pressed = press(session, std::string_view(&c, 1)); !pressed) return pressed;
    }
    return press(session, keys::enter);
}

class FreshFrameAfterJumpQuestion : public ::testing::TestWithParam<UsedScreenCase> {};

TEST_P(FreshFrameAfterJumpQuestion, NextPageShowsNothingOfTheQuestion) {
    TerminalSession session;
    ASSERT_TRUE(showsPage(session, 1));
    ASSERT_TRUE(press(session, keys::f4));
    ASSERT_TRUE(showsEventually(session, questionScreen()));
    // Each refused answer scrolls the question and its messages further up.
    for (int i = 0; i < GetParam().refusals; ++i) ASSERT_TRUE(answer(session, "a,"));
    ASSERT_TRUE(answer(session, "hello"));
    ASSERT_TRUE(session.send(keys::space));
    EXPECT_TRUE(showsPage(session, 2));
}

INSTANTIATE_TEST_SUITE_P(Refusals, FreshFrameAfterJumpQuestion,
                         ::testing::Values(UsedScreenCase{"None", 0}, UsedScreenCase{"Four", 4},
                                           UsedScreenCase{"Seven", 7}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace clc::e2e
