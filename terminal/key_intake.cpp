#include "terminal/key_intake.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "terminal/milliseconds_until.h"

namespace clc {

namespace {

using Clock = std::chrono::steady_clock;

// Reads per take: a flood of input is taken in over several check points
// instead of holding one of them up.
constexpr int maxReadsPerTake = 16;

}  // namespace

void KeyIntake::startWakeup() {
    if (input_ == Input::Quiet || input_ == Input::Readable) input_ = Input::Unannounced;
    if (!signals_.catchesInputSignal() || !wakeup_.enable(inputFd_)) return;
    signals_.armInputGiveBack(wakeup_.saved());
}

void KeyIntake::stopWakeup() {
    signals_.disarmInputGiveBack();
    wakeup_.disable();
    if (input_ == Input::Quiet || input_ == Input::Readable) input_ = Input::Unannounced;
}

bool KeyIntake::take(std::vector<KeyPress>& into) {
    if (input_ == Input::Ended && held_.empty()) return false;
    const std::size_t before = into.size();
    if (!held_.empty()) {
        into.insert(into.end(), held_.begin(), held_.end());
        held_.clear();
    }
    readInto(into);
    // Presses that came just before the end are given first.
    return input_ != Input::Ended || into.size() > before;
}

void KeyIntake::gather() {
    readInto(held_);
}

void KeyIntake::readInto(std::vector<KeyPress>& into) {
    if (input_ == Input::Ended) return;
    const bool typedAhead = input_ == Input::TypedAhead;
    if (mustRead()) readWaiting(into);
    // Nothing can follow what the input ended on.
    if (input_ == Input::Ended) decoder_.expectAnswers(false);
    // A lone Esc is the Esc key once nothing can follow it any more, or no
    // longer soon; what was typed ahead is complete as it stands.
    if (decoder_.pending() && (input_ == Input::Ended || typedAhead ||
                               Clock::now() - lastInput_ >= KeyDecoder::escapeTimeout)) {
        decoder_.timeout(into);
    }
}

// Whether a take must ask the kernel: always without the wake-up; with it,
// only once something said that bytes came. The SIGIO flag is cleared
// before the bytes are read, so bytes that come meanwhile raise it again and
// are never missed, only looked for once more than needed.
bool KeyIntake::mustRead() {
    const bool announced = signals_.inputArrived();
    return announced || input_ != Input::Quiet || !wakeup_.enabled();
}

void KeyIntake::readWaiting(std::vector<KeyPress>& into) {
    // After a wait that saw the input readable, the first read needs no
    // poll() to know that it will not block.
    const bool readable = input_ == Input::Readable;
    input_ = Input::Quiet;
    std::array<char, 4096> buffer;
    for (int reads = 0; reads < maxReadsPerTake; ++reads) {
        if ((reads > 0 || !readable) && !pollReadable()) return;
        const ssize_t n = ::read(inputFd_, buffer.data(), buffer.size());
        if (n > 0) {
            decoder_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)), into);
            lastInput_ = Clock::now();
            if (static_cast<std::size_t>(n) < buffer.size()) return;
            // A full buffer: more may wait, which no SIGIO announces if it
            // is left for the next take.
            input_ = Input::Unannounced;
            continue;
        }
        // Interrupted: looked at again next time. End of file, or EIO after
        // a hang-up: no key will ever come again.
        const bool again = n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK);
        input_ = again ? Input::Unannounced : Input::Ended;
        return;
    }
}

// Whether a read would return at once. A poll that a signal cut short looks
// again next time; a descriptor that is no longer open ends the input.
bool KeyIntake::pollReadable() {
    pollfd input{inputFd_, POLLIN, 0};
    const int ready = ::poll(&input, 1, 0);
    if (ready < 0) {
        input_ = Input::Unannounced;
        return false;
    }
    if ((input.revents & POLLNVAL) != 0) {
        input_ = Input::Ended;
        return false;
    }
    return ready > 0;
}

void KeyIntake::wait(int limitMs) {
    int timeoutMs = limitMs;
    const auto pause = lastInput_ + KeyDecoder::escapeTimeout;
    // Past the pause, what still waits is the start of an answer, which
    // waits for its bytes, not for the clock.
    if (decoder_.pending() && (Clock::now() < pause || !decoder_.answersExpected())) {
        const int escapeMs = millisecondsUntil(pause);
        timeoutMs = timeoutMs < 0 ? escapeMs : std::min(timeoutMs, escapeMs);
    }
    std::array<pollfd, 2> fds{{{inputFd_, POLLIN, 0}, {signals_.wakeFd(), POLLIN, 0}}};
    const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
    // The wait watches the input itself; see SignalWatch::muteInputSignal().
    const bool muted = wakeup_.enabled();
    if (muted) signals_.muteInputSignal();
    const int ready = ::poll(fds.data(), count, timeoutMs);
    if (muted) signals_.unmuteInputSignal();
    noteWaitResult(ready, fds[0].revents, muted);
}

void KeyIntake::waitForBytes(int limitMs) {
    pollfd input{inputFd_, POLLIN, 0};
    const bool muted = wakeup_.enabled();
    if (muted) signals_.muteInputSignal();
    const int ready = ::poll(&input, 1, limitMs);
    if (muted) signals_.unmuteInputSignal();
    noteWaitResult(ready, input.revents, muted);
}

void KeyIntake::noteWaitResult(int ready, short revents, bool muted) {
    if (input_ == Input::TypedAhead || input_ == Input::Ended) return;
    if (ready > 0 && revents != 0) {
        // Readable, or at its end: either way a read returns at once.
        input_ = Input::Readable;
    } else if (muted || input_ == Input::Readable) {
        // Bytes that came after the poll returned and before SIGIO was
        // caught again raised no flag: the next take looks.
        input_ = Input::Unannounced;
    }
}

}  // namespace clc
