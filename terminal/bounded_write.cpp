#include "terminal/bounded_write.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

namespace clc {

namespace {

long long nowMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace

std::size_t writeWithin(int fd, const char* bytes, std::size_t length, int budgetMs,
                        bool leaveNonBlocking) {
    const long long deadline = nowMs() + budgetMs;
    // A write into a full terminal then fails at once instead of waiting.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK) == 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);

    std::size_t done = 0;
    // Every turn looks at the clock, so neither a signal nor a terminal
    // that takes a byte at a time can stretch the budget.
    while (done < length) {
        const ssize_t n = ::write(fd, bytes + done, length - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) break;
        const long long left = deadline - nowMs();
        if (left <= 0) break;
        pollfd room{fd, POLLOUT, 0};
        ::poll(&room, 1, static_cast<int>(left));
    }

    if (flags >= 0) {
        // Computed from the flags as found, not as last set: a crash handler
        // that cuts into an earlier call still leaves the shell's own value.
        const int wanted = (flags & ~O_NONBLOCK) | (leaveNonBlocking ? O_NONBLOCK : 0);
        ::fcntl(fd, F_SETFL, wanted);
    }
    return done;
}

bool isNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

}  // namespace clc
