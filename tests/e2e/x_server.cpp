#include "tests/e2e/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "tests/support/fd.h"

namespace clc::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// The descriptor on which Xvfb tells the display it took: it writes the
// number once it accepts clients.
constexpr int displayFd = 3;
constexpr auto startTimeout = 10s;

// Reads the line Xvfb writes once ready, or nothing if it ends or the time
// runs out first.
std::string readDisplayNumber(int fd) {
    std::string line;
    const auto deadline = Clock::now() + startTimeout;
    while (line.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd ready{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return "";
        char buffer[16];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return "";
        line.append(buffer, static_cast<std::size_t>(n));
    }
    return line.substr(0, line.find('\n'));
}

}  // namespace

XServer::XServer() {
    if (!onPath("Xvfb")) {
        failure_ = "Xvfb is not installed, so no X server can start";
        return;
    }
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        failure_ = "no pipe for the X server's display number";
        return;
    }
    const testing::Fd reading(pipeFds[0]);
    // Above the child's own descriptors, so that handing it over is a copy.
    testing::Fd writing(::fcntl(pipeFds[1], F_DUPFD_CLOEXEC, 10));
    ::close(pipeFds[1]);
    // No listening on TCP, no reset when the last client leaves, and room
    // for a window of 80x43 cells in any font.
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(displayFd), "-nolisten",
                                 "tcp", "-noreset", "-screen", "0", "1600x1200x24"},
        environmentWith({}, {}), Handover{writing.get(), displayFd});
    writing.reset();
    const std::string number = process_->started() ? readDisplayNumber(reading.get()) : "";
    if (number.empty()) {
        failure_ = "Xvfb did not start an X server";
        process_.reset();
        return;
    }
    display_ = ":" + number;
}

XServer::~XServer() = default;

}  // namespace clc::e2e
