// Wake-ups from the terminal: the input's file status flags and owner, which
// it shares with the shell, while the back end holds it and after every way
// out; and keys that come while no wait runs, which the next take of keys
// finds without being told by a wait.
#include "terminal/input_wakeup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/program_exit.h"
#include "forked_child.h"
#include "ignored_signal.h"
#include "terminal/terminal_device.h"
#include "tests/support/eventually.h"

namespace clc {
namespace {

using namespace std::chrono_literals;

using testing::eventually;
using testing::patience;

// A pseudo-terminal whose slave side plays the user's terminal. Its output
// is small enough for the kernel's buffer, so nobody needs to read it.
struct Pty {
    Pty() {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, &size), 0);
    }
    ~Pty() {
        ::close(master);
        ::close(slave);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    void type(std::string_view keys) const {
        EXPECT_EQ(::write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    int master = -1;
    int slave = -1;
};

// What the open file description behind `fd` holds.
struct Ownership {
    int flags = 0;
    f_owner_ex owner{};
    bool async() const { return (flags & O_ASYNC) != 0; }
    bool ownedBy(pid_t pid) const { return owner.type == F_OWNER_PID && owner.pid == pid; }
    friend bool operator==(const Ownership& a, const Ownership& b) {
        return a.flags == b.flags && a.owner.type == b.owner.type && a.owner.pid == b.owner.pid;
    }
};

Ownership ownershipOf(int fd) {
    Ownership now;
    now.flags = ::fcntl(fd, F_GETFL);
    EXPECT_EQ(::fcntl(fd, F_GETOWN_EX, &now.owner), 0);
    return now;
}

void PrintTo(const Ownership& o, std::ostream* out) {
    *out << "flags " << std::hex << o.flags << std::dec << ", owner type " << o.owner.type
         << " pid " << o.owner.pid;
}

struct PriorOwner {
    const char* name;
    __pid_type type;
    bool ownGroup;
};

const PriorOwner priorOwners[] = {
    {"NoOwner", F_OWNER_PID, false},
    {"TheShellsGroup", F_OWNER_PGRP, true},
};

class InputWakeupOwner : public ::testing::TestWithParam<PriorOwner> {};

TEST_P(InputWakeupOwner, SendsSigioToThisProcessOnlyWhileEnabled) {
    // A test that enables the wake-up without the back end has no handler for it.
    const testing::IgnoredSignal quiet(SIGIO);
    const Pty pty;
    const f_owner_ex prior{GetParam().type, GetParam().ownGroup ? ::getpgrp() : 0};
    ASSERT_EQ(::fcntl(pty.slave, F_SETOWN_EX, &prior), 0);
    const Ownership before = ownershipOf(pty.slave);
    {
        InputWakeup wakeup;
        ASSERT_TRUE(wakeup.enable(pty.slave));
        const Ownership during = ownershipOf(pty.slave);
        EXPECT_TRUE(during.async());
        EXPECT_TRUE(during.ownedBy(::getpid())) << ::testing::PrintToString(during);
        EXPECT_EQ(during.flags & ~O_ASYNC, before.flags) << "no other flag is touched";
        wakeup.disable();
        EXPECT_EQ(ownershipOf(pty.slave), before);
        ASSERT_TRUE(wakeup.enable(pty.slave)) << "enabled again after a stop";
    }
    EXPECT_EQ(ownershipOf(pty.slave), before) << "given back by the destructor";
}

INSTANTIATE_TEST_SUITE_P(Owners, InputWakeupOwner, ::testing::ValuesIn(priorOwners),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(InputWakeup, LeavesAnythingButATerminalAlone) {
    const testing::IgnoredSignal quiet(SIGIO);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const int devNull = ::open("/dev/null", O_RDONLY);
    for (const int fd : {ends[0], devNull}) {
        const Ownership before = ownershipOf(fd);
        InputWakeup wakeup;
        EXPECT_FALSE(wakeup.enable(fd));
        EXPECT_FALSE(wakeup.enabled());
        EXPECT_EQ(ownershipOf(fd), before);
    }
    ::close(ends[0]);
    ::close(ends[1]);
    ::close(devNull);
}

TEST(InputWakeup, LeavesAWakeUpThatIsNotItsOwnAlone) {
    const testing::IgnoredSignal quiet(SIGIO);
    const Pty pty;
    ASSERT_EQ(::fcntl(pty.slave, F_SETFL, ::fcntl(pty.slave, F_GETFL) | O_ASYNC), 0);
    const Ownership before = ownershipOf(pty.slave);
    {
        InputWakeup wakeup;
        EXPECT_FALSE(wakeup.enable(pty.slave));
    }
    EXPECT_EQ(ownershipOf(pty.slave), before);
    ASSERT_EQ(::fcntl(pty.slave, F_SETFL, before.flags & ~O_ASYNC), 0);
}

// A check point finds a key that came while the program was busy (no wait
// ran to see it), as a poll at every check point would.
TEST(TerminalDeviceWakeup, KeyThatComesWhileNoWaitRunsIsTakenInAtALaterTake) {
    const Pty pty;
    TerminalDevice device(pty.slave, pty.slave);
    ASSERT_TRUE(device.open());
    EXPECT_TRUE(ownershipOf(pty.slave).async());
    std::vector<KeyPress> keys;
    device.takeKeys(keys);
    ASSERT_TRUE(keys.empty());
    for (const char key : std::string_view("abc")) {
        pty.type(std::string(1, key));
        EXPECT_TRUE(eventually([&] {
            device.takeKeys(keys);
            return !keys.empty();
        })) << "the key never came";
        EXPECT_EQ(keys, std::vector<KeyPress>{KeyPress::character(key)});
        keys.clear();
    }
    device.close();
}

// Every way out that the program itself takes puts the shared flags back.
struct WayOut {
    const char* name;
    std::function<void(TerminalDevice&)> leave;
};

const WayOut waysOut[] = {
    {"Close", [](TerminalDevice& device) { device.close(); }},
    {"CloseTwice",
     [](TerminalDevice& device) {
         device.close();
         device.close();
     }},
    {"Destruction", [](TerminalDevice&) {}},
};

class TerminalDeviceWayOut : public ::testing::TestWithParam<WayOut> {};

TEST_P(TerminalDeviceWayOut, GivesTheInputsFlagsAndOwnerBack) {
    const Pty pty;
    const Ownership before = ownershipOf(pty.slave);
    {
        TerminalDevice device(pty.slave, pty.slave);
        ASSERT_TRUE(device.open());
        EXPECT_TRUE(ownershipOf(pty.slave).ownedBy(::getpid()));
        GetParam().leave(device);
    }
    EXPECT_EQ(ownershipOf(pty.slave), before);
}

INSTANTIATE_TEST_SUITE_P(Ways, TerminalDeviceWayOut, ::testing::ValuesIn(waysOut),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A device in a child process on the same open file description as the
// test's, waiting for keys until a signal stops, ends or crashes it.
class WaitingChild {
public:
    explicit WaitingChild(int slave)
        : process_([slave] {
              const rlimit noCore{0, 0};
              ::setrlimit(RLIMIT_CORE, &noCore);
              TerminalDevice device(slave, slave);
              if (!device.open()) ::_exit(100);
              try {
                  for (;;) {
                      std::vector<KeyPress> keys;
                      device.takeKeys(keys);
                      // "!" crashes the child, as a fault in the program would.
                      for (const KeyPress& key : keys) {
                          if (key == KeyPress::character('!')) ::abort();
                      }
                      device.waitForInput();
                  }
              } catch (const ProgramExit& exit) {
                  ::_exit(exit.status);
              }
          }) {}

    pid_t pid() const { return process_.pid(); }
    // The child's end: its exit status, or 128 plus the signal that killed it.
    std::optional<int> ending() {
        const std::optional<int> status =
            process_.reap(std::chrono::duration_cast<std::chrono::milliseconds>(patience));
        if (!status) return std::nullopt;
        return WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
    }

private:
    testing::ForkedChild process_;
};

TEST(TerminalDeviceWakeupChild, StopGivesTheFlagsBackAndContinueTakesThemAgain) {
    const Pty pty;
    const Ownership before = ownershipOf(pty.slave);
    WaitingChild child(pty.slave);
    ASSERT_GT(child.pid(), 0);
    ASSERT_TRUE(eventually([&] { return ownershipOf(pty.slave).ownedBy(child.pid()); }));

    ASSERT_EQ(::kill(child.pid(), SIGTSTP), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child.pid(), &status, WUNTRACED), child.pid());
    ASSERT_TRUE(WIFSTOPPED(status));
    EXPECT_EQ(ownershipOf(pty.slave), before) << "while stopped, the shell has its terminal";

    ASSERT_EQ(::kill(child.pid(), SIGCONT), 0);
    EXPECT_TRUE(eventually([&] { return ownershipOf(pty.slave).ownedBy(child.pid()); }));
    pty.type("x");  // the continued child takes keys as before
    ASSERT_EQ(::kill(child.pid(), SIGTERM), 0);
    EXPECT_EQ(child.ending(), 128 + SIGTERM);
    EXPECT_EQ(ownershipOf(pty.slave), before);
}

TEST(TerminalDeviceWakeupChild, CrashGivesTheFlagsBack) {
    const Pty pty;
    const Ownership before = ownershipOf(pty.slave);
    WaitingChild child(pty.slave);
    ASSERT_GT(child.pid(), 0);
    ASSERT_TRUE(eventually([&] { return ownershipOf(pty.slave).ownedBy(child.pid()); }));
    pty.type("!");
    EXPECT_EQ(child.ending(), 128 + SIGABRT);
    EXPECT_EQ(ownershipOf(pty.slave), before);
}

}  // namespace
}  // namespace clc
