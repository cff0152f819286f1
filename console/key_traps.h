// The traps of the function keys F1..F4: while a key's trap is armed its
// presses never reach the key queue; its handler runs at the next check point,
// nested in whatever console operation reached it.
#pragma once

#include <array>
#include <functional>

#include "console/check_point_hooks.h"

namespace clc {

class Console;

enum class TrapState { Off, On, Stopped };

class KeyTraps final : public CheckPointHooks {
public:
    using Handler = std::function<void()>;

    // Attaches itself to the console for as long as it lives.
    explicit KeyTraps(Console& console);
    ~KeyTraps();
    KeyTraps(const KeyTraps&) = delete;
    KeyTraps& operator=(const KeyTraps&) = delete;

    // Keys are 1..4 for F1..F4. Each operation begins with a check point.
    void trapOn(int key);
    void trapOff(int key);
    void trapsAllOff();
    void setHandler(int key, Handler handler);

    // Takes in keys, collects latched presses and services at most one.
    void checkEvents();

    // The console's check point is checkEvents.
    void checkPoint() override { checkEvents(); }
    // Claims a press of a key whose trap is not Off, latching it.
    bool claimKey(int key) override;
    bool eventsPending() const override;

    TrapState state(int key) const { return traps_[index(key)].state; }
    bool pending(int key) const { return traps_[index(key)].pending; }
    int serviceQueueSize() const { return queued_; }

private:
    struct Trap {
        TrapState state = TrapState::Off;
        Handler handler;
        bool latched = false;
        bool pending = false;
    };
    static int index(int key) { return key - 1; }
    bool inQueue(int key) const;
    void enqueue(int key);
    void dequeue(int key);
    void disarm(int key);

    Console& console_;
    std::array<Trap, 4> traps_{};
    std::array<int, 4> serviceQueue_{};
    int queued_ = 0;
};

}  // namespace clc
