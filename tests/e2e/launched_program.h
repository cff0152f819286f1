// The program under test started by a shell of its own inside another
// terminal (a tmux pane, an X terminal's window), where no test is its
// parent and can wait for it: the shell writes the program's process id
// before it starts it and its exit status once it has ended, each file
// renamed into place whole. The script and these files lie in a scratch
// folder of the session, which also holds the terminal's own files, and
// which goes with the object.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clc::e2e {

class LaunchedProgram {
public:
    // A scratch folder named from `prefix` ("/tmp/clc-tmux-"), and the
    // script in it. With `asksCursorStyle`, the script asks the terminal its
    // cursor's style (DECRQSS) once the program has ended and keeps the
    // answer, before it writes the exit status.
    explicit LaunchedProgram(std::string_view prefix, bool asksCursorStyle = false);
    ~LaunchedProgram();
    LaunchedProgram(const LaunchedProgram&) = delete;
    LaunchedProgram& operator=(const LaunchedProgram&) = delete;

    // Whether the folder and the script could be made.
    bool ready() const { return !folder_.empty(); }
    // A file in the folder.
    std::string file(std::string_view name) const;
    // What starts the program: a shell and the script.
    std::vector<std::string> command() const;

    // Once it has started.
    std::optional<pid_t> pid() const;
    // How many bytes it has read, as the kernel counts them.
    std::optional<long long> bytesRead() const;
    // Once it has ended.
    std::optional<int> exitStatus() const;
    // The terminal's answer to the question for its cursor's style, asked
    // after the program (empty if it gave none).
    std::optional<std::string> cursorStyleAfter() const;

private:
    std::filesystem::path folder_;
};

}  // namespace clc::e2e
