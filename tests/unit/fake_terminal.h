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
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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
        // Running before a test forks: a thread still starting may hold the
        // allocator's locks, which the child would then never get.
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [this] { return running_; });
    }
    ~FakeTerminal() { stopReading(); }
    FakeTerminal(const FakeTerminal&) = delete;
    FakeTerminal& operator=(const FakeTerminal&) = delete;

    int slave() const { return slave_->get(); }

    // From now on the terminal answers a question for the cursor's position
    // (DSR 6, and DECXCPR's DSR ? 6) as a terminal would that draws every
    // character beyond ASCII `cells` cells wide; 0 leaves it unanswered, as
    // before.
    void answerPositionQuestions(int cells) {
        std::lock_guard lock(mutex_);
        answerCells_ = cells;
    }
    // From now on the terminal answers DA1 (as xterm does) and DECRQSS for
    // the cursor's style (with `style`, as DECSCUSR's parameter), each
    // `late` after the question.
    void answerOtherQuestions(std::optional<int> style, std::chrono::milliseconds late = {}) {
        std::lock_guard lock(mutex_);
        answersOthers_ = true;
        answerStyle_ = style;
        answerLate_ = late;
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
        std::array<pollfd, 2> fds{{{master_->get(), POLLIN, 0}, {stopRead_->get(), POLLIN, 0}}};
        {
            std::lock_guard lock(mutex_);
            running_ = true;
        }
        arrived_.notify_all();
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
        if (answerCells_ > 0 || answersOthers_) answerQuestions();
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

    // Each question in the order it came. A position is the one after the
    // last CUP (ESC [ row ; column H) before the question and the characters
    // written since, other sequences passed over; no other move is followed.
    void answerQuestions() {
        struct Question {
            std::string_view bytes;
            std::string (FakeTerminal::*answer)(std::size_t at, bool extended) const;
            bool extended;
        };
        static constexpr Question questions[] = {
            {"\x1b[?6n", &FakeTerminal::positionAnswer, true},
            {"\x1b[6n", &FakeTerminal::positionAnswer, false},
            {"\x1bP$q q\x1b\\", &FakeTerminal::styleAnswer, false},
            {"\x1b[c", &FakeTerminal::attributesAnswer, false},
        };
        std::string answers;
        for (;;) {
            const Question* next = nullptr;
            std::size_t nextAt = std::string::npos;
            for (const Question& question : questions) {
                const std::size_t at = seen_.find(question.bytes, answered_);
                if (at < nextAt) {
                    nextAt = at;
                    next = &question;
                }
            }
            if (next == nullptr) break;
            answered_ = nextAt + next->bytes.size();
            answers += (this->*next->answer)(nextAt, next->extended);
        }
        if (answers.empty()) return;
        if (answerLate_ == std::chrono::milliseconds::zero()) {
            EXPECT_EQ(::write(master_->get(), answers.data(), answers.size()),
                      static_cast<ssize_t>(answers.size()));
            return;
        }
        // In their order, all at once, however late.
        lateAnswers_.emplace_back([fd = master_->get(), answers, late = answerLate_] {
            std::this_thread::sleep_for(late);
            [[maybe_unused]] const ssize_t n = ::write(fd, answers.data(), answers.size());
        });
    }

    std::string positionAnswer(std::size_t at, bool extended) const {
        if (answerCells_ == 0) return {};
        int row = 1;
        int column = 1;
        std::size_t from = 0;
        for (std::size_t move = seen_.rfind("\x1b[", at); move != std::string::npos && move > 0;
             move = seen_.rfind("\x1b[", move - 1)) {
            char final = 0;
            int length = 0;
            const char* text = seen_.c_str() + move;
            const bool both =
                std::sscanf(text, "\x1b[%d;%d%c%n", &row, &column, &final, &length) == 3;
            if (!both) column = 1;
            if (both || std::sscanf(text, "\x1b[%d%c%n", &row, &final, &length) == 2) {
                if (final == 'H') {
                    from = move + static_cast<std::size_t>(length);
                    break;
                }
            }
            row = column = 1;
        }
        for (std::size_t i = from; i < at; ++i) {
            const auto byte = static_cast<unsigned char>(seen_[i]);
            if (byte == 0x1B) {
                while (i + 1 < at &&
                       !(seen_[i + 1] >= 0x40 && seen_[i + 1] <= 0x7E && seen_[i + 1] != '[')) {
                    ++i;
                }
                ++i;
                continue;
            }
            if (byte >= 0x20 && byte < 0x7F) column += 1;
            if (byte >= 0xC0) column += answerCells_;
        }
        return std::string(extended ? "\x1b[?" : "\x1b[") + std::to_string(row) + ";" +
               std::to_string(column) + (extended ? ";1R" : "R");
    }
    std::string styleAnswer(std::size_t, bool) const {
        if (!answersOthers_) return {};
        return answerStyle_ ? "\x1bP1$r" + std::to_string(*answerStyle_) + " q\x1b\\"
                            : "\x1bP0$r\x1b\\";
    }
    std::string attributesAnswer(std::size_t, bool) const {
        return answersOthers_ ? "\x1b[?64;1;2;6;22c" : std::string();
    }

    void stopReading() {
        if (!reader_.joinable()) return;
        const char byte = 0;
        EXPECT_EQ(::write(stopWrite_->get(), &byte, 1), 1);
        reader_.join();
        // Before the terminal's side closes.
        for (std::thread& late : lateAnswers_) late.join();
    }

    const bool obeysResize_;
    std::unique_ptr<Fd> master_, slave_, stopRead_, stopWrite_;
    std::thread reader_;
    std::vector<std::thread> lateAnswers_;
    bool running_ = false;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::string seen_;
    std::size_t scanned_ = 0;
    int answerCells_ = 0;
    bool answersOthers_ = false;
    std::optional<int> answerStyle_;
    std::chrono::milliseconds answerLate_{};
    std::size_t answered_ = 0;
    int marks_ = 0;
};

// Output taken until it holds `wanted`, or the patience runs out.
inline std::string outputUntil(FakeTerminal& terminal, std::string_view wanted) {
    std::string taken;
    eventually(
        [&] {
            taken += terminal.output();
            return taken.find(wanted) != std::string::npos;
        },
        patience, 5ms);
    EXPECT_NE(taken.find(wanted), std::string::npos) << "never came: " << wanted.substr(1);
    return taken;
}

}  // namespace clc::testing
