#include "terminal/size_negotiation.h"

#include <errno.h>
#include <sys/ioctl.h>

#include <algorithm>

#include "codec/escape_sequences.h"
#include "console/text_screen.h"
#include "terminal/milliseconds_until.h"

namespace clc {

namespace {

using Clock = std::chrono::steady_clock;

// How often the size is looked at while the window is given time to grow:
// a pseudo-terminal that is not the program's controlling terminal sends no
// SIGWINCH.
constexpr int growPollMs = 20;

}  // namespace

void SizeNegotiation::begin() {
    own_ = read();
    asked_.reset();
}

std::optional<WindowSize> SizeNegotiation::read() const {
    // The input is asked only when the output gives no usable size, as when it is redirected.
    for (const int fd : {outputFd_, inputFd_}) {
        winsize ws{};
        int result = 0;
        do {
            result = ::ioctl(fd, TIOCGWINSZ, &ws);
        } while (result != 0 && errno == EINTR);
        if (result == 0 && ws.ws_row > 0 && ws.ws_col > 0) return WindowSize{ws.ws_row, ws.ws_col};
    }
    return std::nullopt;
}

std::string SizeNegotiation::growRequest(const WindowSize& size, int rows) {
    asked_ = WindowSize{std::max(size.rows, rows), std::max(size.columns, TextScreen::columns)};
    return escape::windowSizeRequest(asked_->rows, asked_->columns);
}

std::string SizeNegotiation::growRequestAgain(const std::optional<WindowSize>& size) {
    if (!asked_ || hasRoom(size, asked_->rows)) return {};
    return growRequest(*size, asked_->rows);
}

std::optional<WindowSize> SizeNegotiation::waitToGrow(SignalInbox& signals) const {
    std::optional<WindowSize> size = read();
    if (!asked_) return size;
    const auto deadline = Clock::now() + growWait;
    // Room for the rows asked is room for those the display needs: the
    // request never asks for fewer.
    while (!hasRoom(size, asked_->rows) && Clock::now() < deadline && !signals.interrupts()) {
        signals.sleep(std::min(growPollMs, millisecondsUntil(deadline)));
        size = read();
    }
    return size;
}

std::string SizeNegotiation::giveBackRequest() const {
    if (!givesSizeBack()) return {};
    return escape::windowSizeRequest(own_->rows, own_->columns);
}

std::string sizeProblemText(const WindowSize& size, int rows) {
    return "clc: the terminal is " + std::to_string(size.columns) + "x" +
           std::to_string(size.rows) + "; it needs at least " +
           std::to_string(TextScreen::columns) + " columns and " + std::to_string(rows) + " rows";
}

}  // namespace clc
