/*
 * Runs the program with output and errors going into two pipes while its input stays on a
 * pseudo-terminal, and reports what came out, how it ended and what became of the keyboard. Keys
 * are typed ahead before the launch, the pipes are read until both close, and the child is then
 * reaped. Only after that is the keyboard examined, since the program could still change it while
 * running.
 */
#include "tests/e2e/piped_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "tests/support/fd.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/test_terminfo.h"

#ifndef CLC_BINARY
#error "CLC_BINARY must name the program under test"
#endif

extern char** environ;

namespace clc::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Takes its reason from errno, so it has to come straight after the call that failed.
[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

using testing::Fd;

// Reads what is there; false once the writer has closed its end.
bool drain(Fd& fd, std::string& into) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // End of file drops the descriptor, and the negative value it then gives is what ends the
        // reading loop in runPiped.
        if (n == 0) fd.reset();
        return n != 0;
    }
}

}  // namespace

PipedRun runPiped(const PipedRunOptions& options) {
    const testing::PseudoTerminal keyboard = testing::openPseudoTerminal(25, 80);
    const int slave = keyboard.slave.get();
    termios before{};
    ::tcgetattr(slave, &before);
    testing::writeAll(keyboard.master.get(), options.typeAhead);

    int outEnds[2];
    int errEnds[2];
    if (::pipe2(outEnds, O_CLOEXEC) != 0 || ::pipe2(errEnds, O_CLOEXEC) != 0) fail("pipe");
    Fd out(outEnds[0]);
    Fd outWrite(outEnds[1]);
    Fd err(errEnds[0]);
    Fd errWrite(errEnds[1]);
    // With the read end closed before the launch, even the program's first write finds no reader.
    if (options.readerGone) out.reset();

    std::vector<std::string> env;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        // Both are dropped so that an unset options.term really leaves the program without TERM,
        // whatever the tests themselves run under.
        if (!text.starts_with("TERM=") && !text.starts_with("TERMINFO=")) env.emplace_back(text);
    }
    if (options.term) env.push_back("TERM=" + *options.term);
    env.push_back(testing::testTerminfoVariable());
    std::vector<std::string> arguments{CLC_BINARY};
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());

    const pid_t pid = testing::launchOnTerminal({
        .arguments = std::move(arguments),
        .environment = std::move(env),
        .terminal = slave,
        .input = slave,
        .output = outEnds[1],
        .errors = errEnds[1],
    });
    // The write ends held here must go once the child has its own, or the pipes would never report
    // end of file.
    outWrite.reset();
    errWrite.reset();

    PipedRun run;
    const auto deadline = Clock::now() + defaultTimeout;
    while ((out.get() >= 0 || err.get() >= 0) && Clock::now() < deadline) {
        pollfd fds[2] = {{out.get(), POLLIN, 0}, {err.get(), POLLIN, 0}};
        ::poll(fds, 2, 50);
        // Any event counts, not just POLLIN: a writer that closes without leaving data raises
        // POLLHUP alone. poll skips a negative descriptor and leaves its revents at 0.
        if (out.get() >= 0 && fds[0].revents != 0) drain(out, run.output);
        if (err.get() >= 0 && fds[1].revents != 0) drain(err, run.errors);
    }
    int raw = 0;
    pid_t reaped = 0;
    // Closed pipes do not prove the program has ended, so it is polled for within what remains of
    // the same deadline.
    while ((reaped = ::waitpid(pid, &raw, WNOHANG)) == 0 && Clock::now() < deadline) {
        ::usleep(10000);
    }
    if (reaped != pid) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &raw, 0);
        run.status = {};
    } else if (WIFEXITED(raw)) {
        run.status = ExitStatus::exitedWith(WEXITSTATUS(raw));
    } else if (WIFSIGNALED(raw)) {
        run.status = ExitStatus::killedBy(WTERMSIG(raw));
    }

    termios after{};
    ::tcgetattr(slave, &after);
    // Compared before the switch to raw mode below, which would otherwise count as a change.
    run.settingsKept = sameSettings(before, after);
    // What is left in the keyboard's input: the terminal is canonical, so
    // the keys are read up to a line end of our own.
    termios raw_mode = after;
    ::cfmakeraw(&raw_mode);
    // With both at 0 the read returns at once, giving nothing if the program took the keys; an
    // untouched "x" comes back as "x".
    raw_mode.c_cc[VMIN] = 0;
    raw_mode.c_cc[VTIME] = 0;
    ::tcsetattr(slave, TCSANOW, &raw_mode);
    char buffer[256];
    const ssize_t n = ::read(slave, buffer, sizeof buffer);
    if (n > 0) run.unreadKeys.assign(buffer, static_cast<std::size_t>(n));
    return run;
}

}  // namespace clc::e2e
