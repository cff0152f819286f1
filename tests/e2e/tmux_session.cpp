#include "tests/e2e/tmux_session.h"

#include <fstream>

#include "tests/e2e/child_process.h"

namespace clc::e2e {
namespace {

// Runs tmux with the test run's environment, less what would tie it to a
// tmux the tests run inside; tmux reads and captures the pane as UTF-8 only
// in a UTF-8 locale.
std::optional<std::string> run(const std::vector<std::string>& arguments) {
    return runCommand(arguments,
                      environmentWith({"TMUX=", "TMUX_PANE=", "LANG=", "LC_"}, {"LC_ALL=C.UTF-8"}));
}

}  // namespace

bool TmuxSession::available() {
    return run({"tmux", "-V"}).has_value();
}

TmuxSession::TmuxSession(int rows, int columns) : rows_(rows), columns_(columns) {
    // The session's folder holds the server's socket and its settings: no
    // status line, so that the window is the whole terminal from the start;
    // the pane kept once the program has ended, so that what it left on the
    // terminal can be read.
    if (!program_.ready()) return;
    std::ofstream(program_.file("tmux.conf")) << "set -g status off\n"
                                                 "set -g remain-on-exit on\n"
                                                 "set -g default-terminal tmux-256color\n";
    // The colours the terminal's own 16, whatever the test run's environment says.
    std::string command = "exec env -u COLORTERM -u NO_COLOR -u CLC_COLOURS LC_ALL=C.UTF-8";
    for (const std::string& word : program_.command()) command += " '" + word + "'";
    started_ = tmux({"new-session", "-d", "-x", std::to_string(columns), "-y", std::to_string(rows),
                     "-s", "clc", command})
                   .has_value();
    if (started_) pollUntil([&] { return program_.pid().has_value(); }, 10s);
}

TmuxSession::~TmuxSession() {
    if (started_) tmux({"kill-server"});
}

std::optional<std::string> TmuxSession::tmux(std::vector<std::string> arguments) const {
    std::vector<std::string> command{"tmux", "-S", program_.file("socket"), "-f",
                                     program_.file("tmux.conf")};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run(command);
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

std::string TmuxSession::textWithHistory() const {
    return tmux({"capture-pane", "-p", "-S", "-", "-t", "clc"}).value_or("");
}

std::optional<long long> TmuxSession::bytesRead() const {
    return program_.bytesRead();
}

std::optional<int> TmuxSession::exitStatus() const {
    return program_.exitStatus();
}

bool TmuxSession::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return pollUntil(done, timeout);
}

}  // namespace clc::e2e
