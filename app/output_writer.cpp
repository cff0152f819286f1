#include "app/output_writer.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace clc {

namespace {

// SIGPIPE ignored while writing, so that a reader that went away is an
// EPIPE answered here and not the end of the program at a random point;
// the disposition the program was started with comes back afterwards.
class SigpipeIgnored {
public:
    SigpipeIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        restore_ = ::sigaction(SIGPIPE, &ignore, &saved_) == 0;
    }
    ~SigpipeIgnored() {
        if (restore_) ::sigaction(SIGPIPE, &saved_, nullptr);
    }
    SigpipeIgnored(const SigpipeIgnored&) = delete;
    SigpipeIgnored& operator=(const SigpipeIgnored&) = delete;

private:
    struct sigaction saved_ {};
    bool restore_ = false;
};

}  // namespace

int writeOutput(int fd, std::string_view text) {
    const SigpipeIgnored guard;
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written > 0) {
            text.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno == EPIPE) return 128 + SIGPIPE;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // An output left non-blocking by whoever shares it: wait for room.
            pollfd room{fd, POLLOUT, 0};
            ::poll(&room, 1, -1);
            continue;
        }
        const int error = written < 0 ? errno : EIO;
        std::fprintf(stderr, "clc: cannot write the output: %s\n", std::strerror(error));
        return writeFailedStatus;
    }
    return 0;
}

}  // namespace clc
