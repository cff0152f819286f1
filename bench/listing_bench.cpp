// The cost of the program's own work: listing the whole catalogue page by
// page, and the check point that begins every console operation.
#include <benchmark/benchmark.h>

#include <deque>

#include "commands/commands.h"
#include "console/console.h"
#include "console/console_device.h"
#include "console/key_traps.h"
#include "console/program_exit.h"
#include "lister/lister.h"

namespace {

// A device that answers every wait with a space at once.
class EagerDevice final : public clc::ConsoleDevice {
public:
    bool open() override { return true; }
    bool makeRoom(int) override { return true; }
    void present(const clc::TextScreen& screen) override {
        benchmark::DoNotOptimize(screen.revision());
    }
    void bell() override {}
    void takeKeys(std::vector<clc::KeyPress>& into) override {
        if (keyReady_) into.push_back(clc::KeyPress::character(' '));
        keyReady_ = false;
    }
    void waitForInput() override { keyReady_ = true; }
    void pause(std::chrono::milliseconds) override {}
    void close() override {}

private:
    bool keyReady_ = false;
};

void wholeListing(benchmark::State& state) {
    for (auto _ : state) {
        EagerDevice device;
        clc::Console console(device);
        clc::KeyTraps traps(console);
        clc::Lister lister(console, traps);
        clc::enterCommands(lister);
        try {
            lister.start();
        } catch (const clc::ProgramExit& exit) {
            benchmark::DoNotOptimize(exit.status);
        }
    }
}
BENCHMARK(wholeListing)->Unit(benchmark::kMicrosecond);

void idleCheckPoint(benchmark::State& state) {
    EagerDevice device;
    clc::Console console(device);
    clc::KeyTraps traps(console);
    for (int key = 1; key <= 4; ++key) traps.trapOn(key);
    for (auto _ : state) traps.checkEvents();
}
BENCHMARK(idleCheckPoint);

}  // namespace
