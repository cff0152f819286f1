// The output side of the terminal device while the display is on: collects
// bells and frames and writes them in one write, with the display's modes
// in front when they are still to be sent. A write that waits on a terminal
// that does not drain is given up for a terminating signal or a stop, which
// must never wait on the terminal.
#pragma once

#include <string>
#include <string_view>

#include "terminal/signal_inbox.h"

namespace clc {

class FrameWriter {
public:
    enum class Result { Done, Failed, Interrupted };

    // The descriptor stays the caller's.
    FrameWriter(int outputFd, SignalInbox& signals) : outputFd_(outputFd), signals_(signals) {}
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // What goes out with the next write; the renderer appends to it.
    std::string& output() { return output_; }

    // The display's modes, held until there is something to send with them,
    // so that a program that ends before its first frame leaves the
    // terminal untouched.
    void holdEntry(std::string bytes) { entry_ = std::move(bytes); }
    // The held modes go out in front of the output.
    void releaseEntry();

    // Writes the output (empty then). Failed: the terminal is gone.
    // Interrupted: given up for a terminating signal or a stop.
    Result writeFrame();
    // Writes the output and `request` after it, a request to the window
    // whose failure costs nothing: its errors are ignored, and a full
    // non-blocking output is waited on only briefly.
    void writeRequest(std::string_view request);
    // Forgets whatever is not written yet, held modes included.
    void discard();

private:
    // What a write carries, which decides how it fails.
    enum class Output { Frame, Request };
    Result writeAll(std::string_view bytes, Output kind);

    int outputFd_;
    SignalInbox& signals_;
    std::string output_;  // bells and frames not yet written
    std::string entry_;
};

}  // namespace clc
