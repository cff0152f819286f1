// Keeps a test of the back end from hanging on a wait that never ends.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#include "fake_terminal.h"
#include "terminal/terminal_device.h"

namespace clc::testing {

// Wakes a wait that would otherwise never end, with a SIGWINCH (which the
// device's wait answers), and remembers that it had to.
class Watchdog {
public:
    Watchdog()
        : thread_([this] {
              std::unique_lock lock(mutex_);
              if (stopped_.wait_for(lock, patience, [this] { return done_; })) return;
              fired_ = true;
              while (!stopped_.wait_for(lock, 50ms, [this] { return done_; })) {
                  ::kill(::getpid(), SIGWINCH);
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        stopped_.notify_all();
        thread_.join();
    }
    bool fired() const { return fired_; }

private:
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool done_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

// Takes keys, waiting in between, until `count` have come or the watchdog
// gives up.
inline std::vector<KeyPress> keysFrom(TerminalDevice& device, std::size_t count) {
    Watchdog watchdog;
    std::vector<KeyPress> keys;
    for (;;) {
        device.takeKeys(keys);
        if (keys.size() >= count || watchdog.fired()) break;
        device.waitForInput();
    }
    EXPECT_FALSE(watchdog.fired()) << "the keys never came";
    return keys;
}

}  // namespace clc::testing
