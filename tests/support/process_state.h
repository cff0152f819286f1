// The state of a process as the kernel reports it, for tests that wait until
// a program sleeps in a system call (and which) or has stopped.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <fstream>
#include <optional>
#include <string>

namespace clc::testing {

// The process state letter of /proc/<pid>/stat ('S' while it sleeps in a
// system call, 'T' once stopped), or 0 if there is none to read.
inline char processState(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string all;
    std::getline(file, all);
    const std::size_t close = all.rfind(')');
    return close != std::string::npos && close + 2 < all.size() ? all[close + 2] : '\0';
}

// The number of the system call a process is blocked in, from
// /proc/<pid>/syscall; nothing while it runs or where there is none to read.
inline std::optional<long> blockedIn(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
    long number = 0;
    if (file >> number) return number;
    return std::nullopt;
}

}  // namespace clc::testing
