// Check-point hooks that only count the check points; claim no key.
#pragma once

#include "console/check_point_hooks.h"
#include "console/console.h"

namespace clc::testing {

class CountingCheckPoints final : public CheckPointHooks {
public:
    // The console must outlive this object, whose destructor detaches through the same reference.
    explicit CountingCheckPoints(Console& console) : console_(console) { console_.attach(*this); }
    ~CountingCheckPoints() { console_.detach(*this); }
    // A copy would never have been attached, yet its destructor would detach it.
    CountingCheckPoints(const CountingCheckPoints&) = delete;
    CountingCheckPoints& operator=(const CountingCheckPoints&) = delete;

    void checkPoint() override { ++count; }
    bool claimKey(int) override { return false; }
    bool eventsPending() const override { return false; }

    int count = 0;

private:
    Console& console_;
};

}  // namespace clc::testing
