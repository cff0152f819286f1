/*
 * Signals drained from the watch pile up here until clear(), so looking at them repeatedly loses
 * none.
 */
#include "terminal/signal_inbox.h"

#include <poll.h>

namespace clc {

PendingSignals& SignalInbox::collect() {
    pending_.merge(watch_.take());
    return pending_;
}

bool SignalInbox::interrupts() {
    const PendingSignals& pending = collect();
    return pending.terminate != 0 || pending.stop;
}

void SignalInbox::sleep(int timeoutMs) {
    pollfd wake{wakeFd(), POLLIN, 0};
    // No pipe exists before the watch starts, so only the timeout ends this sleep.
    if (wake.fd < 0) {
        ::poll(nullptr, 0, timeoutMs);
        return;
    }
    if (::poll(&wake, 1, timeoutMs) > 0) collect();
}

}  // namespace clc
