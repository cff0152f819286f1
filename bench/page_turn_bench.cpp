// What the renderer does for a page advance: the terminal shows one page of
// the listing and is brought to the next, by turns, as the program's pages
// are drawn (a fresh frame and its entries over the previous page).
#include <benchmark/benchmark.h>

#include <string>

#include "catalogue/catalogue.h"
#include "console/console.h"
#include "console/key_traps.h"
#include "console/text_screen.h"
#include "lister/lister.h"
#include "terminal/screen_renderer.h"
#include "tests/support/inert_device.h"

namespace clc {
namespace {

// The frame with the 16 entries from `first`, as many as fit without a page
// wait.
TextScreen pageFrom(std::size_t first) {
    testing::InertDevice device;
    Console console(device);
    KeyTraps traps(console);
    Lister lister(console, traps);
    console.openConsole();
    lister.drawFrame();
    for (std::size_t index = first; index < first + 16; ++index) {
        lister.printEntry(catalogue::at(index));
    }
    return console.screen();
}

void pageTurnRender(benchmark::State& state) {
    const TextScreen pages[] = {pageFrom(16), pageFrom(32)};
    ScreenRenderer renderer;
    renderer.setTerminalSize(25, 80);
    std::string out;
    renderer.render(pages[0], out);
    std::size_t turns = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        out.clear();
        renderer.render(pages[++turns % 2], out);
        benchmark::DoNotOptimize(out.data());
        bytes += out.size();
    }
    state.counters["bytes"] =
        turns == 0 ? 0.0 : static_cast<double>(bytes) / static_cast<double>(turns);
}
BENCHMARK(pageTurnRender);

}  // namespace
}  // namespace clc
