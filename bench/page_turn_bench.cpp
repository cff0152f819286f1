// What the renderer does for a page advance: the terminal shows one page of
// the listing and is brought to the next, by turns, as the program's pages
// are drawn (a fresh frame and its entries over the previous page).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/listing_page.h"
#include "console/text_screen.h"
#include "codec/screen_renderer.h"

namespace clc {
namespace {

using bench::pageFrom;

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
