#include "console/key_traps.h"

#include <algorithm>
#include <utility>

#include "console/console.h"

namespace clc {

KeyTraps::KeyTraps(Console& console) : console_(console) {
    console_.attach(*this);
}

KeyTraps::~KeyTraps() {
    console_.detach(*this);
}

bool KeyTraps::eventsPending() const {
    return queued_ > 0 ||
           std::any_of(traps_.begin(), traps_.end(), [](const Trap& t) { return t.latched; });
}

bool KeyTraps::claimKey(int key) {
    Trap& trap = traps_[index(key)];
    if (trap.state == TrapState::Off) return false;
    trap.latched = true;
    return true;
}

void KeyTraps::checkEvents() {
    console_.takeInKeys();
    // Collected in key order, whatever the order of arrival.
    for (int key = 1; key <= 4; ++key) {
        Trap& trap = traps_[index(key)];
        if (!trap.latched) continue;
        trap.latched = false;
        if (trap.pending) continue;  // merges with the press already waiting
        trap.pending = true;
        if (trap.state == TrapState::On && trap.handler) enqueue(key);
    }
    if (queued_ == 0) return;

    const int key = serviceQueue_[0];
    dequeue(key);
    Trap& trap = traps_[index(key)];
    trap.pending = false;
    trap.state = TrapState::Stopped;
    // Run a copy: the handler may set a new handler for its own key while
    // it runs, which must not destroy the function being executed.
    const Handler handler = trap.handler;
    handler();
    // Reached only when the handler returns; one that is abandoned leaves
    // the trap as it and the later steps set it.
    if (trap.state == TrapState::Stopped) {
        trap.state = TrapState::On;
        if (trap.pending && trap.handler) enqueue(key);
    }
}

void KeyTraps::trapOn(int key) {
    checkEvents();
    Trap& trap = traps_[index(key)];
    if (trap.state == TrapState::On) return;
    trap.state = TrapState::On;
    if (trap.pending && trap.handler && !inQueue(key)) enqueue(key);
}

void KeyTraps::trapOff(int key) {
    checkEvents();
    disarm(key);
}

void KeyTraps::trapsAllOff() {
    checkEvents();
    for (int key = 1; key <= 4; ++key) disarm(key);
}

void KeyTraps::setHandler(int key, Handler handler) {
    checkEvents();
    Trap& trap = traps_[index(key)];
    trap.handler = std::move(handler);
    if (trap.state == TrapState::On && trap.pending && trap.handler && !inQueue(key)) {
        enqueue(key);
    }
}

void KeyTraps::disarm(int key) {
    Trap& trap = traps_[index(key)];
    trap.state = TrapState::Off;
    trap.latched = false;
    trap.pending = false;
    dequeue(key);
}

bool KeyTraps::inQueue(int key) const {
    return std::find(serviceQueue_.begin(), serviceQueue_.begin() + queued_, key) !=
           serviceQueue_.begin() + queued_;
}

void KeyTraps::enqueue(int key) {
    if (inQueue(key)) return;
    serviceQueue_[queued_++] = key;
}

void KeyTraps::dequeue(int key) {
    auto end = serviceQueue_.begin() + queued_;
    auto it = std::find(serviceQueue_.begin(), end, key);
    if (it == end) return;
    std::move(it + 1, end, it);
    --queued_;
}

}  // namespace clc
