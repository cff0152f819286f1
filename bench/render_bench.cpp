// What rendering costs: a full page painted on a fresh terminal, one entry
// line written on a page already shown, and a screen that did not change.
#include <benchmark/benchmark.h>

#include <string>

#include "console/screen_renderer.h"
#include "console/text_screen.h"

namespace clc {
namespace {

// A page like the program's: a framed banner, 16 entry lines, a footer.
void drawPage(TextScreen& screen) {
    screen.setColours(9);
    screen.write(std::string(1, '\xc9') + std::string(78, '\xcd') + std::string(1, '\xbb'));
    screen.write(std::string(1, '\xba'));
    screen.setColours(15);
    screen.tabTo(30);
    screen.write("BBS ACRONYMS");
    screen.setColours(9);
    screen.tabTo(80);
    screen.write(std::string(1, '\xba'));
    screen.write(std::string(1, '\xc8') + std::string(78, '\xcd') + std::string(1, '\xbc'));
    for (int line = 0; line < 16; ++line) {
        screen.moveCursor(5 + line, 1);
        screen.setColours(12);
        screen.write("ACR" + std::to_string(line));
        screen.setColours(8);
        screen.tabTo(12);
        screen.write(line % 2 == 0 ? "-" : "=");
        screen.setColours(7);
        screen.tabTo(15);
        screen.write("An expansion of some length, line " + std::to_string(line));
    }
    screen.moveCursor(25, 1);
    screen.setColours(13);
    screen.write("Press any key");
}

// The page on a text screen, and a renderer for a terminal of its size that
// already shows it if `shown`.
struct PageRig {
    explicit PageRig(bool shown) {
        drawPage(screen);
        renderer.setTerminalSize(25, 80);
        if (shown) renderer.render(screen, out);
    }
    void render() {
        out.clear();
        renderer.render(screen, out);
        benchmark::DoNotOptimize(out.data());
    }
    TextScreen screen;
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
