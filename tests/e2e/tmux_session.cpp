#include "tests/e2e/tmux_session.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/e2e/child_process.h"

#ifndef CLC_BINARY
#error "CLC_BINARY must name the program under test"
#endif

namespace clc::e2e {
namespace {

// Runs tmux with the test run's environment, less what would tie it to a
// tmux the tests run inside; tmux reads and captures the pane as UTF-8 only
// in a UTF-8 locale.
std::optional<std::string> run(const std::vector<std::string>& arguments) {
    return runCommand(arguments,
                      environmentWith({"TMUX=", "TMUX_PANE=", "LANG=", "LC_"}, {"LC_ALL=C.UTF-8"}));
}

std::string trimmedLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace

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
    // The colours the terminal's own 16, whatever the test run's environment says.
    const std::string command =
        std::string("exec env -u COLORTERM -u NO_COLOR -u CLC_COLOURS LC_ALL=C.UTF-8 '") +
        CLC_BINARY + "'";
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

StyledTextScreen TmuxSession::capture() const {
    // -N keeps the blanks written at a row's end, with their colours.
    const auto captured = tmux({"capture-pane", "-p", "-e", "-N", "-t", "clc"});
    return StyledTextScreen(rows_, columns_, captured.value_or(""));
}

std::optional<long long> TmuxSession::bytesRead() const {
    return bytesReadBy(pid_);
}

std::optional<int> TmuxSession::exitStatus() const {
    // tmux can see the pane's terminal close before it has reaped the
    // program: dead, with no status yet.
    const auto dead = paneFormat("#{pane_dead} #{pane_dead_status}");
    if (!dead || !dead->starts_with("1 ") || dead->size() < 3 ||
        std::isdigit(static_cast<unsigned char>((*dead)[2])) == 0) {
        return std::nullopt;
    }
    return std::atoi(dead->c_str() + 2);
}

bool TmuxSession::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return pollUntil(done, timeout);
}

}  // namespace clc::e2e
