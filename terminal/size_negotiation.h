// The window's size and the room the display needs in it: reads the size
// from the kernel, asks a window that is too small to grow (only in what is
// too small), waits briefly for it to, and asks it back to its own size at
// the end. It keeps no rows of the display: the caller says what room it
// needs with each request, hasRoom tells whether the window has it, and
// what a window without it means (an error, a notice, a wait) is the
// console's to decide.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "console/window_size.h"
#include "terminal/signal_inbox.h"

namespace clc {

class SizeNegotiation {
public:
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

    // The request that gives a window of `size` room for `rows`, growing
    // only what is too small. From then on, giveBackRequest() asks for the
    // window's own size again.
    std::string growRequest(const WindowSize& size, int rows);
    // For a window that was given its own size back meanwhile (a stop): the
    // rows the last grow request asked for, asked again of a window of
    // `size` as growRequest() asks; empty if none was asked, or if the
    // window has room for them (a user who made it larger keeps it so).
    std::string growRequestAgain(const std::optional<WindowSize>& size);
    // Waits, at most growWait, until the window has room for the rows the
    // last grow request asked for; a terminating signal or a stop, however
    // early it came, ends it at once, for the flow to answer. The size last
    // read.
    std::optional<WindowSize> waitToGrow(SignalInbox& signals) const;

    // The request that gives the window its own size back; empty unless it
    // was asked to grow (givesSizeBack()).
    std::string giveBackRequest() const;
    bool givesSizeBack() const { return asked_ && own_; }
    // The window was given back; the next growRequest() asks again.
    void forget() { asked_.reset(); }

private:
    int outputFd_;
    int inputFd_;
    std::optional<WindowSize> own_;
    // The size the last grow request asked for.
    std::optional<WindowSize> asked_;
};

// Why a window of `size` cannot hold the display of `rows` rows, ready for
// the standard error once the terminal is given back.
std::string sizeProblemText(const WindowSize& size, int rows);

}  // namespace clc
