// clc: a full-screen viewer of the bulletin-board scene's acronyms.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "commands/commands.h"
#include "console/console.h"
#include "console/key_traps.h"
#include "console/program_exit.h"
#include "lister/lister.h"
#include "terminal/terminal_device.h"
#include "terminal/terminal_profile.h"

int main() {
    // TERM is how a terminal tells its dialect and how it erases; nothing
    // else of the environment is read.
    const char* term = std::getenv("TERM");
    clc::TerminalDevice device(STDIN_FILENO, STDOUT_FILENO,
                               clc::profileForTerm(term != nullptr ? term : ""));
    int status = 0;
    try {
        clc::Console console(device);
        clc::KeyTraps traps(console);
        clc::Lister lister(console, traps);
        clc::registerCommands(lister);
        lister.start();
    } catch (const clc::ProgramExit& exit) {
        status = exit.status;
    } catch (const std::exception& error) {
        device.close();
        std::fprintf(stderr, "clc: %s\n", error.what());
        return 70;
    } catch (...) {
        device.close();
        std::fprintf(stderr, "clc: internal error\n");
        return 70;
    }
    device.close();
    // Said once the terminal is back, where the user can read it.
    if (const auto problem = device.sizeProblem(); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
    }
    return status;
}
