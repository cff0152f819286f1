#include "tests/e2e/tmux_session.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#ifndef CLC_BINARY
#error "CLC_BINARY must name the program under test"
#endif

extern char** environ;

namespace clc::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// The SGR state while a capture is read: tmux sends only the changes, and
// they carry over from one line to the next.
struct Pen {
    int foreground = testing::defaultColour;
    int background = testing::defaultColour;
    bool bold = false;
    bool reverse = false;
};

// A colour given as 38;5;n or 48;5;n (or 38;2;r;g;b): one of the 16 or
// another; `at` is left on its last parameter.
int extendedColour(const std::vector<int>& parameters, std::size_t& at) {
    if (at + 1 >= parameters.size()) return testing::otherColour;
    if (parameters[at + 1] == 5 && at + 2 < parameters.size()) {
        const int index = parameters[at + 2];
        at += 2;
        return index < 16 ? testing::pcColourOfAnsi(index) : testing::otherColour;
    }
    if (parameters[at + 1] == 2) at += 4;
    return testing::otherColour;
}

void applySgr(const std::vector<int>& parameters, Pen& pen) {
    for (std::size_t at = 0; at < parameters.size(); ++at) {
        const int p = parameters[at];
        if (p == 0) {
            pen = Pen{};
        } else if (p == 1) {
            pen.bold = true;
        } else if (p == 22) {
            pen.bold = false;
        } else if (p == 7) {
            pen.reverse = true;
        } else if (p == 27) {
            pen.reverse = false;
        } else if (p >= 30 && p <= 37) {
            pen.foreground = testing::pcColourOfAnsi(p - 30);
        } else if (p >= 90 && p <= 97) {
            pen.foreground = testing::pcColourOfAnsi(p - 90 + 8);
        } else if (p == 38) {
            pen.foreground = extendedColour(parameters, at);
        } else if (p == 39) {
            pen.foreground = testing::defaultColour;
        } else if (p >= 40 && p <= 47) {
            pen.background = testing::pcColourOfAnsi(p - 40);
        } else if (p >= 100 && p <= 107) {
            pen.background = testing::pcColourOfAnsi(p - 100 + 8);
        } else if (p == 48) {
            pen.background = extendedColour(parameters, at);
        } else if (p == 49) {
            pen.background = testing::defaultColour;
        }
    }
}

std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Runs a command with no terminal of its own and the test run's
// environment, less what would tie it to a tmux the tests run inside, and
// gives its output; nothing if it could not run or failed.
std::optional<std::string> run(const std::vector<std::string>& arguments) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        if (!text.starts_with("TMUX=") && !text.starts_with("TMUX_PANE=") &&
            !text.starts_with("LANG=") && !text.starts_with("LC_")) {
            environment.emplace_back(text);
        }
    }
    // tmux reads and captures the pane as UTF-8 only in a UTF-8 locale.
    environment.emplace_back("LC_ALL=C.UTF-8");
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    const int spawned =
        ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
            output.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(pipeFds[0]);
    if (spawned != 0) return std::nullopt;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return output;
}

std::string trimmedLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace

TmuxScreen::TmuxScreen(int rows, int columns, std::string_view captured)
    : rows_(rows), columns_(columns) {
    Pen pen;
    lines_.emplace_back();
    for (std::size_t at = 0; at < captured.size();) {
        const auto byte = static_cast<unsigned char>(captured[at]);
        if (byte == '\n') {
            lines_.emplace_back();
            ++at;
        } else if (byte == 0x1B && at + 1 < captured.size() && captured[at + 1] == '[') {
            // CSI parameters final: only SGR changes anything here.
            std::size_t end = at + 2;
            while (end < captured.size() && (captured[end] < 0x40 || captured[end] > 0x7E)) ++end;
            if (end < captured.size() && captured[end] == 'm') {
                std::vector<int> parameters{0};
                for (std::size_t i = at + 2; i < end; ++i) {
                    if (captured[i] == ';') {
                        parameters.push_back(0);
                    } else if (captured[i] >= '0' && captured[i] <= '9') {
                        parameters.back() = parameters.back() * 10 + (captured[i] - '0');
                    }
                }
                applySgr(parameters, pen);
            }
            at = end + 1;
        } else {
            const std::size_t length = std::min(utf8Length(byte), captured.size() - at);
            lines_.back().push_back(testing::Cell{std::string(captured.substr(at, length)),
                                                  pen.foreground, pen.background, pen.reverse,
                                                  pen.bold});
            at += length;
        }
    }
}

testing::Cell TmuxScreen::cell(int row, int column) const {
    testing::Cell unwritten{" ", testing::defaultColour, 0, false, false};
    if (row < 1 || row > rows_ || column < 1 || column > columns_) return unwritten;
    const auto line = static_cast<std::size_t>(row - 1);
    const auto cell = static_cast<std::size_t>(column - 1);
    if (line >= lines_.size() || cell >= lines_[line].size()) return unwritten;
    return lines_[line][cell];
}

std::string TmuxScreen::dump() const {
    std::string text;
    for (int row = 1; row <= rows_; ++row) {
        for (int column = 1; column <= columns_; ++column) text += cell(row, column).text;
        text += '\n';
    }
    return text;
}

bool TmuxSession::available() {
    return run({"tmux", "-V"}).has_value();
}

TmuxSession::TmuxSession(int rows, int columns) : rows_(rows), columns_(columns) {
    // A directory of its own holds the server's socket and its settings: no
    // status line, so that the window is the whole terminal from the start;
    // the pane stays after the program ends, to tell its status.
    std::string directory = "/tmp/clc-tmux-XXXXXX";
    if (::mkdtemp(directory.data()) == nullptr) return;
    directory_ = directory;
    std::ofstream(directory_ + "/tmux.conf") << "set -g status off\n"
                                                "set -g remain-on-exit on\n"
                                                "set -g default-terminal tmux-256color\n";
    const std::string command = std::string("exec env LC_ALL=C.UTF-8 '") + CLC_BINARY + "'";
    if (!tmux({"new-session", "-d", "-x", std::to_string(columns), "-y", std::to_string(rows), "-s",
               "clc", command})) {
        return;
    }
    if (const auto pid = paneFormat("#{pane_pid}")) pid_ = std::atoi(pid->c_str());
}

TmuxSession::~TmuxSession() {
    if (directory_.empty()) return;
    tmux({"kill-server"});
    std::remove((directory_ + "/socket").c_str());
    std::remove((directory_ + "/tmux.conf").c_str());
    ::rmdir(directory_.c_str());
}

std::optional<std::string> TmuxSession::tmux(std::vector<std::string> arguments) const {
    std::vector<std::string> command{"tmux", "-S", directory_ + "/socket", "-f",
                                     directory_ + "/tmux.conf"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run(command);
}

std::optional<std::string> TmuxSession::paneFormat(std::string_view format) const {
    auto value = tmux({"display-message", "-p", "-t", "clc", std::string(format)});
    if (value) *value = trimmedLine(*value);
    return value;
}

bool TmuxSession::sendKeys(std::initializer_list<std::string_view> names) {
    std::vector<std::string> arguments{"send-keys", "-t", "clc"};
    for (std::string_view name : names) arguments.emplace_back(name);
    return tmux(arguments).has_value();
}

bool TmuxSession::sendText(std::string_view text) {
    return tmux({"send-keys", "-t", "clc", "-l", std::string(text)}).has_value();
}

bool TmuxSession::resize(int rows, int columns) {
    if (!tmux({"resize-window", "-t", "clc", "-x", std::to_string(columns), "-y",
               std::to_string(rows)})) {
        return false;
    }
    rows_ = rows;
    columns_ = columns;
    return true;
}

TmuxScreen TmuxSession::capture() const {
    // -N keeps the blanks written at a row's end, with their colours.
    const auto captured = tmux({"capture-pane", "-p", "-e", "-N", "-t", "clc"});
    return TmuxScreen(rows_, columns_, captured.value_or(""));
}

std::optional<long long> TmuxSession::bytesRead() const {
    if (pid_ <= 0) return std::nullopt;
    std::ifstream io("/proc/" + std::to_string(pid_) + "/io");
    std::string name;
    long long count = 0;
    while (io >> name >> count) {
        if (name == "rchar:") return count;
    }
    return std::nullopt;
}

std::optional<int> TmuxSession::exitStatus() const {
    const auto dead = paneFormat("#{pane_dead} #{pane_dead_status}");
    if (!dead || !dead->starts_with("1 ")) return std::nullopt;
    return std::atoi(dead->c_str() + 2);
}

bool TmuxSession::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (done()) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
}

}  // namespace clc::e2e
