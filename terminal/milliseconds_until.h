// A deadline as the timeout that poll() takes.
#pragma once

#include <algorithm>
#include <chrono>

namespace clc {

// The milliseconds left until `deadline`, rounded up so that a wait never
// ends just before it; 0 once it has passed.
inline int millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    return static_cast<int>(std::max<long long>(0, left + 1));
}

}  // namespace clc
