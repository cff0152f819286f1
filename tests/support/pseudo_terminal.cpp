/*
 * Opens a pseudo-terminal of a given size, writes bytes to a descriptor in full, and starts a
 * program on the terminal. A failed openpty, write or fork becomes a std::system_error carrying
 * errno. The forked child never returns to the caller: it turns into the new program or exits.
 */
#include "tests/support/pseudo_terminal.h"

#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace clc::testing {
namespace {

[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// The strings' bytes as an exec call takes them, ended by a null pointer.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    // The pointers borrow the strings' own buffers, so the strings must stay alive and unchanged
    // until the exec.
    std::vector<char*> pointers;
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

PseudoTerminal openPseudoTerminal(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) fail("openpty");
    return {Fd(master), Fd(slave)};
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // A write may take fewer bytes than offered: if 4 of 10 go, the next turn offers the other
        // 6. An interrupted write took nothing and is tried again.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno != EINTR) fail("write");
        if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

pid_t launchOnTerminal(const TerminalLaunch& launch) {
    // Everything the child needs is made before the fork.
    std::vector<std::string> arguments = launch.arguments;
    std::vector<std::string> environment = launch.environment;
    const std::vector<char*> argv = pointersTo(arguments);
    const std::vector<char*> envp = pointersTo(environment);

    const pid_t pid = ::fork();
    if (pid < 0) fail("fork");
    if (pid > 0) return pid;
    ::setsid();
    ::ioctl(launch.terminal, TIOCSCTTY, 0);
    ::dup2(launch.input, STDIN_FILENO);
    ::dup2(launch.output, STDOUT_FILENO);
    ::dup2(launch.errors, STDERR_FILENO);
    ::close_range(3, ~0U, 0);
    // Ignored signals stay ignored across execve, so they are put back to default here; SIGKILL
    // and SIGSTOP refuse the change, which does no harm.
    for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
}

}  // namespace clc::testing
