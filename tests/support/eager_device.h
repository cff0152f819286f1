// A console device whose user answers every wait with a space at once: the
// program runs through all its pages without a script.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "console/console_device.h"
#include "console/text_screen.h"

namespace clc::testing {

class EagerDevice final : public ConsoleDevice {
public:
    bool open() override { return true; }
    bool askForRoom(int) override { return true; }
    std::optional<WindowSize> windowSize() const override { return std::nullopt; }
    // The revision of the last screen presented, so that presenting is work
    // whose result is kept.
    void present(const TextScreen& screen) override { presented = screen.revision(); }
    void bell() override {}
    void takeKeys(std::vector<KeyPress>& into) override {
        if (keyReady_) into.push_back(KeyPress::character(' '));
        keyReady_ = false;
    }
    void waitForInput() override { keyReady_ = true; }
    void pause(std::chrono::milliseconds) override {}
    void close() override {}

    std::uint64_t presented = 0;

private:
    bool keyReady_ = false;
};

}  // namespace clc::testing
