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

void fullPagePaint(benchmark::State& state) {
    TextScreen screen;
    drawPage(screen);
    ScreenRenderer renderer;
    renderer.setTerminalSize(25, 80);
    std::string out;
    for (auto _ : state) {
        renderer.invalidate();
        out.clear();
        renderer.render(screen, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(fullPagePaint);

void oneEntryRender(benchmark::State& state) {
    TextScreen screen;
    drawPage(screen);
    ScreenRenderer renderer;
    renderer.setTerminalSize(25, 80);
    std::string out;
    renderer.render(screen, out);
    // Two different entries by turns, so that every render has a line to send.
    const std::string entries[] = {"NUP      - Nobody Understands Programmers",
                                   "WAREZ    = Pirated software"};
    std::size_t bytes = 0;
    std::size_t renders = 0;
    for (auto _ : state) {
        screen.moveCursor(12, 1);
        screen.setColours(7);
        screen.write(entries[renders % 2]);
        out.clear();
        renderer.render(screen, out);
        benchmark::DoNotOptimize(out.data());
        bytes += out.size();
        ++renders;
    }
    state.counters["bytes"] =
        renders == 0 ? 0.0 : static_cast<double>(bytes) / static_cast<double>(renders);
}
BENCHMARK(oneEntryRender);

void unchangedRender(benchmark::State& state) {
    TextScreen screen;
    drawPage(screen);
    ScreenRenderer renderer;
    renderer.setTerminalSize(25, 80);
    std::string out;
    renderer.render(screen, out);
    for (auto _ : state) {
        out.clear();
        renderer.render(screen, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(unchangedRender);

// A hidden cursor moved, or text rewritten as it was: every cell is compared,
// nothing is sent.
void sameCellsRender(benchmark::State& state) {
    TextScreen screen;
    drawPage(screen);
    ScreenRenderer renderer;
    renderer.setTerminalSize(25, 80);
    std::string out;
    renderer.render(screen, out);
    int column = 1;
    for (auto _ : state) {
        column = column % 80 + 1;
        screen.moveCursor(23, column);
        out.clear();
        renderer.render(screen, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(sameCellsRender);

}  // namespace
}  // namespace clc
