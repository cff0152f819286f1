// clc running inside tmux, a second terminal emulator independent of
// libvterm: a tmux server of its own (its own socket in a directory of its
// own, its own settings, no status line), keys typed with send-keys, and the screen read back with
// capture-pane, text and colours. The server is killed when the session
// ends.
#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/launched_program.h"
#include "tests/e2e/styled_text_screen.h"

namespace clc::e2e {

using namespace std::chrono_literals;

class TmuxSession {
public:
    // True where tmux can be run.
    static bool available();

    // Starts the program in a detached tmux window of the given size.
    TmuxSession(int rows, int columns);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Keys by tmux's names ("F1", "Space", "Enter"), or text typed as it is.
    bool sendKeys(std::initializer_list<std::string_view> names);
    bool sendText(std::string_view text);

    // Resizes the window, as a user dragging the terminal around tmux would
    // (the program gets SIGWINCH).
    bool resize(int rows, int columns);

    StyledTextScreen capture() const;
    // The pane's rows as plain text, one a line, with those that scrolled
    // off its top first (once the program has ended, tmux's word of it may
    // push the program's last line there).
    std::string textWithHistory() const;
    // How many bytes the program has read, as the kernel counts them.
    std::optional<long long> bytesRead() const;
    // The program's exit status once it has ended.
    std::optional<int> exitStatus() const;

    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s);

private:
    // Runs tmux on this session's server; its output, or nothing if it failed.
    std::optional<std::string> tmux(std::vector<std::string> arguments) const;

    int rows_;
    int columns_;
    // The program, and the folder of the server's socket and settings.
    LaunchedProgram program_{"/tmp/clc-tmux-"};
    bool started_ = false;
};

}  // namespace clc::e2e
