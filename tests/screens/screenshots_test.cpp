// The pictures of the program's screens committed for the README still show
// what the program shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/screens/screen_tour.h"

#ifndef CLC_SCREENS_DIR
#error "CLC_SCREENS_DIR must name the folder of the committed pictures"
#endif
#ifndef CLC_SCREENSHOTS_COMMAND
#error "CLC_SCREENSHOTS_COMMAND must say how to draw them afresh"
#endif

namespace clc::screens {
namespace {

std::string firstDifference(const std::string& committed, const std::string& now) {
    std::istringstream a(committed);
    std::istringstream b(now);
    std::string lineA;
    std::string lineB;
    for (int line = 1;; ++line) {
        // Both streams are read in every round, before either result is tested, so they stay on
        // the same line number.
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB) return "no line differs";
        if (!moreA || !moreB || lineA != lineB) {
            return "line " + std::to_string(line) + " committed: " + (moreA ? lineA : "(none)") +
                   "\n        now: " + (moreB ? lineB : "(none)");
        }
    }
}

class CommittedScreenshot : public ::testing::TestWithParam<Screenshot> {};

TEST_P(CommittedScreenshot, ShowsWhatTheProgramShows) {
    const Screenshot& screenshot = GetParam();
    const std::filesystem::path file = std::filesystem::path(CLC_SCREENS_DIR) / screenshot.file;
    const std::string regenerate =
        "draw the screenshots afresh with: " CLC_SCREENSHOTS_COMMAND " (and look at them)";
    // Binary, because the comparison below is byte for byte.
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file << " is missing; " << regenerate;
    const std::string committed{std::istreambuf_iterator<char>(in), {}};

    // Must come before the session, whose program starts with the environment set here.
    useUtf8Locale();
    e2e::TerminalSession session;
    ASSERT_TRUE(screenshot.reach(session)) << "the screen never came:\n" << session.screen().dump();
    // Reached is drawn, but a loaded machine may still be delivering it:
    // the picture is compared until it matches or the time is up.
    std::string now;
    // Each try draws the picture anew; on failure `now` holds the last one, which firstDifference
    // then sets against the committed text.
    const bool same = session.waitUntil([&] {
        now = pictureOf(session, screenshot);
        return now == committed;
    });
    EXPECT_TRUE(same) << file << " no longer shows what the program shows; " << regenerate << "\n"
                      << firstDifference(committed, now) << "\nThe terminal shows:\n"
                      << session.screen().dump();
}

INSTANTIATE_TEST_SUITE_P(Screens, CommittedScreenshot, ::testing::ValuesIn(screenshots()),
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so the ending goes: "first_page.svg" becomes "first_page". A
                             // file name without a dot would make erase throw, and two names alike
                             // up to the dot would clash.
                             std::string name(info.param.file);
                             name.erase(name.find('.'));
                             return name;
                         });

}  // namespace
}  // namespace clc::screens
