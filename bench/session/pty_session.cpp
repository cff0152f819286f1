/*
 * The constructor forks the program and keeps the master end of its terminal, which carries all
 * later input and output. readBurst reads until a pause and hands each chunk to answerQuestions,
 * which appends it to transcript_ and, when a cursor question turns up, runs the unfed part
 * through libvterm and replies through send. drain and finish read the same master but leave
 * transcript_ alone. Once finish has reaped the child, child_ is -1, so cpuTime and peakResidentKb
 * have to be called before it.
 */
#include "bench/session/pty_session.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace clc::bench {

namespace {

int millisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // The cast drops the fraction, so 0.4 ms left would become 0 and make poll spin; adding 1
    // rounds it up. The floor of 0 matters because poll takes a negative timeout as no limit.
    return static_cast<int>(std::max<long long>(0, left + 1));
}

}  // namespace

PtySession::PtySession(const std::vector<std::string>& argv, int rows, int columns,
                       std::string_view term)
    : rows_(rows), columns_(columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // Built before the fork and kept in a named string, because putenv stores the pointer itself
    // and the text must last until the exec.
    const std::string termVariable = "TERM=" + std::string(term);

    started_ = Clock::now();
    child_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (child_ < 0) throw std::runtime_error("forkpty failed");
    if (child_ == 0) {
        ::putenv(const_cast<char*>(termVariable.c_str()));
        // The colours are the program's default or what its arguments ask,
        // whatever the environment the benchmark runs in says.
        for (const char* name : {"COLORTERM", "NO_COLOR", "CLC_COLOURS"}) ::unsetenv(name);
        ::execv(args[0], args.data());
        // Reached only when execv fails; standard error is the pseudo-terminal here, so the
        // message arrives as the session's output.
        std::perror(args[0]);
        ::_exit(127);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtySession::~PtySession() {
    // finish sets child_ to -1 after reaping, which keeps this from signalling a process id that
    // may since belong to another process.
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
}

Clock::time_point PtySession::send(std::string_view keys) {
    const Clock::time_point now = Clock::now();
    // The master is non-blocking and may take only part of the keys: what was taken is cut off the
    // front, and a full terminal (EAGAIN) is tried again at once.
    while (!keys.empty()) {
        const ssize_t n = ::write(master_, keys.data(), keys.size());
        if (n > 0) {
            keys.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
            throw std::runtime_error("the pseudo-terminal takes no keys");
        }
    }
    return now;
}

Burst PtySession::readBurst(std::chrono::milliseconds quiet, std::chrono::milliseconds firstByte) {
    Burst burst;
    char buffer[65536];
    // The first deadline is firstByte away, later ones quiet after the latest read. With 1000 and
    // 50 ms, output at 200 ms moves the end to 250 ms. If nothing comes, the burst is empty and
    // lastByte keeps its default.
    Clock::time_point deadline = Clock::now() + firstByte;
    for (;;) {
        pollfd fd{master_, POLLIN, 0};
        const int ready = ::poll(&fd, 1, millisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) {
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            break;  // the program has gone
        }
        // Stamped before answerQuestions runs, so that the emulator's work is not counted in the
        // time of the bytes.
        burst.lastByte = Clock::now();
        burst.bytes.append(buffer, static_cast<std::size_t>(n));
        answerQuestions(std::string_view(buffer, static_cast<std::size_t>(n)));
        deadline = burst.lastByte + quiet;
    }
    return burst;
}

void PtySession::answerQuestions(std::string_view bytes) {
    constexpr std::string_view question = "\x1b[6n";
    // A question may straddle two reads.
    const std::size_t from =
        std::max(transcript_.size(), fed_ + question.size() - 1) - (question.size() - 1);
    transcript_.append(bytes);
    if (transcript_.find(question, from) == std::string::npos) return;
    if (!emulator_) {
        emulator_.reset(vterm_new(rows_, columns_));
        vterm_set_utf8(emulator_.get(), 1);
        vterm_screen_reset(vterm_obtain_screen(emulator_.get()), 1);
    }
    // The emulator needs everything since the last feed, as the cursor's place depends on all
    // earlier output. It composes the reply on reaching the question, so bytes behind it do not
    // alter the answer.
    vterm_input_write(emulator_.get(), transcript_.data() + fed_, transcript_.size() - fed_);
    fed_ = transcript_.size();
    char answer[256];
    const std::size_t length = vterm_output_read(emulator_.get(), answer, sizeof answer);
    send(std::string_view(answer, length));
}

void PtySession::drain(std::chrono::milliseconds length) {
    const Clock::time_point deadline = Clock::now() + length;
    char buffer[4096];
    while (Clock::now() < deadline) {
        pollfd fd{master_, POLLIN, 0};
        if (::poll(&fd, 1, millisecondsLeft(deadline)) > 0 &&
            ::read(master_, buffer, sizeof buffer) <= 0) {
            // After the program has gone, poll would report the hang-up at once each time;
            // sleeping out the rest avoids a busy loop and still takes the full length.
            std::this_thread::sleep_until(deadline);
        }
    }
}

// When the size differs, the kernel sends SIGWINCH to the terminal's foreground process group.
void PtySession::resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ::ioctl(master_, TIOCSWINSZ, &size);
}

std::chrono::nanoseconds PtySession::cpuTime() const {
    // The first field is the time spent on a processor, in nanoseconds.
    std::ifstream in("/proc/" + std::to_string(child_) + "/schedstat");
    // Stays 0 when the file cannot be read, as after the child is reaped.
    long long onCpu = 0;
    in >> onCpu;
    return std::chrono::nanoseconds(onCpu);
}

long PtySession::peakResidentKb() const {
    std::ifstream in("/proc/" + std::to_string(child_) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        // stol skips the blanks after the colon and stops before " kB".
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

int PtySession::finish(std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    char buffer[4096];
    for (;;) {
        int status = 0;
        if (::waitpid(child_, &status, WNOHANG) == child_) {
            child_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        // The loop goes on after the kill, so that a later waitpid reaps the child; the result is
        // then 128 + 9 = 137.
        if (Clock::now() >= deadline) ::kill(child_, SIGKILL);
        // Keep the output flowing, so that a program writing its last screen
        // is not held up by a full pseudo-terminal.
        pollfd fd{master_, POLLIN, 0};
        if (::poll(&fd, 1, 5) > 0) {
            [[maybe_unused]] const ssize_t n = ::read(master_, buffer, sizeof buffer);
        }
    }
}

}  // namespace clc::bench
