// The key presses typed and not yet read, oldest first. Bounded: a press that
// does not fit is dropped.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "console/key_press.h"

namespace clc {

class KeyQueue {
public:
    static constexpr std::size_t capacity = 256;

    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    // False (and the press dropped) when the queue is full.
    bool push(KeyPress key) {
        if (count_ == capacity) return false;
        ring_[(head_ + count_) % capacity] = key;
        ++count_;
        return true;
    }
    std::optional<KeyPress> pop() {
        if (count_ == 0) return std::nullopt;
        KeyPress key = ring_[head_];
        head_ = (head_ + 1) % capacity;
        --count_;
        return key;
    }
    void clear() { head_ = count_ = 0; }

private:
    std::array<KeyPress, capacity> ring_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

}  // namespace clc
