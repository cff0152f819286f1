#include "tests/e2e/x_terminal.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef CLC_RXVT_EXTENSIONS
#error "CLC_RXVT_EXTENSIONS must name the folder of the rxvt-unicode extension"
#endif

namespace clc::e2e {
namespace {

constexpr auto startTimeout = 10s;
constexpr auto printTimeout = 2s;
// The key that asks the emulator for its screen: one no keyboard has, so
// the program never misses it.
constexpr std::string_view printKey = "F20";
constexpr std::string_view font = "DejaVu Sans Mono";

// The file's text from `offset` on.
std::optional<std::string> fileText(const std::filesystem::path& path, std::size_t offset = 0) {
    std::ifstream in(path, std::ios::binary);
    if (!in || !in.seekg(static_cast<std::streamoff>(offset))) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t lineCount(std::string_view page) {
    std::size_t lines = 0;
    for (const char c : page) lines += c == '\n' ? 1 : 0;
    return lines;
}

}  // namespace

std::optional<std::string> XTerminal::missing(Emulator emulator) {
    const std::string_view terminal = emulator == Emulator::Xterm ? "xterm" : "urxvt";
    for (const std::string_view program :
         {std::string_view("Xvfb"), std::string_view("xdotool"), terminal}) {
        if (!onPath(program)) {
            return std::string(program) +
                   " is not installed, so the terminal cannot be tested on X";
        }
    }
    return std::nullopt;
}

XTerminal::XTerminal(const XServer& server, XTerminalOptions options)
    : options_(std::move(options)),
      display_(server.display()),
      program_(
          std::make_unique<LaunchedProgram>("/tmp/clc-xterm-", options_.asksCursorStyleAfter)) {
    if (!program_->ready()) {
        failure_ = "no scratch folder";
        return;
    }
    std::vector<std::string> command = emulatorCommand();
    // The emulator sets TERM (and rxvt-unicode COLORTERM) as it does for
    // any user; the test run's own settings of the terminal, the locale and
    // the colours do not reach it.
    emulator_ = std::make_unique<ChildProcess>(
        command, environmentWith({"DISPLAY=", "TERM=", "LANG=", "LC_", "WINDOWID=", "TMUX",
                                  "COLUMNS=", "LINES=", "COLORTERM=", "NO_COLOR=", "CLC_COLOURS="},
                                 {"DISPLAY=" + display_, "LC_ALL=C.UTF-8"}));
    if (!emulator_->started()) {
        failure_ = command.front() + " did not start";
        return;
    }

    // Its window once mapped, given the keyboard's focus: with no window
    // manager nobody else gives it.
    const std::string pid = std::to_string(emulator_->pid());
    const bool mapped = pollUntil(
        [&] {
            const auto found = xdotool({"search", "--onlyvisible", "--pid", pid});
            if (found && !found->empty()) window_ = found->substr(0, found->find('\n'));
            return !window_.empty() || !emulator_->running();
        },
        startTimeout);
    if (!mapped || window_.empty()) {
        failure_ = command.front() + " opened no window";
        return;
    }
    const bool focused = pollUntil(
        [&] {
            xdotool({"windowfocus", window_});
            const auto focus = xdotool({"getwindowfocus"});
            return focus && focus->substr(0, focus->find('\n')) == window_;
        },
        startTimeout);
    if (!focused) {
        failure_ = "the window never took the keyboard's focus";
        return;
    }
    if (!pollUntil([&] { return program_->pid().has_value(); }, startTimeout)) {
        failure_ = "the program never started in the window";
    }
}

XTerminal::~XTerminal() = default;

std::vector<std::string> XTerminal::emulatorCommand() const {
    const std::string geometry =
        std::to_string(options_.columns) + "x" + std::to_string(options_.rows);
    const std::string printed = program_->file("printed");
    const bool xterm = options_.emulator == Emulator::Xterm;
    // The font has every glyph the program draws; the screens are read back
    // as characters, so it matters only to the eye.
    std::vector<std::string> command;
    std::vector<std::string> resources;
    if (xterm) {
        command = {"xterm", "-geometry", geometry, "-u8", "-fa", std::string(font)};
        // The print key prints the screen through the printer command, the
        // colours as SGR and a form feed after the page.
        resources = {"VT100.translations: #override <Key>" + std::string(printKey) + ": print()",
                     "printerCommand: cat >>'" + printed + "'", "printAttributes: 2",
                     "printerFormFeed: true"};
    } else {
        command = {"urxvt", "-geometry", geometry, "+sb", "-fn", "xft:" + std::string(font)};
        command.insert(command.end(), {"-perl-lib", CLC_RXVT_EXTENSIONS, "-pe", "print_screen"});
        command.insert(command.end(),
                       {"-keysym." + std::string(printKey), "perl:print_screen:print"});
        // No extension but ours, which writes to the file named.
        resources = {"perl-ext-common:", "print_screen.file: " + printed};
    }
    resources.insert(resources.end(), options_.resources.begin(), options_.resources.end());
    for (const std::string& resource : resources) {
        command.insert(command.end(), {"-xrm", (xterm ? "XTerm*" : "URxvt.") + resource});
    }
    command.insert(command.end(), options_.arguments.begin(), options_.arguments.end());
    command.emplace_back("-e");
    const std::vector<std::string> launch = program_->command();
    command.insert(command.end(), launch.begin(), launch.end());
    return command;
}

std::optional<std::string> XTerminal::xdotool(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "xdotool");
    return runCommand(arguments, environmentWith({"DISPLAY="}, {"DISPLAY=" + display_}));
}

bool XTerminal::type(std::initializer_list<std::string_view> keys) {
    std::vector<std::string> arguments{"key"};
    for (const std::string_view key : keys) arguments.emplace_back(key);
    return xdotool(arguments).has_value();
}

bool XTerminal::resize(int rows, int columns) {
    options_.rows = rows;
    options_.columns = columns;
    // --usehints counts in the window's size increments: character cells.
    return xdotool(
               {"windowsize", "--usehints", window_, std::to_string(columns), std::to_string(rows)})
        .has_value();
}

std::optional<StyledTextScreen> XTerminal::screen() {
    if (!emulator_ || !emulator_->running() || !type({printKey})) return std::nullopt;
    std::optional<StyledTextScreen> shown;
    pollUntil(
        [&] {
            const auto printed = fileText(program_->file("printed"), printedOffset_);
            const std::size_t end = printed ? printed->rfind('\f') : std::string::npos;
            if (end == std::string::npos) return false;
            // The last whole page, should an earlier one have come late.
            const std::size_t start = end == 0 ? std::string::npos : printed->rfind('\f', end - 1);
            const std::size_t from = start == std::string::npos ? 0 : start + 1;
            const std::string_view page = std::string_view(*printed).substr(from, end - from);
            shown.emplace(static_cast<int>(lineCount(page)), options_.columns, page);
            printedOffset_ += end + 1;
            return true;
        },
        printTimeout);
    return shown;
}

std::optional<long long> XTerminal::bytesRead() const {
    return program_->bytesRead();
}

std::optional<int> XTerminal::exitStatus() const {
    return program_->exitStatus();
}

}  // namespace clc::e2e
