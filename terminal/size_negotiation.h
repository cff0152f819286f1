// The window's size and the room the display needs in it: reads the size
// from the kernel, asks a window that is too small to grow (only in what is
// too small), waits briefly for it to, and asks it back to its own size at
// the end. Whether the display fits is hasRoom's rule; what a window that
// does not fit means (an error, a notice, a wait) is the caller's to decide.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "console/text_screen.h"
#include "console/window_size.h"
#include "terminal/signal_inbox.h"

namespace clc {

class SizeNegotiation {
public:
    static constexpr int minimumColumns = TextScreen::columns;
    static constexpr int minimumRows = TextScreen::normalRows;
    // How long a window is given to grow after the request: a moment, for
    // a window that grows at once does so within it, and one that grows
    // later goes on from the console's wait for room.
    static constexpr std::chrono::milliseconds growWait{250};

    // The size is read from the output, else from the input.
    SizeNegotiation(int outputFd, int inputFd) : outputFd_(outputFd), inputFd_(inputFd) {}

    // Records the window's own size, to be asked back at the end; nothing
    // has been asked of the window yet.
    void begin();
    // The window's size now; none if it cannot be read (no terminal).
    std::optional<WindowSize> read() const;

    // The request that makes a window of `size` hold `rows`, growing only
    // what is too small. From then on, giveBackRequest() asks for the
    // window's own size again.
    std::string growRequest(const WindowSize& size, int rows);
    // Waits, at most growWait, until the window holds `rows`; a terminating
    // signal or a stop ends it at once, for the flow to answer. The size
    // last read.
    std::optional<WindowSize> waitToFit(int rows, SignalInbox& signals) const;

    // The request that gives the window its own size back; empty unless it
    // was asked to grow.
    std::string giveBackRequest() const;
    // The window was given back; the next growRequest() asks again.
    void forget() { enlarged_ = false; }

private:
    int outputFd_;
    int inputFd_;
    std::optional<WindowSize> own_;
    bool enlarged_ = false;
};

// Why a window of `size` cannot hold the display of `rows` rows, ready for
// the standard error once the terminal is given back.
std::string sizeProblemText(const WindowSize& size, int rows);

}  // namespace clc
