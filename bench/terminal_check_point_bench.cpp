// A check point with nothing waiting, over the real terminal back end: what
// every console operation pays while a page is drawn. On a terminal the
// back end learns of new bytes from SIGIO and asks the kernel nothing; on
// redirected input it polls, which is what a terminal would cost without
// the wake-up.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include "console/console.h"
#include "console/key_traps.h"
#include "terminal/terminal_device.h"

namespace clc {
namespace {

void checkPointsOver(benchmark::State& state, int inputFd, int outputFd) {
    TerminalDevice device(inputFd, outputFd);
    Console console(device);
    KeyTraps traps(console);
    console.openConsole();
    for (int key = 1; key <= 4; ++key) traps.trapOn(key);
    for (auto _ : state) traps.checkEvents();
    device.close();
}

void idleCheckPointOnATerminal(benchmark::State& state) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    checkPointsOver(state, slave, slave);
    ::close(master);
    ::close(slave);
}
BENCHMARK(idleCheckPointOnATerminal);

void idleCheckPointOnRedirectedInput(benchmark::State& state) {
    int ends[2];
    const int output = ::open("/dev/null", O_WRONLY);
    if (::pipe(ends) != 0 || output < 0) {
        state.SkipWithError("no pipe");
        return;
    }
    checkPointsOver(state, ends[0], output);
    ::close(ends[0]);
    ::close(ends[1]);
    ::close(output);
}
BENCHMARK(idleCheckPointOnRedirectedInput);

}  // namespace
}  // namespace clc
