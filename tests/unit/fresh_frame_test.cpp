// A frame drawn over an earlier screen shows nothing of it on the banner and
// footer rows, whatever that screen held or how far it had scrolled.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "program_fixture.h"

namespace clc {
namespace {

using testing::enter;
using testing::fKey;
using testing::space;

constexpr int frameRows[] = {1, 2, 3, 4, 23, 24, 25};

struct FreshFrameCase {
    const char* name;
    // Types what leads to a frame drawn over a used screen, shown at the
    // last wait the script reaches.
    std::function<void(testing::ScriptedDevice&)> script;
};

void PrintTo(const FreshFrameCase& c, std::ostream* out) {
    *out << c.name;
}

void answerJump(testing::ScriptedDevice& device, std::string_view answer) {
    for (const KeyPress key : testing::typed(answer)) device.type(key);
    device.type(enter);
}

// One hex digit per cell: the foreground (blank cells have none).
std::string coloursOf(const TextScreen& screen, int row) {
    std::string colours;
    for (int column = 1; column <= TextScreen::columns; ++column) {
        colours += "0123456789abcdef"[screen.cell(row, column).foreground & 15];
    }
    return colours;
}

// The first page as the program shows it, its frame drawn on a blank screen.
TextScreen firstPage() {
    testing::ScriptedDevice device;
    Console console{device};
    KeyTraps traps{console};
    Lister lister{console, traps};
    registerCommands(lister);
    try {
        lister.start();
    } catch (const testing::ScriptExhausted&) {
    }
    return device.screensAtWaits.at(0);
}

class FreshFrameTest : public testing::ProgramFixture,
                       public ::testing::WithParamInterface<FreshFrameCase> {};

const FreshFrameCase freshFrameCases[] = {
    // Each refusal scrolls the text area by a row or more, which carries
    // the question, the answer and the message up into the banner rows.
    {"SevenRefusedJumpAnswers",
     [](testing::ScriptedDevice& d) {
         d.type(fKey(4));
         for (int i = 0; i < 7; ++i) answerJump(d, "a,");
         answerJump(d, "hello");
         d.type(space);
     }},
    {"FourRefusedJumpAnswers",
     [](testing::ScriptedDevice& d) {
         d.type(fKey(4));
         for (int i = 0; i < 4; ++i) answerJump(d, "a,");
         answerJump(d, "hello");
         d.type(space);
     }},
    // Help text written while a page is listed scrolls up with the entries.
    {"HelpWhileAPageIsListed",
     [](testing::ScriptedDevice& d) {
         d.beforeTake = [&d](int take) {
             if (take == 200) d.typeAhead({fKey(1)});
         };
         d.type(space);
     }},
};

TEST_P(FreshFrameTest, BannerAndFooterRowsHoldOnlyTheFrame) {
    GetParam().script(device);
    EXPECT_EQ(run(), scriptRanDry);
    ASSERT_GE(device.screensAtWaits.size(), 2u);
    const TextScreen first = firstPage();
    const TextScreen& shown = device.screensAtWaits.back();
    for (int row : frameRows) {
        EXPECT_EQ(shown.rowText(row), first.rowText(row)) << "row " << row;
        EXPECT_EQ(coloursOf(shown, row), coloursOf(first, row)) << "row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(UsedScreens, FreshFrameTest, ::testing::ValuesIn(freshFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace clc
