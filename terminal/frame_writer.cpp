#include "terminal/frame_writer.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <utility>

namespace clc {

void FrameWriter::releaseEntry() {
    output_.insert(0, entry_);
    entry_.clear();
}

FrameWriter::Result FrameWriter::writeFrame() {
    const Result result = writeAll(output_, Output::Frame);
    output_.clear();
    return result;
}

void FrameWriter::writeRequest(std::string_view request) {
    std::string bytes = std::exchange(output_, {});
    bytes += request;
    writeAll(bytes, Output::Request);
}

void FrameWriter::discard() {
    output_.clear();
    entry_.clear();
}

// One write loop for frames and requests. A frame's error means the
// terminal is gone; a request ignores errors, and waits at most briefly for
// a full non-blocking output. A write blocked on a terminal that does not
// drain returns when a terminating signal or a stop arrives (their handlers
// have no SA_RESTART), and so does a wait for room.
FrameWriter::Result FrameWriter::writeAll(std::string_view bytes, Output kind) {
    const bool quiet = kind != Output::Frame;
    while (!bytes.empty()) {
        // Looked at before every write, not only after an interrupted one:
        // a signal that came just before would find nothing to interrupt.
        // With nothing arrived it costs one atomic load.
        if (signals_.interrupts()) return Result::Interrupted;
        const ssize_t n = ::write(outputFd_, bytes.data(), bytes.size());
        if (n > 0) {
            // A short count is a write cut short by a signal, or a full
            // non-blocking output.
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            std::array<pollfd, 2> fds{{{outputFd_, POLLOUT, 0}, {signals_.wakeFd(), POLLIN, 0}}};
            const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
            const int ready = ::poll(fds.data(), count, quiet ? 100 : -1);
            if (ready < 0 && errno != EINTR) return Result::Failed;
            if (ready == 0) return Result::Failed;
            if (ready > 0 && (fds[0].revents & (POLLERR | POLLNVAL)) != 0) return Result::Failed;
            continue;  // room, or a signal: looked at above
        }
        // EPIPE among them: SIGPIPE is ignored while the device is open.
        return Result::Failed;
    }
    return Result::Done;
}

}  // namespace clc
