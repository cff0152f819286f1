// What the console calls on whatever services its check points: the
// function-key traps implement it and attach themselves to the console.
#pragma once

namespace clc {

class CheckPointHooks {
public:
    // Runs at the start of every console operation the logic calls, and at
    // every turn of a wait.
    virtual void checkPoint() = 0;
    // Offered every press of F1..F4 (key 1..4) as it is taken in; true
    // claims it, and it never reaches the key queue.
    virtual bool claimKey(int key) = 0;
    // True while the check point has work waiting (a claimed press not yet
    // collected, or a press queued for service): a wait must then take
    // another turn instead of blocking on the terminal.
    virtual bool eventsPending() const = 0;

protected:
    // Attached by reference, never owned or deleted through this interface.
    ~CheckPointHooks() = default;
};

}  // namespace clc
