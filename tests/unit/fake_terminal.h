// A pseudo-terminal held as a terminal emulator would hold it: the test
// keeps the master side, the back end under test gets the slave side.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "tests/support/eventually.h"
#include "tests/support/fd.h"
#include "tests/support/terminal_mode.h"

namespace clc::testing {

using namespace std::chrono_literals;

struct Size {
    int rows;
    int columns;
    friend bool operator==(const Size&, const Size&) = default;
};

inline constexpr Size standardSize{25, 80};

// A pseudo-terminal with a thread that reads everything the device writes
// and, if told to, obeys window-size requests as a terminal emulator would.
class FakeTerminal {
public:
    FakeTerminal(Size size, bool obeysResize) : obeysResize_(obeysResize) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(size.rows);
        ws.ws_col = static_cast<unsigned short>(size.columns);
        int master = -1;
        int slave = -1;
        if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
            ADD_FAILURE() << "openpty: " << std::strerror(errno);
            return;
        }
        master_ = std::make_unique<Fd>(master);
        slave_ = std::make_unique<Fd>(slave);
        int ends[2];
        if (::pipe(ends) != 0) ADD_FAILURE() << "pipe";
        stopRead_ = std::make_unique<Fd>(ends[0]);
        stopWrite_ = std::make_unique<Fd>(ends[1]);
        reader_ = std::thread([this] { run(); });
        // Started before anything else goes on: a test that forks next must
        // not copy a thread caught halfway through its start, whose locks
        // (the sanitizers' allocator among them) the child would find held.
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [this] { return started_; });
    }
    ~FakeTerminal() { stopReading(); }
    FakeTerminal(const FakeTerminal&) = delete;
    FakeTerminal& operator=(const FakeTerminal&) = delete;

    int slave() const { return slave_->get(); }

    // From now on the terminal answers a question for the cursor's position
    // (DSR 6) as a terminal would that draws every character beyond ASCII
    // `cells` cells wide; 0 leaves it unanswered, as before.
    void answerPositionQuestions(int cells) {
        std::lock_guard lock(mutex_);
        answerCells_ = cells;
    }

    void type(std::string_view bytes) {
        ASSERT_EQ(::write(master_->get(), bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }

    // What the device wrote since the last call. A marker written behind it
    // on the same side shows when all of it has come through.
    std::string output() {
        const std::string marker = "<mark " + std::to_string(++marks_) + ">";
        EXPECT_EQ(::write(slave(), marker.data(), marker.size()),
                  static_cast<ssize_t>(marker.size()));
        std::unique_lock lock(mutex_);
        const bool seen = arrived_.wait_for(
            lock, patience, [&] { return seen_.find(marker) != std::string::npos; });
        EXPECT_TRUE(seen) << "the output never came through";
        const std::size_t at = seen ? seen_.find(marker) : seen_.size();
        std::string taken = seen_.substr(0, at);
        const std::size_t takenLength = seen ? at + marker.size() : at;
        seen_.erase(0, takenLength);
        scanned_ = 0;
        answered_ = answered_ > takenLength ? answered_ - takenLength : 0;
        return taken;
    }

    Size size() const {
        winsize ws{};
        ::ioctl(master_->get(), TIOCGWINSZ, &ws);
        return {ws.ws_row, ws.ws_col};
    }

    termios mode() const {
        termios mode{};
        EXPECT_EQ(::tcgetattr(slave(), &mode), 0);
        return mode;
    }

    // The window is resized as a user would (no SIGWINCH: this is nobody's
    // controlling terminal).
    void resize(Size size) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(size.rows);
        ws.ws_col = static_cast<unsigned short>(size.columns);
        ASSERT_EQ(::ioctl(master_->get(), TIOCSWINSZ, &ws), 0);
    }

    // The terminal stops taking output, as on Scroll Lock: a write blocks
    // until it is released. output() needs it released.
    void holdOutput(bool held) { ASSERT_EQ(::tcflow(slave(), held ? TCOOFF : TCOON), 0); }

    // The terminal goes away: its side of the pseudo-terminal is closed.
    void hangUp() {
        stopReading();
        master_->reset();
    }

private:
    void run() {
        {
            std::lock_guard lock(mutex_);
            started_ = true;
        }
        arrived_.notify_all();
        std::array<pollfd, 2> fds{{{master_->get(), POLLIN, 0}, {stopRead_->get(), POLLIN, 0}}};
        for (;;) {
            for (pollfd& fd : fds) fd.revents = 0;
            // The signals the tests send may land on this thread.
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if ((fds[0].revents & POLLIN) != 0 && !readSome()) return;
            if ((fds[1].revents & POLLIN) != 0) {
                // What was written before the stop is still taken in.
                pollfd master{master_->get(), POLLIN, 0};
                while (::poll(&master, 1, 0) > 0 && readSome()) {
                }
                return;
            }
        }
    }

    bool readSome() {
        char buffer[4096];
        const ssize_t n = ::read(master_->get(), buffer, sizeof buffer);
        if (n <= 0) return false;
        std::lock_guard lock(mutex_);
        seen_.append(buffer, static_cast<std::size_t>(n));
        if (obeysResize_) obeyResizeRequests();
        if (answerCells_ > 0) answerPositionQuestions();
        arrived_.notify_all();
        return true;
    }

    // CSI 8 ; rows ; columns t, as xterm takes it.
    void obeyResizeRequests() {
        for (;;) {
            const std::size_t at = seen_.find("\x1b[8;", scanned_);
            if (at == std::string::npos) return;
            const std::size_t end = seen_.find('t', at);
            if (end == std::string::npos) return;  // the rest is still on its way
            scanned_ = end + 1;
            int rows = 0;
            int columns = 0;
            if (std::sscanf(seen_.c_str() + at, "\x1b[8;%d;%dt", &rows, &columns) != 2) continue;
            winsize ws{};
            ws.ws_row = static_cast<unsigned short>(rows);
            ws.ws_col = static_cast<unsigned short>(columns);
            ::ioctl(master_->get(), TIOCSWINSZ, &ws);
        }
    }

    // The position after the last CUP (ESC [ row ; column H) before the
    // question and the characters written since; no other move is followed.
    void answerPositionQuestions() {
        for (;;) {
            const std::size_t at = seen_.find("\x1b[6n", answered_);
            if (at == std::string::npos) return;
            answered_ = at + 4;
            int row = 1;
            int column = 1;
            const std::size_t move = seen_.rfind("\x1b[", at == 0 ? 0 : at - 1);
            std::size_t end = seen_.find('H', move);
            if (move == std::string::npos || end > at) {
                end = at;  // no move: counted from the top left
            } else {
                std::sscanf(seen_.c_str() + move, "\x1b[%d;%d", &row, &column);
                end += 1;
            }
            for (std::size_t i = end; i < at; ++i) {
                const auto byte = static_cast<unsigned char>(seen_[i]);
                if (byte >= 0x20 && byte < 0x7F) column += 1;
                if (byte >= 0xC0) column += answerCells_;
            }
            const std::string answer =
                "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "R";
            EXPECT_EQ(::write(master_->get(), answer.data(), answer.size()),
                      static_cast<ssize_t>(answer.size()));
        }
    }

    void stopReading() {
        if (!reader_.joinable()) return;
        const char byte = 0;
        EXPECT_EQ(::write(stopWrite_->get(), &byte, 1), 1);
        reader_.join();
    }

    const bool obeysResize_;
    std::unique_ptr<Fd> master_, slave_, stopRead_, stopWrite_;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    bool started_ = false;
    std::string seen_;
    std::size_t scanned_ = 0;
    int answerCells_ = 0;
    std::size_t answered_ = 0;
    int marks_ = 0;
};

// Output taken until it holds `wanted`, or the patience runs out.
inline std::string outputUntil(FakeTerminal& terminal, std::string_view wanted) {
    std::string taken;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (taken.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        taken += terminal.output();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_NE(taken.find(wanted), std::string::npos) << "never came: " << wanted.substr(1);
    return taken;
}

}  // namespace clc::testing
