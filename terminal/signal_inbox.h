// The signals that have arrived and that the flow has not answered yet.
// The device, its key intake, its frame writer and its size negotiation
// all look here: each wait or write of theirs ends for what the flow must
// answer at once.
#pragma once

#include "terminal/signal_watch.h"

namespace clc {

class SignalInbox {
public:
    SignalWatch& watch() { return watch_; }
    // Readable when a signal has arrived; -1 while the watch is not started.
    int wakeFd() const { return watch_.wakeFd(); }

    // Takes in what arrived since the last look and gives all that is not
    // answered yet. With nothing arrived it costs one atomic load.
    PendingSignals& collect();
    // Whether a terminating signal or a stop is pending: no write and no
    // wait of the device holds up either.
    bool interrupts();
    void clear() { pending_ = {}; }

    // Sleeps until a signal arrives or `timeoutMs` is up; takes in no keys.
    void sleep(int timeoutMs);

private:
    SignalWatch watch_;
    PendingSignals pending_;
};

}  // namespace clc
