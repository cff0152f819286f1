// A console device that shows nothing and has no keys: the program draws
// into the model only, and a wait returns at once with nothing.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "console/console_device.h"

namespace clc::testing {

class InertDevice final : public ConsoleDevice {
public:
    bool open() override { return true; }
    bool askForRoom(int) override { return true; }
    std::optional<WindowSize> windowSize() const override { return std::nullopt; }
    void present(const TextScreen&) override {}
    void bell() override {}
    void takeKeys(std::vector<KeyPress>&) override {}
    void waitForInput() override {}
    void pause(std::chrono::milliseconds) override {}
    void close() override {}
};

}  // namespace clc::testing
