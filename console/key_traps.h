// The traps of the function keys F1..F4: while a key's trap is armed its
// presses never reach the key queue; its handler runs at the next check point,
// nested in whatever console operation reached it.
#pragma once

#include <array>
#include <functional>

namespace clc {

class Console;

enum class TrapState { Off, On, Stopped };

class KeyTraps {
public:
    using Handler = std::function<void()>;

    // Attaches itself to the console's check point and key claimer.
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
    // Offered every press of F1..F4 as it is taken in; true claims it.
    bool claimKey(int key);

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
