/*
 * Drives a Console over a scripted device and checks what reaches the screen, the key queue and
 * the device's counters. The fixture opens the console before each of its tests, so a test scripts
 * keys or changes the window first and then makes its calls. A fatal error surfaces as a
 * ProgramExit exception carrying status 255, which lets a test look at the device afterwards.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/program_exit.h"
#include "tests/support/counting_check_points.h"
#include "tests/support/scripted_device.h"
#include "tests/support/trimmed.h"

namespace clc {
namespace {

using testing::CountingCheckPoints;
using testing::ScriptedDevice;
using testing::trimmed;

class ConsoleTest : public ::testing::Test {
protected:
    ScriptedDevice device;
    // Must stay below device: members are initialised in declaration order, and the console is
    // built on the device.
    Console console{device};

    void SetUp() override { console.openConsole(); }

    // Runs `call`, expecting it to end the program with `status`.
    int exitStatusOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const ProgramExit& exit) {
            return exit.status;
        }
        // The call returned normally; -1 cannot be mistaken for the expected 255.
        return -1;
    }
};

struct IllegalCall {
    const char* name;
    std::function<void(Console&)> call;
};

class IllegalCallTest : public ConsoleTest, public ::testing::WithParamInterface<IllegalCall> {};

TEST_P(IllegalCallTest, EndsTheProgramThroughTheFatalError) {
    console.moveCursor(10, 5);
    // The fatal error waits for a key before it ends the program, so the key is scripted ahead of
    // the call.
    device.type(KeyPress::character('k'));
    EXPECT_EQ(exitStatusOf([&] { GetParam().call(console); }), 255);
    // Taken at the wait, because closing the console blanks the screen.
    const TextScreen& screen = device.screensAtWaits.at(0);
    EXPECT_EQ(trimmed(screen, 11), "Illegal function call");
    EXPECT_EQ(trimmed(screen, 12), "");
    EXPECT_EQ(trimmed(screen, 13), "Press any key to return to system");
    EXPECT_EQ(device.closes, 1);
}

// Rows and columns are tried one step outside 1 to 25 and 1 to 80. A display of 30 rows is refused
// although it lies between the accepted 25 and 43.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, IllegalCallTest,
    ::testing::Values(IllegalCall{"Row26", [](Console& c) { c.moveCursor(26, 1); }},
                      IllegalCall{"Row0", [](Console& c) { c.moveCursor(0, 1); }},
                      IllegalCall{"Column81", [](Console& c) { c.moveCursor(1, 81); }},
                      IllegalCall{"Column0", [](Console& c) { c.moveCursor(1, 0); }},
                      IllegalCall{"Visible2", [](Console& c) { c.moveCursor(1, 1, 2); }},
                      IllegalCall{"Foreground16", [](Console& c) { c.setColours(16, 0); }},
                      IllegalCall{"Rows30", [](Console& c) { c.setRows(30); }}),
    [](const ::testing::TestParamInfo<IllegalCall>& param) { return param.param.name; });

TEST_F(ConsoleTest, LastRowIsReachableOnBothDisplays) {
    console.moveCursor(25, 1);
    EXPECT_EQ(console.cursorPosition().row, 25);
    // The row limit follows the display: row 43 is legal only after this call.
    console.setRows(43);
    console.moveCursor(43, 80);
    EXPECT_EQ(console.cursorPosition().row, 43);
}

TEST_F(ConsoleTest, DisplayThatCannotGrowIsAFatalError) {
    device.window = WindowSize{25, 80};
    device.type(KeyPress::character(' '));
    EXPECT_EQ(exitStatusOf([&] { console.setRows(43); }), 255);
    // The refused change leaves the screen at its old size.
    EXPECT_EQ(console.screen().rows(), 25);
}

// Does without the fixture, whose SetUp would open the console before the window could be made a
// row too short.
TEST(ConsoleOpenTest, TerminalThatCannotGiveTheDisplayIsAFatalError) {
    ScriptedDevice device;
    device.window = WindowSize{24, 80};
    device.type(KeyPress::character(' '));
    Console console(device);
    try {
        console.openConsole();
        FAIL() << "the console opened";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.status, 255);
    }
    EXPECT_EQ(device.closes, 1);
}

TEST_F(ConsoleTest, CheckPointBeginsEveryLogicOperationButNotInsideALineInput) {
    CountingCheckPoints checkPoints(console);
    int& checks = checkPoints.count;
    console.clearScreen();
    console.setColours(5, 0);
    console.moveCursor(3, 3);
    console.write("ab");
    console.writeLine("cd");
    console.tabTo(9);
    console.setRows(43);
    (void)console.pollKey();
    // One check for each of the eight calls above, pollKey included.
    EXPECT_EQ(checks, 8);
    {
        Console::CheckPointsSuspended quiet(console);
        console.write("x");
        (void)console.pollKey();
        console.checkPointNow();
    }
    // Read after the suspension has ended, so the three calls inside it are not made up for later
    // either.
    EXPECT_EQ(checks, 8);
}

// Shown where the user can see it: before a wait, and under a key that is
// read. A poll that finds nothing sends nothing, so that a frame and the
// page written after it go out as one difference.
TEST_F(ConsoleTest, EverythingWrittenIsShownBeforeAWaitAndUnderAKeyRead) {
    console.write("page");
    // Only the difference counts, whatever was presented earlier.
    const int before = device.presents;
    EXPECT_FALSE(console.pollKey());
    EXPECT_EQ(device.presents, before) << "a poll that finds nothing";

    device.type(KeyPress::character('a'));
    (void)console.waitKey();
    ASSERT_FALSE(device.screensAtWaits.empty());
    EXPECT_TRUE(device.screensAtWaits.front().rowText(1).starts_with("page"));

    console.write(" two");
    device.typeAhead({KeyPress::character('b')});
    EXPECT_TRUE(console.pollKey());
    EXPECT_TRUE(device.shown.rowText(1).starts_with("page two")) << "under the key read";
}

TEST_F(ConsoleTest, KeysComeOutInArrivalOrderAndOverflowIsDropped) {
    std::vector<KeyPress> burst;
    // Codes run from 1 to 200 and start again: i = 199 gives 200, i = 200 gives 1.
    for (int i = 0; i < 300; ++i) burst.push_back(KeyPress::character(1 + i % 200));
    device.typeAhead(burst);
    EXPECT_TRUE(console.keyWaiting());
    EXPECT_EQ(console.keyQueue().size(), KeyQueue::capacity);
    // The earliest keys survive a full queue; the overflow costs later ones.
    EXPECT_EQ(console.pollKey(), KeyPress::character(1));
    EXPECT_EQ(console.pollKey(), KeyPress::character(2));
    console.dropKeys();
    EXPECT_FALSE(console.keyWaiting());
    EXPECT_EQ(console.pollKey(), std::nullopt);
}

TEST_F(ConsoleTest, BellCodeSoundsTheBellAndDrawsNothing) {
    // Split in two because a hex escape takes every hex digit that follows: "\x07b" would be the
    // single character 0x7B.
    console.write(
        "a\x07"
        "b");
    EXPECT_EQ(device.bells, 1);
    EXPECT_EQ(trimmed(console.screen(), 1), "ab");
}

TEST_F(ConsoleTest, CloseLeavesTheScreenBlank) {
    console.write("something");
    console.closeConsole();
    EXPECT_EQ(trimmed(device.shown, 1), "");
    EXPECT_EQ(device.closes, 1);
}

}  // namespace
}  // namespace clc
