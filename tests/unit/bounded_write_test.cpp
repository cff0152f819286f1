// The write that gives the terminal back: it takes what the terminal takes
// within its budget, never blocks past it, and leaves the file status flags
// it shares with the shell as the shell had them.
#include "terminal/bounded_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

namespace clc {
namespace {

using namespace std::chrono_literals;

struct BoundedCase {
    const char* name;
    bool full;              // the terminal's buffer is full and nobody reads it
    bool nonBlockingNow;    // O_NONBLOCK when the write starts
    bool leaveNonBlocking;  // what the shell had
};

void PrintTo(const BoundedCase& c, std::ostream* out) {
    *out << c.name;
}

const BoundedCase boundedCases[] = {
    {"RoomForAll", false, false, false},
    {"RoomForAllWithTheShellNonBlocking", false, true, true},
    {"FullTerminal", true, false, false},
    {"FullTerminalWithTheShellNonBlocking", true, true, true},
    // A crash handler that cuts into an earlier call finds O_NONBLOCK set by
    // it, and must still leave the shell's own value.
    {"CutIntoAnEarlierCall", true, true, false},
};

void setFlag(int fd, int flag, bool on) {
    const int flags = ::fcntl(fd, F_GETFL);
    ASSERT_GE(flags, 0);
    ASSERT_EQ(::fcntl(fd, F_SETFL, on ? flags | flag : flags & ~flag), 0);
}

// Fills the terminal's buffer until it takes no more: the kernel moves
// bytes on to the reading side's own buffer a little later, so the buffer is
// full once it still takes nothing after a while.
void fill(int fd) {
    setFlag(fd, O_NONBLOCK, true);
    const std::string block(4096, 'x');
    for (int round = 0; round < 1000; ++round) {
        bool tookAny = false;
        while (::write(fd, block.data(), block.size()) > 0) tookAny = true;
        ASSERT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK) << std::strerror(errno);
        if (!tookAny && round > 0) break;
        std::this_thread::sleep_for(20ms);
    }
    setFlag(fd, O_NONBLOCK, false);
}

class BoundedWrite : public ::testing::TestWithParam<BoundedCase> {};

TEST_P(BoundedWrite, TakesWhatFitsWithinItsBudgetAndLeavesTheShellsFlags) {
    const BoundedCase& c = GetParam();
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    if (c.full) fill(slave);
    // A flag of the shell's that has nothing to do with blocking stays.
    setFlag(slave, O_APPEND, true);
    setFlag(slave, O_NONBLOCK, c.nonBlockingNow);

    // In a child: a write that blocks there fails the test instead of
    // hanging it.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(master);
        const std::string bytes = "\x1b[?1049l";
        const std::size_t written =
            writeWithin(slave, bytes.data(), bytes.size(), 100, c.leaveNonBlocking);
        const auto byte = static_cast<char>(written);
        ::_exit(::write(report[1], &byte, 1) == 1 ? 0 : 1);
    }
    ::close(report[1]);

    const auto deadline = std::chrono::steady_clock::now() + 10s;
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    if (done != child) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        FAIL() << "the write never ended";
    }
    char written = -1;
    EXPECT_EQ(::read(report[0], &written, 1), 1);
    ::close(report[0]);
    EXPECT_EQ(written, c.full ? 0 : 8);

    const int flags = ::fcntl(slave, F_GETFL);
    EXPECT_EQ((flags & O_NONBLOCK) != 0, c.leaveNonBlocking);
    EXPECT_NE(flags & O_APPEND, 0);
    EXPECT_EQ(isNonBlocking(slave), c.leaveNonBlocking);
    ::close(master);
    ::close(slave);
}

INSTANTIATE_TEST_SUITE_P(Terminals, BoundedWrite, ::testing::ValuesIn(boundedCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(BoundedWrite, NoDescriptorIsNotNonBlocking) {
    EXPECT_FALSE(isNonBlocking(-1));
}

}  // namespace
}  // namespace clc
