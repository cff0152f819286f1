// What the back end sends to the display: only changes, the whole picture
// again when it may have been lost, and a window that can hold the screen.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <ostream>
#include <string>

#include "fake_terminal.h"
#include "terminal/terminal_device.h"
#include "watchdog.h"

namespace clc {
namespace {

using namespace std::chrono_literals;
using testing::FakeTerminal;
using testing::Size;
using testing::standardSize;
using testing::Watchdog;

// Each output() call hands over what was sent since the one before, so every expectation here
// judges a single step. The second present of an unchanged screen must therefore send nothing at
// all.
TEST(TerminalDeviceDisplay, PresentSendsOnlyChangesAndBells) {
    FakeTerminal terminal(standardSize, false);
    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());
    TextScreen screen;
    screen.write("Hello");
    // Takes away what open() sent, so that the next check sees the present alone.
    terminal.output();

    device.present(screen);
    EXPECT_NE(terminal.output().find("Hello"), std::string::npos);
    device.present(screen);
    EXPECT_EQ(terminal.output(), "");

    // The exact comparison below means that a bell brings no repaint with it and sounds once.
    device.bell();
    device.present(screen);
    EXPECT_EQ(terminal.output(), "\a");
    device.bell();
    // No present comes between, so the bell must be out by the time pause returns.
    device.pause(0ms);
    EXPECT_EQ(terminal.output(), "\a") << "a bell is heard before a pause";
}

// What may have cost the terminal its picture, and whether it did.
struct PictureEvent {
    const char* name;
    // Run after the device is open. A signal is raised in the test's own process, and raise
    // returns only after a handler for it has run, so the event has been delivered before the next
    // present or wait. A failed ASSERT leaves only this function, not the test that called it.
    std::function<void(FakeTerminal&)> happen;
    bool pictureLost;
};

const PictureEvent pictureEvents[] = {
    {"ResizedWindow",
     [](FakeTerminal& terminal) {
         terminal.resize({30, 100});
         ASSERT_EQ(::raise(SIGWINCH), 0);
     },
     true},
    {"Continued", [](FakeTerminal&) { ASSERT_EQ(::raise(SIGCONT), 0); }, true},
    // Dragging a window about sends many of these without a new size.
    {"SignalledWithTheSameSize", [](FakeTerminal&) { ASSERT_EQ(::raise(SIGWINCH), 0); }, false},
};

// GoogleTest finds this by the argument's namespace and prints a failing case by its name instead
// of its raw bytes.
void PrintTo(const PictureEvent& event, std::ostream* out) {
    *out << event.name;
}

// A device that has just presented "Hello".
struct PresentedScreen {
    PresentedScreen() {
        // EXPECT, because an ASSERT returns from its function and cannot be used in a constructor.
        EXPECT_TRUE(device.open());
        screen.write("Hello");
        device.present(screen);
        terminal.output();
    }
    // The order of these members matters: the device is built from the terminal's slave, and is
    // destroyed before the terminal it writes to.
    FakeTerminal terminal{standardSize, false};
    TerminalDevice device{terminal.slave(), terminal.slave()};
    TextScreen screen;
};

class TerminalDevicePicture : public ::testing::TestWithParam<PictureEvent> {};

TEST_P(TerminalDevicePicture, IsRepaintedWholeOnlyWhenItMayBeLost) {
    PresentedScreen shown;
    GetParam().happen(shown.terminal);
    shown.device.present(shown.screen);
    const std::string sent = shown.terminal.output();
    if (GetParam().pictureLost) {
        EXPECT_NE(sent.find("\x1b[2J"), std::string::npos);
        EXPECT_NE(sent.find("Hello"), std::string::npos);
    } else {
        // A SIGWINCH without a new size must cost no output, not even a cursor move.
        EXPECT_EQ(sent, "");
    }
}

// The wait must not block while the terminal shows a picture the screen no
// longer has: the console presents first.
TEST(TerminalDeviceInput, WaitEndsAtOnceWhenThePictureWasLostSinceThePresent) {
    for (const PictureEvent& event : pictureEvents) {
        if (!event.pictureLost) continue;  // that wait waits for a key
        SCOPED_TRACE(event.name);
        PresentedScreen shown;
        event.happen(shown.terminal);
        {
            Watchdog watchdog;
            // No key is ever sent and the signal came before this call, so the wait can end only
            // by noticing what had already happened.
            shown.device.waitForInput();
            EXPECT_FALSE(watchdog.fired()) << "the wait blocked with a lost picture";
        }
        // The wait must not use up the loss: the present after it still has to send the whole
        // text.
        shown.device.present(shown.screen);
        EXPECT_NE(shown.terminal.output().find("Hello"), std::string::npos);
    }
}

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Events, TerminalDevicePicture, ::testing::ValuesIn(pictureEvents),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct SizeCase {
    const char* name;
    Size initial;
    bool obeysResize;
    int rowsNeeded;  // 25 is what open() needs; more is an askForRoom()
    bool room;
    // Null means that no size request may be sent, and then none to restore the size at close
    // either.
    const char* request;  // the window-size request sent, if any
    // Compared only where room is false; the empty strings are never checked.
    const char* problem;
};

// A request raises only the side that is too small: 20 rows by 120 columns asks for 25 by 120.
// Requests give rows first, the problem text columns first, so {20, 70} reads as 70x20.
const SizeCase sizeCases[] = {
    {"StandardWindow", {25, 80}, false, 25, true, nullptr, ""},
    {"LargerWindowIsNotShrunk", {50, 200}, false, 25, true, nullptr, ""},
    {"ShortWindowGrows", {24, 80}, true, 25, true, "\x1b[8;25;80t", ""},
    {"OnlyTheShortSideGrows", {20, 120}, true, 25, true, "\x1b[8;25;120t", ""},
    {"OnlyTheNarrowSideGrows", {30, 70}, true, 25, true, "\x1b[8;30;80t", ""},
    {"ShortWindowThatCannotGrow",
     {24, 80},
     false,
     25,
     false,
     "\x1b[8;25;80t",
     "clc: the terminal is 80x24; it needs at least 80 columns and 25 rows"},
    {"SmallWindowThatCannotGrow",
     {20, 70},
     false,
     25,
     false,
     "\x1b[8;25;80t",
     "clc: the terminal is 70x20; it needs at least 80 columns and 25 rows"},
    {"RoomFor43Rows", {25, 80}, true, 43, true, "\x1b[8;43;80t", ""},
    {"RoomFor43RowsAlreadyThere", {50, 100}, false, 43, true, nullptr, ""},
    {"NoRoomFor43Rows",
     {25, 80},
     false,
     43,
     false,
     "\x1b[8;43;80t",
     "clc: the terminal is 80x25; it needs at least 80 columns and 43 rows"},
};

void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.name;
}

class TerminalDeviceSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(TerminalDeviceSize, GrowsWhatIsTooSmallAndGivesItBack) {
    const SizeCase& c = GetParam();
    FakeTerminal terminal(c.initial, c.obeysResize);
    TerminalDevice device(terminal.slave(), terminal.slave());
    const bool opened = device.open();
    // For 25 rows the result of open() is the answer. For 43, open() must succeed first, or
    // askForRoom is not called and the case counts as having no room.
    const bool room = c.rowsNeeded == 25 ? opened : opened && device.askForRoom(c.rowsNeeded);
    EXPECT_EQ(room, c.room);
    EXPECT_EQ(hasRoom(device.windowSize(), c.rowsNeeded), c.room) << "the size it says it has";
    if (!room) {
        EXPECT_EQ(sizeProblemText(*device.windowSize(), c.rowsNeeded), c.problem);
    }

    const std::string sent = terminal.output();
    if (c.request != nullptr) {
        EXPECT_NE(sent.find(c.request), std::string::npos);
    } else {
        EXPECT_EQ(sent.find("\x1b[8;"), std::string::npos);
    }

    device.close();
    const std::string closing = terminal.output();
    const std::string giveBack =
        "\x1b[8;" + std::to_string(c.initial.rows) + ";" + std::to_string(c.initial.columns) + "t";
    // The old size is sent back exactly when a request was made, even if the terminal ignored it:
    // {24, 80} expects 8;24;80 at close in both cases.
    EXPECT_EQ(closing.find(giveBack) != std::string::npos, c.request != nullptr);
    EXPECT_EQ(terminal.size(), c.initial);
}

INSTANTIATE_TEST_SUITE_P(Windows, TerminalDeviceSize, ::testing::ValuesIn(sizeCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The console waits for room in waitForInput: a resize wakes it, and the
// size it then reports is the new one.
TEST(TerminalDeviceSize, AResizeWakesTheWaitAndTheNewSizeIsTheOneReported) {
    FakeTerminal terminal({24, 80}, false);
    TerminalDevice device(terminal.slave(), terminal.slave());
    // open() fails for want of one row, yet the device must still report its size and wait for
    // input afterwards.
    ASSERT_FALSE(device.open());
    EXPECT_EQ(device.windowSize(), (WindowSize{24, 80}));

    terminal.resize({30, 80});
    ::raise(SIGWINCH);
    {
        Watchdog watchdog;
        device.waitForInput();
        EXPECT_FALSE(watchdog.fired()) << "the resize did not end the wait";
    }
    EXPECT_EQ(device.windowSize(), (WindowSize{30, 80}));
    device.close();
}

}  // namespace
}  // namespace clc
