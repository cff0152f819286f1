// A console device for unit tests: keys and resizes come from a script,
// presents are counted, and a wait with nothing left to give fails the test
// instead of hanging.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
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
    // What the user does while the program waits: each waitForInput makes
    // the next batch's presses available, and gives the window its size.
    struct Batch {
        std::vector<KeyPress> keys;
        std::optional<WindowSize> window;
    };
    std::deque<Batch> batches;
    // The window the display is shown in: room for either display unless a
    // test says otherwise.
    std::optional<WindowSize> window = WindowSize{TextScreen::tallRows, TextScreen::columns};
    // A terminal that allows window operations grows the window as asked.
    bool grantsRequests = false;
    // The rows of every request to grow sent to a window short of them.
    std::vector<int> requests;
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
    void type(std::vector<KeyPress> keys) { batches.push_back({std::move(keys), {}}); }
    void type(KeyPress key) { batches.push_back({{key}, {}}); }
    // The window resized during the next wait.
    void resizeTo(int rows, int columns) { batches.push_back({{}, WindowSize{rows, columns}}); }
    // Keys already waiting (typed ahead).
    void typeAhead(std::vector<KeyPress> keys) {
        available.insert(available.end(), keys.begin(), keys.end());
    }

    bool open() override {
        ++opens;
        return askForRoom(TextScreen::normalRows);
    }
    bool askForRoom(int rows) override {
        if (hasRoom(window, rows)) return true;
        requests.push_back(rows);
        if (grantsRequests)
            window = WindowSize{std::max(window->rows, rows),
                                std::max(window->columns, TextScreen::columns)};
        return hasRoom(window, rows);
    }
    std::optional<WindowSize> windowSize() const override { return window; }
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
        available = std::move(batches.front().keys);
        if (batches.front().window) window = batches.front().window;
        batches.pop_front();
    }
    // The lengths of the pauses taken, in order.
    std::vector<std::chrono::milliseconds> pauses;
    // The window resized during the next pause.
    std::optional<WindowSize> resizeInPause;
    void pause(std::chrono::milliseconds length) override {
        pauses.push_back(length);
        if (resizeInPause) window = std::exchange(resizeInPause, std::nullopt);
    }
    void close() override { ++closes; }
};

}  // namespace clc::testing
