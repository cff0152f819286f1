// clc running in a real terminal emulator on an X server of the test's own:
// xterm, rxvt-unicode, mlterm or alacritty. Keys are typed with xdotool
// through the XTEST extension, as a keyboard would type them, so the
// program reads the bytes the emulator itself makes of key events. The
// screen is read back as text, with its colours where the emulator gives
// them, in the form StyledTextScreen reads:
// - xterm prints it (its print() action, bound to a key that the program
//   never gets) through its printer command into a file, with the colours
//   as SGR (printAttributes 2) and a form feed after each page;
// - rxvt-unicode's own print pipe writes only the characters, so a perl
//   extension of ours (tests/e2e/rxvt/print_screen; urxvt is built with
//   perl and brings it) writes the same form, also on a key;
// - mlterm writes the characters alone into a snapshot file, on a key
//   bound to its "snapshot" command in the key file of a home folder of
//   the test's own;
// - alacritty gives no text: its window is read as a picture (ImageMagick's
//   import), drawn by Mesa's software renderer under Xvfb.
// Each page printed is the screen as the emulator holds it at the moment
// it takes that key; tests ask again until it shows what they wait for.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/e2e/launched_program.h"
#include "tests/e2e/styled_text_screen.h"
#include "tests/e2e/x_server.h"

namespace clc::e2e {

enum class Emulator : std::uint8_t { Xterm, Rxvt, Mlterm, Alacritty };

// A window's picture: its pixels as 0xRRGGBB, row by row.
struct WindowPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    // The pixels of one character cell (rows and columns from 1) of a
    // window of `rows` by `columns` cells that the text fills wholly.
    std::vector<std::uint32_t> cellPixels(int rows, int columns, int row, int column) const;
};

struct XTerminalOptions {
    Emulator emulator = Emulator::Xterm;
    int rows = 25;
    int columns = 80;
    // X resources of the emulator's own, without its class ("allowWindowOps:
    // true"); for mlterm the lines of its main configuration ("termtype =
    // xterm"), for alacritty its configuration's options
    // ("colors.primary.background='#ffffff'").
    std::vector<std::string> resources;
    // Further options on its command line ("-cjk_width").
    std::vector<std::string> arguments;
    // Ask the terminal its cursor's style once the program has ended
    // (cursorStyleAfter()).
    bool asksCursorStyleAfter = false;
};

class XTerminal {
public:
    // Why the emulator cannot be run here (a program is missing); nothing
    // if it can.
    static std::optional<std::string> missing(Emulator emulator);

    // Opens the emulator's window of the given size on `server`, with the
    // program running in it.
    XTerminal(const XServer& server, XTerminalOptions options);
    ~XTerminal();
    XTerminal(const XTerminal&) = delete;
    XTerminal& operator=(const XTerminal&) = delete;

    // Empty once the window is open, the program running in it and the
    // window holding the keyboard's focus; otherwise what went wrong.
    const std::string& failure() const { return failure_; }

    // Keys by their X names, modifiers joined by '+' ("space", "Return",
    // "shift+F1", "ctrl+F3", "alt+F4", "m").
    bool type(std::initializer_list<std::string_view> keys);
    // Resizes the window to so many character cells, as a user dragging its
    // border would.
    bool resize(int rows, int columns);

    // The screen as the emulator holds it now; nothing if it never came, or
    // the emulator gives no text (alacritty).
    std::optional<StyledTextScreen> screen();
    // Whether screen() gives the cells' colours too (mlterm's text has none).
    bool readsColours() const;
    // The window as it looks now; nothing if it could not be taken.
    std::optional<WindowPicture> picture() const;
    // How many bytes the program has read, as the kernel counts them.
    std::optional<long long> bytesRead() const;
    // The program's exit status once it has ended.
    std::optional<int> exitStatus() const;
    // Its answer to DECRQSS for the cursor's style after the program, as
    // asked with asksCursorStyleAfter; there once the exit status is.
    std::optional<std::string> cursorStyleAfter() const { return program_->cursorStyleAfter(); }

private:
    std::vector<std::string> emulatorCommand() const;
    std::vector<std::string> emulatorEnvironment() const;
    std::optional<std::string> mltermSnapshot();
    std::optional<std::string> xdotool(std::vector<std::string> arguments) const;

    XTerminalOptions options_;
    std::string display_;
    // Declared before the emulator, so that its folder outlives it.
    std::unique_ptr<LaunchedProgram> program_;
    std::unique_ptr<ChildProcess> emulator_;
    std::string window_;
    std::string failure_;
    // How far the printed pages have been read.
    std::size_t printedOffset_ = 0;
};

}  // namespace clc::e2e
