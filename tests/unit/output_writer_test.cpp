/*
 * Runs writeOutput against real descriptors: a pipe that fills up, a pipe without a reader, a
 * device that is full and an invalid number. The tests check the returned status and, for two of
 * the failures, what reaches stderr. One more compares the SIGPIPE handler before and after a
 * failed write.
 */
#include "app/output_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace clc {
namespace {

// Both ends of a pipe, closed on the way out.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int ends[2];
        if (::pipe(ends) == 0) {
            read = ends[0];
            write = ends[1];
        }
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void closeRead() {
        if (read >= 0) ::close(read);
        // The -1 keeps the destructor from closing the same number again after a test has closed
        // this end early.
        read = -1;
    }
    void closeWrite() {
        if (write >= 0) ::close(write);
        write = -1;
    }
};

std::string readAll(int fd) {
    std::string all;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // 0 means that the last write end is closed; an error ends the loop too, with what has
        // arrived so far.
        if (n <= 0) return all;
        all.append(buffer, static_cast<std::size_t>(n));
    }
}

// Far more than a pipe holds, so the writer has to wait for its reader.
std::string largeText() {
    std::string text;
    // 120,000 bytes of "line " and newlines plus 88,890 digits make 208,890 bytes.
    for (int line = 0; line < 20000; ++line) text += "line " + std::to_string(line) + "\n";
    return text;
}

TEST(OutputWriter, EverythingArrivesThroughAPipeThatFillsUp) {
    for (const bool nonBlocking : {false, true}) {
        SCOPED_TRACE(nonBlocking ? "non-blocking" : "blocking");
        Pipe pipe;
        ASSERT_GE(pipe.read, 0);
        // Adds the flag to those already set. A full pipe now fails a write with EAGAIN instead of
        // blocking, so writeOutput has to try again.
        if (nonBlocking) ::fcntl(pipe.write, F_SETFL, ::fcntl(pipe.write, F_GETFL) | O_NONBLOCK);
        const std::string text = largeText();
        std::string received;
        // The reader must run beside the writer: with nobody draining the pipe, a blocking write
        // would never return.
        std::thread reader([&] { received = readAll(pipe.read); });
        const int status = writeOutput(pipe.write, text);
        // Has to come before join(): readAll returns only at end of file, which needs this end
        // closed.
        pipe.closeWrite();
        reader.join();
        EXPECT_EQ(status, 0);
        // Compared inside EXPECT_TRUE so that a failure prints two sizes, not both texts.
        EXPECT_TRUE(received == text) << received.size() << " of " << text.size() << " bytes";
    }
}

TEST(OutputWriter, AReaderThatWentAwayEndsItQuietlyAsSigpipeWould) {
    Pipe pipe;
    ASSERT_GE(pipe.read, 0);
    pipe.closeRead();
    ::testing::internal::CaptureStderr();
    const int status = writeOutput(pipe.write, "AAB    - Amazing Astrofest Bunch\n");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 128 + SIGPIPE);
    EXPECT_EQ(said, "");
}

TEST(OutputWriter, SigpipeIsAsItWasAfterwards) {
    struct sigaction before {};
    ::sigaction(SIGPIPE, nullptr, &before);
    Pipe pipe;
    ASSERT_GE(pipe.read, 0);
    pipe.closeRead();
    writeOutput(pipe.write, "x\n");
    struct sigaction after {};
    ::sigaction(SIGPIPE, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST(OutputWriter, OtherFailuresSayWhyOnceAndGiveTheirStatus) {
    // Opening this device succeeds, but writing to it fails with ENOSPC.
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0) << "no /dev/full";
    ::testing::internal::CaptureStderr();
    const int status = writeOutput(full, "AAB    - Amazing Astrofest Bunch\n");
    const std::string said = ::testing::internal::GetCapturedStderr();
    ::close(full);
    EXPECT_EQ(status, writeFailedStatus);
    EXPECT_NE(status, 0);
    EXPECT_EQ(said, "clc: cannot write the output: No space left on device\n");
}

TEST(OutputWriter, NothingToWriteIsDoneAtOnce) {
    // A write to -1 would fail with EBADF, so status 0 shows that empty text counts as success
    // even there.
    EXPECT_EQ(writeOutput(-1, ""), 0);
}

}  // namespace
}  // namespace clc
