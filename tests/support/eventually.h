// Waiting for what another process or thread brings about: the condition is
// asked again and again until it holds, within a bound that a correct run
// never meets and at which a broken one fails instead of hanging.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace clc::testing {

using namespace std::chrono_literals;

// Bounds the tests' waits for another process or thread.
inline constexpr std::chrono::milliseconds patience = 10s;

// Whether `done` comes true within `within`, asked every `every` (longer
// where each ask runs a program of its own).
inline bool eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds within = patience,
                       std::chrono::milliseconds every = 1ms) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(every);
    }
}

}  // namespace clc::testing
