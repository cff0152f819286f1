// Other programs the end-to-end tests run beside the one under test (tmux,
// an X server, a terminal emulator, xdotool): started with an environment
// of the test's choosing, their output taken or dropped, and ended and
// reaped on every way out of a test.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clc::e2e {

using namespace std::chrono_literals;

// Whether a program of this name is on the PATH.
bool onPath(std::string_view program);

// The test run's environment with every entry whose name starts with one of
// `dropped` left out and `added` ("NAME=value") put in.
std::vector<std::string> environmentWith(std::initializer_list<std::string_view> dropped,
                                         const std::vector<std::string>& added);

// Runs a command to its end with no terminal of its own and gives its
// output (standard output and error together); nothing if it could not run
// or failed.
std::optional<std::string> runCommand(const std::vector<std::string>& arguments,
                                      const std::vector<std::string>& environment);

// One descriptor of ours that a child gets as its descriptor `childFd`.
struct Handover {
    int ours = -1;
    int childFd = -1;
};

// A program left running: its standard input and output on /dev/null, save
// a descriptor handed over. Ended with SIGTERM and reaped when the object
// goes.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment, Handover handover = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Whether it still runs (reaps it if it has ended).
    bool running();

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};

// How many bytes a process has read, as the kernel counts them.
std::optional<long long> bytesReadBy(pid_t pid);

// Asks `done` every 20 ms until it holds (true) or the timeout passes (false).
bool pollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

}  // namespace clc::e2e
