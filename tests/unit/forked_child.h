// A child process that runs a piece of a test on its own: it ends itself
// after 30 s if nobody ends it, and one that the test leaves running is
// killed and reaped, so no test leaves a process behind.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

namespace clc::testing {

class ForkedChild {
public:
    // Runs `body` in the child, which leaves through _exit (or a signal);
    // a body that returns ends the child with status 101.
    template <class Body>
    explicit ForkedChild(Body&& body) {
        pid_ = ::fork();
        if (pid_ != 0) return;
        ::alarm(30);
        body();
        ::_exit(101);
    }
    ~ForkedChild() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ForkedChild(const ForkedChild&) = delete;
    ForkedChild& operator=(const ForkedChild&) = delete;

    bool forked() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // The raw wait status once the child has ended, looked for until
    // `within` has passed; empty if it is still running.
    std::optional<int> reap(std::chrono::milliseconds within) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        do {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (std::chrono::steady_clock::now() < deadline);
        return std::nullopt;
    }

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};

}  // namespace clc::testing
