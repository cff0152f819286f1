// The program under test as a user's shell starts it in a terminal: a
// pseudo-terminal of the window's size, and a child in a session of its own
// that has it as its controlling terminal, with default signal handling and
// no descriptor of the test's but its standard three.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/fd.h"

namespace clc::testing {

// Both ends: the test holds the master as the terminal emulator would, the
// program gets the slave.
struct PseudoTerminal {
    Fd master;
    Fd slave;
};

// Throws std::system_error if none can be made.
PseudoTerminal openPseudoTerminal(int rows, int columns);

// Writes all of `bytes` to a blocking descriptor: keys typed ahead of the
// program, still in the terminal's input when it starts. Throws on failure.
void writeAll(int fd, std::string_view bytes);

struct TerminalLaunch {
    std::vector<std::string> arguments;    // the program's path first
    std::vector<std::string> environment;  // NAME=value, the whole of it
    int terminal = -1;                     // the slave side, made the controlling terminal
    // What the program gets as its standard input, output and error.
    int input = -1;
    int output = -1;
    int errors = -1;
};

// Forks and executes; the child's process id. Throws std::system_error if
// the fork fails; a child that cannot execute ends with status 127.
pid_t launchOnTerminal(const TerminalLaunch& launch);

}  // namespace clc::testing
