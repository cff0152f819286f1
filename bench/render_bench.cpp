// What rendering costs: a full page painted on a fresh terminal, one entry
// line written on a page already shown, and a screen that did not change.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/listing_page.h"
#include "console/text_screen.h"
#include "codec/screen_renderer.h"

namespace clc {
namespace {

using bench::pageFrom;

// The page on a text screen, and a renderer for a terminal of its size that
// already shows it if `shown`.
struct PageRig {
    explicit PageRig(bool shown) {
        renderer.setTerminalSize(25, 80);
        if (shown) renderer.render(screen, out);
    }
    void render() {
        out.clear();
        renderer.render(screen, out);
        benchmark::DoNotOptimize(out.data());
    }
    TextScreen screen = pageFrom(0);
    ScreenRenderer renderer;
    std::string out;
};

void fullPagePaint(benchmark::State& state) {
    PageRig rig(false);
    for (auto _ : state) {
        rig.renderer.invalidate();
        rig.render();
    }
    state.counters["bytes"] = static_cast<double>(rig.out.size());
}
BENCHMARK(fullPagePaint);

void oneEntryRender(benchmark::State& state) {
    PageRig rig(true);
    // Two different entries by turns, so that every render has a line to send.
    const std::string entries[] = {"NUP      - Nobody Understands Programmers",
                                   "WAREZ    = Pirated software"};
    std::size_t bytes = 0;
    std::size_t renders = 0;
    for (auto _ : state) {
        rig.screen.moveCursor(12, 1);
        rig.screen.setColours(7);
        rig.screen.write(entries[renders % 2]);
        rig.render();
        bytes += rig.out.size();
        ++renders;
    }
    state.counters["bytes"] =
        renders == 0 ? 0.0 : static_cast<double>(bytes) / static_cast<double>(renders);
}
BENCHMARK(oneEntryRender);

void unchangedRender(benchmark::State& state) {
    PageRig rig(true);
    for (auto _ : state) rig.render();
    state.counters["bytes"] = static_cast<double>(rig.out.size());
}
BENCHMARK(unchangedRender);

// A hidden cursor moved, or text rewritten as it was: every cell is compared,
// nothing is sent.
void sameCellsRender(benchmark::State& state) {
    PageRig rig(true);
    int column = 1;
    for (auto _ : state) {
        column = column % 80 + 1;
        rig.screen.moveCursor(23, column);
        rig.render();
    }
    state.counters["bytes"] = static_cast<double>(rig.out.size());
}
BENCHMARK(sameCellsRender);

}  // namespace
}  // namespace clc
