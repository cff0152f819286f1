#include "tests/e2e/x_terminal.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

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

// The programs a test in the emulator needs beside Xvfb and xdotool.
std::vector<std::string_view> programsOf(Emulator emulator) {
    switch (emulator) {
        case Emulator::Xterm:
            return {"xterm"};
        case Emulator::Rxvt:
            return {"urxvt"};
        case Emulator::Mlterm:
            return {"mlterm"};
        case Emulator::Alacritty:
            return {"alacritty", "import"};
    }
    return {};
}

// A binary PPM (P6) of 8-bit colours, as ImageMagick writes it.
std::optional<WindowPicture> readPpm(const std::string& bytes) {
    std::size_t at = 0;
    const auto token = [&]() -> std::string {
        while (at < bytes.size()) {
            if (bytes[at] == '#') {
                while (at < bytes.size() && bytes[at] != '\n') ++at;
            } else if (std::isspace(static_cast<unsigned char>(bytes[at])) != 0) {
                ++at;
            } else {
                break;
            }
        }
        const std::size_t from = at;
        while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])) == 0) ++at;
        return bytes.substr(from, at - from);
    };
    if (token() != "P6") return std::nullopt;
    WindowPicture picture;
    try {
        picture.width = std::stoi(token());
        picture.height = std::stoi(token());
        if (std::stoi(token()) != 255) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    ++at;  // the one blank after the header
    const auto count =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    if (picture.width <= 0 || picture.height <= 0 || bytes.size() < at + 3 * count)
        return std::nullopt;
    picture.pixels.reserve(count);
    for (std::size_t i = 0; i < count; ++i, at += 3) {
        const auto byte = [&](std::size_t k) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + k]));
        };
        picture.pixels.push_back(byte(0) << 16 | byte(1) << 8 | byte(2));
    }
    return picture;
}

}  // namespace

std::vector<std::uint32_t> WindowPicture::cellPixels(int rows, int columns, int row,
                                                     int column) const {
    const int cellWidth = width / columns;
    const int cellHeight = height / rows;
    std::vector<std::uint32_t> cell;
    for (int y = (row - 1) * cellHeight; y < row * cellHeight && y < height; ++y) {
        for (int x = (column - 1) * cellWidth; x < column * cellWidth && x < width; ++x) {
            cell.push_back(pixels[static_cast<std::size_t>(y * width + x)]);
        }
    }
    return cell;
}

std::optional<std::string> XTerminal::missing(Emulator emulator) {
    std::vector<std::string_view> programs{"Xvfb", "xdotool"};
    for (const std::string_view program : programsOf(emulator)) programs.push_back(program);
    for (const std::string_view program : programs) {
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
    if (options_.emulator == Emulator::Mlterm) {
        // Its configuration in a home of the test's own: the options asked
        // for, and the key that writes the snapshot.
        std::error_code error;
        std::filesystem::create_directories(program_->file("home/.mlterm"), error);
        std::ofstream main(program_->file("home/.mlterm/main"));
        for (const std::string& line : options_.resources) main << line << '\n';
        std::ofstream(program_->file("home/.mlterm/key"))
            << printKey << "=\"proto:snapshot screen\"\n";
    }
    emulator_ = std::make_unique<ChildProcess>(command, emulatorEnvironment());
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

// The emulator sets TERM (and rxvt-unicode, mlterm and alacritty COLORTERM or
// MLTERM) as it does for any user; the test run's own settings of the
// terminal, the locale and the colours do not reach it. mlterm and alacritty
// read their configuration from a home of the test's own; alacritty draws
// with Mesa's software renderer, which needs no graphics card.
std::vector<std::string> XTerminal::emulatorEnvironment() const {
    std::vector<std::string> added{"DISPLAY=" + display_, "LC_ALL=C.UTF-8"};
    if (options_.emulator == Emulator::Mlterm || options_.emulator == Emulator::Alacritty) {
        added.push_back("HOME=" + program_->file("home"));
    }
    if (options_.emulator == Emulator::Alacritty) added.emplace_back("LIBGL_ALWAYS_SOFTWARE=1");
    return environmentWith({"DISPLAY=", "TERM=", "LANG=", "LC_", "WINDOWID=", "TMUX",
                            "COLUMNS=", "LINES=", "COLORTERM=", "NO_COLOR=", "CLC_COLOURS=",
                            "MLTERM=", "HOME=", "XDG_CONFIG_", "ALACRITTY_", "LIBGL_"},
                           added);
}

std::vector<std::string> XTerminal::emulatorCommand() const {
    const std::string geometry =
        std::to_string(options_.columns) + "x" + std::to_string(options_.rows);
    const std::string printed = program_->file("printed");
    const bool xterm = options_.emulator == Emulator::Xterm;
    // The font has every glyph the program draws; the screens are read back
    // as characters, so it matters only to the eye.
    std::vector<std::string> command;
    std::vector<std::string> resources;
    if (options_.emulator == Emulator::Mlterm || options_.emulator == Emulator::Alacritty) {
        if (options_.emulator == Emulator::Mlterm) {
            command = {"mlterm", "--geometry", geometry, "--sb=false"};
        } else {
            command = {"alacritty", "-o",
                       "window.dimensions.columns=" + std::to_string(options_.columns), "-o",
                       "window.dimensions.lines=" + std::to_string(options_.rows)};
            for (const std::string& option : options_.resources) {
                command.insert(command.end(), {"-o", option});
            }
        }
        command.insert(command.end(), options_.arguments.begin(), options_.arguments.end());
        command.emplace_back("-e");
        const std::vector<std::string> launch = program_->command();
        command.insert(command.end(), launch.begin(), launch.end());
        return command;
    }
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

bool XTerminal::readsColours() const {
    return options_.emulator == Emulator::Xterm || options_.emulator == Emulator::Rxvt;
}

// The snapshot mlterm writes on the print key, as "screen-<time>.snp" in its
// folder: the last one taken away first, the new one read once it is there
// and has stopped growing.
std::optional<std::string> XTerminal::mltermSnapshot() {
    const std::filesystem::path folder = program_->file("home/.mlterm");
    const auto snapshot = [&]() -> std::optional<std::filesystem::path> {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (entry.path().extension() == ".snp") return entry.path();
        }
        return std::nullopt;
    };
    while (const auto old = snapshot()) std::filesystem::remove(*old);
    if (!type({printKey})) return std::nullopt;
    std::optional<std::string> text;
    std::size_t seen = 0;
    pollUntil(
        [&] {
            const auto path = snapshot();
            if (!path) return false;
            text = fileText(*path);
            if (!text || text->empty() || text->size() != seen) {
                seen = text ? text->size() : 0;
                return false;
            }
            return true;
        },
        printTimeout);
    return text;
}

std::optional<StyledTextScreen> XTerminal::screen() {
    if (!emulator_ || !emulator_->running()) return std::nullopt;
    if (options_.emulator == Emulator::Alacritty) return std::nullopt;
    if (options_.emulator == Emulator::Mlterm) {
        const auto text = mltermSnapshot();
        if (!text) return std::nullopt;
        return StyledTextScreen(static_cast<int>(std::max(lineCount(*text), std::size_t{1})),
                                options_.columns, *text);
    }
    if (!type({printKey})) return std::nullopt;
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

std::optional<WindowPicture> XTerminal::picture() const {
    if (window_.empty()) return std::nullopt;
    const std::string file = program_->file("picture.ppm");
    // Eight bits a colour, whatever depth ImageMagick keeps them in.
    if (!runCommand({"import", "-window", window_, "-depth", "8", file},
                    environmentWith({"DISPLAY="}, {"DISPLAY=" + display_}))) {
        return std::nullopt;
    }
    const auto bytes = fileText(file);
    return bytes ? readPpm(*bytes) : std::nullopt;
}

std::optional<long long> XTerminal::bytesRead() const {
    return program_->bytesRead();
}

std::optional<int> XTerminal::exitStatus() const {
    return program_->exitStatus();
}

}  // namespace clc::e2e
