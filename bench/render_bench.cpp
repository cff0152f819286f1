// What rendering costs: a full page painted on a fresh terminal, one entry
// line written on a page already shown (each in every colour form), and a
// screen that did not change.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "bench/listing_page.h"
#include "codec/screen_renderer.h"
#include "console/text_screen.h"

namespace clc {
namespace {

using bench::pageFrom;

// The colour form a benchmark's argument names (0 the terminal's 16, 1 the
// PC palette's own values, 2 none), and its name as the label.
ColourForm formOf(benchmark::State& state) {
    constexpr const char* names[] = {"terminal", "pc", "none"};
    const auto index = static_cast<std::size_t>(state.range(0));
    state.SetLabel(names[index]);
    return static_cast<ColourForm>(index);
}

// The page on a text screen, and a renderer for a terminal of its size that
// already shows it if `shown`.
struct PageRig {
    explicit PageRig(bool shown, ColourForm form = ColourForm::Terminal) {
        renderer.setTerminalSize(25, 80);
        renderer.setColourForm(form);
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
    PageRig rig(false, formOf(state));
    for (auto _ : state) {
        rig.renderer.invalidate();
        rig.render();
    }
    state.counters["bytes"] = static_cast<double>(rig.out.size());
}
BENCHMARK(fullPagePaint)->DenseRange(0, 2);

void oneEntryRender(benchmark::State& state) {
    PageRig rig(true, formOf(state));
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
BENCHMARK(oneEntryRender)->DenseRange(0, 2);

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
