// Keys from the terminal, and the ends of input and output: a hang-up, a
// redirected keyboard, a pipe without a reader.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "console/program_exit.h"
#include "fake_terminal.h"
#include "terminal/terminal_device.h"
#include "watchdog.h"

namespace clc {
namespace {

using namespace std::chrono_literals;
using testing::describeStatus;
using testing::FakeTerminal;
using testing::Fd;
using testing::keysFrom;
using testing::sameMode;
using testing::standardSize;
using testing::waitForChild;
using testing::Watchdog;

TEST(TerminalDeviceInput, WaitReturnsWhenAKeyArrives) {
    FakeTerminal terminal(standardSize, false);
    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());
    std::vector<KeyPress> keys;
    // Taking keys from an idle terminal returns at once with none; blocking is left to
    // waitForInput.
    device.takeKeys(keys);
    EXPECT_TRUE(keys.empty());

    // The delay makes it likely that the wait has begun before the key arrives.
    std::thread typist([&] {
        std::this_thread::sleep_for(20ms);
        terminal.type("z");
    });
    {
        Watchdog watchdog;
        device.waitForInput();
        EXPECT_FALSE(watchdog.fired());
    }
    // The thread must be joined before it goes out of scope, since destroying a joinable
    // std::thread ends the process. The wait does not consume the key: keysFrom still gets the z
    // afterwards.
    typist.join();
    EXPECT_EQ(keysFrom(device, 1), std::vector<KeyPress>{KeyPress::character('z')});
}

TEST(TerminalDeviceInput, LoneEscapeBecomesTheEscKeyAfterAPause) {
    FakeTerminal terminal(standardSize, false);
    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());
    // This byte also begins sequences such as ESC [ A for the Up key, so alone it counts as Esc
    // only once nothing follows.
    terminal.type("\x1b");
    EXPECT_EQ(keysFrom(device, 1), std::vector<KeyPress>{KeyPress::character(27)});
}

TEST(TerminalDeviceInput, HangUpEndsTheProgram) {
    FakeTerminal terminal(standardSize, false);
    TerminalDevice device(terminal.slave(), terminal.slave());
    ASSERT_TRUE(device.open());
    terminal.hangUp();
    std::optional<int> status;
    Watchdog watchdog;
    try {
        // Either call may be the one that notices the hang-up and throws. The turn limit and the
        // watchdog keep a device that never throws from looping for ever; status then stays empty
        // and the comparison below fails.
        for (int turn = 0; turn < 1000 && !watchdog.fired(); ++turn) {
            std::vector<KeyPress> keys;
            device.takeKeys(keys);
            device.waitForInput();
        }
    } catch (const ProgramExit& exit) {
        status = exit.status;
    }
    // 128 plus SIGHUP's number, 1, as shells report a program ended by a hang-up.
    EXPECT_EQ(status, 129);
}

TEST(TerminalDeviceInput, RedirectedInputIsTheKeyboardUntilItEnds) {
    FakeTerminal terminal(standardSize, false);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    Fd readEnd(ends[0]);
    Fd writeEnd(ends[1]);
    ASSERT_EQ(::write(writeEnd.get(), "ab", 2), 2);
    // With the last write end closed, the pipe gives its two bytes and then end of file.
    writeEnd.reset();

    TerminalDevice device(readEnd.get(), terminal.slave());
    ASSERT_TRUE(device.open());
    device.present(TextScreen{});
    std::vector<KeyPress> keys;
    device.takeKeys(keys);
    // The end of input does not cost the keys before it: this take returns both, and only the next
    // one throws.
    EXPECT_EQ(keys, (std::vector<KeyPress>{KeyPress::character('a'), KeyPress::character('b')}));
    std::optional<int> status;
    try {
        device.takeKeys(keys);
    } catch (const ProgramExit& exit) {
        status = exit.status;
    }
    EXPECT_EQ(status, 129);
    // The device still exists here, so the display was given back before the exception reached the
    // test, not by the destructor.
    EXPECT_NE(terminal.output().find("\x1b[?1049l"), std::string::npos);
}

TEST(TerminalDeviceOutput, PipeWithoutAReaderEndsTheProgramAsAHangUp) {
    FakeTerminal terminal(standardSize, false);
    // The mode belongs to the terminal and not to a process, so the parent can see what the child
    // left behind.
    const termios before = terminal.mode();
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);  // `clc | something` whose reader has gone
    Fd writeEnd(ends[1]);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int status = 0;
        try {
            // Declared inside the try so that unwinding destroys the device before _exit, which
            // runs no destructors.
            TerminalDevice device(terminal.slave(), writeEnd.get());
            device.open();
            TextScreen screen;
            screen.write("Hello");
            device.present(screen);
        } catch (const ProgramExit& exit) {
            status = exit.status;
        }
        ::_exit(status);
    }
    writeEnd.reset();
    const std::optional<int> status = waitForChild(child);
    // A child killed by SIGPIPE would fail here, as it must exit by itself with the status.
    EXPECT_TRUE(status && WIFEXITED(*status) &&
                WEXITSTATUS(*status) == TerminalDevice::inputEndedStatus)
        << describeStatus(status);
    EXPECT_TRUE(sameMode(terminal.mode(), before)) << "the keyboard was left raw";
}

}  // namespace
}  // namespace clc
