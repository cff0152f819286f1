// The state of a process as the kernel reports it, for tests that wait until
// a program sleeps in a system call or has stopped.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <fstream>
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

}  // namespace clc::testing
