/*
 * Starts other programs with posix_spawnp and keeps hold of their process ids until they are
 * reaped. Both ways in go through spawn(): runCommand() reads a pipe to its end and then waits,
 * while ChildProcess leaves the program running, and running() and the destructor share its
 * `reaped_` so that the id is waited for once. The remaining functions search the PATH, build the
 * environment handed to a child, read a process's counters from /proc and poll a condition.
 */
#include "tests/e2e/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "tests/support/eventually.h"
#include "tests/support/fd.h"

extern char** environ;

namespace clc::e2e {
namespace {

// Starts a program with its standard input on /dev/null, its standard
// output and error on `output` (or /dev/null), and `handover` passed on; the
// process id, or -1.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            int output, Handover handover) {
    if (arguments.empty()) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, output, 1);
        posix_spawn_file_actions_adddup2(&actions, output, 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    // The copy made by dup2 stays open across the exec even if `ours` is close-on-exec.
    if (handover.ours >= 0)
        posix_spawn_file_actions_adddup2(&actions, handover.ours, handover.childFd);
    // The arrays borrow the strings' own buffers, so `arguments` and `environment` must stay
    // unchanged until posix_spawnp has returned. Both arrays end in a null pointer, which is how
    // their length is told.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    // A process group of its own, so that ending it ends what it started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered as the child's own process id, which lets the destructor
    // signal the whole group through `-pid_`.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child = -1;
    // posix_spawnp returns an error number instead of setting errno, so only 0 means that `child`
    // was filled in.
    const int spawned =
        ::posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : -1;
}

}  // namespace

bool onPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    std::string_view directories = path != nullptr ? path : "/usr/bin:/bin";
    while (!directories.empty()) {
        const std::size_t colon = directories.find(':');
        // With "/usr/bin:/bin" the colon is at 8, so the first round tries "/usr/bin" and drops
        // nine characters; the second finds no colon, takes the rest and stops.
        const std::string_view directory = directories.substr(0, colon);
        const std::string candidate = std::string(directory) + "/" + std::string(program);
        if (!directory.empty() && ::access(candidate.c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) break;
        directories.remove_prefix(colon + 1);
    }
    return false;
}

std::vector<std::string> environmentWith(std::initializer_list<std::string_view> dropped,
                                         const std::vector<std::string>& added) {
    std::vector<std::string> environment;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        bool keep = true;
        // A plain prefix test: "TERM" would drop TERMINFO as well, "TERM=" drops TERM alone.
        for (const std::string_view name : dropped) keep = keep && !text.starts_with(name);
        if (keep) environment.emplace_back(text);
    }
    // Nothing is replaced here: a variable that is to get a new value must also be named in
    // `dropped`, or both entries are passed on.
    environment.insert(environment.end(), added.begin(), added.end());
    return environment;
}

std::optional<std::string> runCommand(const std::vector<std::string>& arguments,
                                      const std::vector<std::string>& environment) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
    const testing::Fd reading(pipeFds[0]);
    testing::Fd writing(pipeFds[1]);
    const pid_t child = spawn(arguments, environment, writing.get(), {});
    // Our write end has to be closed before the loop, or read() would never report the end of the
    // output.
    writing.reset();
    if (child < 0) return std::nullopt;
    std::string output;
    char buffer[4096];
    // Read before waiting: a child that fills the pipe blocks until someone empties it, and would
    // never exit.
    for (ssize_t n; (n = ::read(reading.get(), buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return output;
}

ChildProcess::ChildProcess(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment, Handover handover)
    : pid_(spawn(arguments, environment, -1, handover)) {}

ChildProcess::~ChildProcess() {
    // A failed start leaves -1, whose negation would signal process 1; a reaped id may already
    // belong to another process.
    if (pid_ <= 0 || reaped_) return;
    ::kill(-pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

bool ChildProcess::running() {
    if (pid_ <= 0 || reaped_) return false;
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child runs and its id once it has ended, which also
    // frees that id.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) reaped_ = true;
    return !reaped_;
}

std::optional<long long> bytesReadBy(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string name;
    long long count = 0;
    // Each line is a name and a number, such as "rchar: 4096". If the file cannot be opened, the
    // first extraction fails and nothing is returned.
    while (io >> name >> count) {
        if (name == "rchar:") return count;
    }
    return std::nullopt;
}

bool pollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return testing::eventually(done, timeout, 20ms);
}

}  // namespace clc::e2e
