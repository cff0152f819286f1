// The cost of the program's own work: listing the whole catalogue page by
// page, and the check point that begins every console operation.
#include <benchmark/benchmark.h>

#include "commands/commands.h"
#include "console/console.h"
#include "console/key_traps.h"
#include "console/program_exit.h"
#include "lister/lister.h"
#include "tests/support/eager_device.h"

namespace {

void wholeListing(benchmark::State& state) {
    for (auto _ : state) {
        clc::testing::EagerDevice device;
        clc::Console console(device);
        clc::KeyTraps traps(console);
        clc::Lister lister(console, traps);
        clc::registerCommands(lister);
        try {
            lister.start();
        } catch (const clc::ProgramExit& exit) {
            benchmark::DoNotOptimize(exit.status);
        }
        benchmark::DoNotOptimize(device.presented);
    }
}
BENCHMARK(wholeListing)->Unit(benchmark::kMicrosecond);

void idleCheckPoint(benchmark::State& state) {
    clc::testing::EagerDevice device;
    clc::Console console(device);
    clc::KeyTraps traps(console);
    for (int key = 1; key <= 4; ++key) traps.trapOn(key);
    for (auto _ : state) traps.checkEvents();
}
BENCHMARK(idleCheckPoint);

}  // namespace
