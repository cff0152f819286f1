// A console device for unit tests: keys come from a script, presents are
// counted, and a wait with nothing left to give fails the test instead of
// hanging.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "console/console_device.h"
#include "console/text_screen.h"

namespace clc::testing {

// Thrown by waitForInput when the script has run dry: the code under test
// would block for ever on a real terminal.
struct ScriptExhausted {};

class ScriptedDevice : public ConsoleDevice {
public:
    // Presses waiting at the terminal now: the next takeKeys gives them.
    std::vector<KeyPress> available;
    // Presses the user makes while the program waits: each waitForInput
    // makes the next batch available.
    std::deque<std::vector<KeyPress>> batches;
    bool canOpen = true;
    int maxRows = 43;
    int presents = 0;
    int bells = 0;
    int opens = 0;
    int closes = 0;
    int waits = 0;
    // Called at each present, so a test can look at the screen at the
    // moment it would reach the terminal.
    std::function<void(const TextScreen&)> onPresent;
    // What the terminal showed at each wait, in order.
    std::vector<TextScreen> screensAtWaits;
    bool keepScreens = true;
    TextScreen shown;

    // Makes the keys of a wait when no batch is left, without the script
    // having to hold them; false when it has no more.
    std::function<bool(std::vector<KeyPress>&)> generate;

    // Keys pressed during the next wait (one batch per wait).
    void type(std::vector<KeyPress> keys) { batches.push_back(std::move(keys)); }
    void type(KeyPress key) { batches.push_back({key}); }
    // Keys already waiting (typed ahead).
    void typeAhead(std::vector<KeyPress> keys) {
        available.insert(available.end(), keys.begin(), keys.end());
    }

    bool open() override {
        ++opens;
        return canOpen;
    }
    bool makeRoom(int rows) override { return rows <= maxRows; }
    void present(const TextScreen& screen) override {
        ++presents;
        shown = screen;
        if (onPresent) onPresent(screen);
    }
    void bell() override { ++bells; }
    // Called before each intake with the number of intakes so far, so a
    // test can make a key arrive in the middle of drawing.
    std::function<void(int)> beforeTake;
    int takes = 0;
    // The deepest and shallowest stack seen at a wait, to show that waits
    // do not nest deeper and deeper.
    std::uintptr_t lowestWaitFrame = UINTPTR_MAX;
    std::uintptr_t highestWaitFrame = 0;

    void takeKeys(std::vector<KeyPress>& into) override {
        if (beforeTake) beforeTake(takes);
        ++takes;
        into.insert(into.end(), available.begin(), available.end());
        available.clear();
    }
    void waitForInput() override {
        ++waits;
        const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        lowestWaitFrame = std::min(lowestWaitFrame, frame);
        highestWaitFrame = std::max(highestWaitFrame, frame);
        if (keepScreens) screensAtWaits.push_back(shown);
        if (!available.empty()) return;
        if (batches.empty() && generate && generate(available)) return;
        if (batches.empty()) throw ScriptExhausted{};
        available = std::move(batches.front());
        batches.pop_front();
    }
    void pause(std::chrono::milliseconds) override {}
    void close() override { ++closes; }
};

}  // namespace clc::testing
