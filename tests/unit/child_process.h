// What a child process left behind: its wait status, and what it wrote
// into a pipe.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "fake_terminal.h"

namespace clc::testing {

// The raw wait status of a child, waited for within the patience; a child
// that outlives it is killed.
inline std::optional<int> waitForChild(pid_t child) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) return status;
        if (done < 0) return std::nullopt;
        std::this_thread::sleep_for(2ms);
    }
    ADD_FAILURE() << "the child never ended";
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return std::nullopt;
}

inline std::string describeStatus(std::optional<int> status) {
    if (!status) return "not reaped";
    if (WIFEXITED(*status)) return "exited with " + std::to_string(WEXITSTATUS(*status));
    if (WIFSIGNALED(*status))
        return std::string("killed by SIG") + ::sigabbrev_np(WTERMSIG(*status));
    return "status " + std::to_string(*status);
}

// Everything a pipe holds until its last writer is gone.
inline std::string drain(int readEnd) {
    std::string all;
    char buffer[4096];
    for (ssize_t n; (n = ::read(readEnd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        all.append(buffer, static_cast<std::size_t>(n));
    }
    return all;
}

}  // namespace clc::testing
