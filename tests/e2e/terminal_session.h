// The program run in a pseudo-terminal of its own, its output shown on a
// VirtualTerminal of the same size: what a user at an xterm would see, and
// the keys such a user would press.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/fd.h"
#include "tests/support/virtual_terminal.h"

namespace clc::e2e {

using namespace std::chrono_literals;

inline constexpr std::chrono::milliseconds defaultTimeout = 10s;

// Keys as terminals send them.
namespace keys {
inline constexpr std::string_view enter = "\r";
inline constexpr std::string_view space = " ";
inline constexpr std::string_view escape = "\x1b";
inline constexpr std::string_view backspace = "\x7f";
inline constexpr std::string_view ctrlC = "\x03";
// xterm: SS3 for plain F1..F4, CSI 1 ; modifier for the others.
inline constexpr std::string_view f1 = "\x1bOP";
inline constexpr std::string_view f2 = "\x1bOQ";
inline constexpr std::string_view f3 = "\x1bOR";
inline constexpr std::string_view f4 = "\x1bOS";
inline constexpr std::string_view f5 = "\x1b[15~";
inline constexpr std::string_view shiftF1 = "\x1b[1;2P";
inline constexpr std::string_view ctrlF3 = "\x1b[1;5R";
inline constexpr std::string_view altF3 = "\x1b[1;3R";
// rxvt and VT220: CSI n ~.
inline constexpr std::string_view f1Vt220 = "\x1b[11~";
inline constexpr std::string_view f2Vt220 = "\x1b[12~";
inline constexpr std::string_view f3Vt220 = "\x1b[13~";
inline constexpr std::string_view f4Vt220 = "\x1b[14~";
// The Linux console: CSI [ letter.
inline constexpr std::string_view f1Linux = "\x1b[[A";
inline constexpr std::string_view f2Linux = "\x1b[[B";
inline constexpr std::string_view f3Linux = "\x1b[[C";
inline constexpr std::string_view f4Linux = "\x1b[[D";
inline constexpr std::string_view f5Linux = "\x1b[[E";
// Cursor keys, normal (CSI) and application (SS3) mode.
inline constexpr std::string_view up = "\x1b[A";
inline constexpr std::string_view down = "\x1b[B";
inline constexpr std::string_view right = "\x1b[C";
inline constexpr std::string_view left = "\x1b[D";
inline constexpr std::string_view upSs3 = "\x1bOA";
inline constexpr std::string_view downSs3 = "\x1bOB";
inline constexpr std::string_view rightSs3 = "\x1bOC";
inline constexpr std::string_view leftSs3 = "\x1bOD";
inline constexpr std::string_view home = "\x1b[H";
inline constexpr std::string_view end = "\x1b[F";
inline constexpr std::string_view homeVt220 = "\x1b[1~";
inline constexpr std::string_view endVt220 = "\x1b[4~";
inline constexpr std::string_view insert = "\x1b[2~";
inline constexpr std::string_view del = "\x1b[3~";
inline constexpr std::string_view pageUp = "\x1b[5~";
inline constexpr std::string_view pageDown = "\x1b[6~";
inline constexpr std::string_view ctrlLeft = "\x1b[1;5D";
inline constexpr std::string_view ctrlRight = "\x1b[1;5C";
inline constexpr std::string_view ctrlHome = "\x1b[1;5H";
inline constexpr std::string_view ctrlEnd = "\x1b[1;5F";
inline constexpr std::string_view ctrlPageDown = "\x1b[6;5~";
}  // namespace keys

// How the session's terminal answers the program's window-size request.
enum class SizeRequests {
    Answer,      // resizes, as an xterm does
    AnswerLate,  // resizes lateSizeAnswer after the request, as a slow window manager may
    Ignore,      // stays as it is, as an xterm with window operations disabled
};
inline constexpr std::chrono::milliseconds lateSizeAnswer{100};

// How the session's terminal answers the program's questions. libvterm
// answers each at once, the cursor's style among them; a real terminal may
// know fewer questions, and a link may bring the answers late or in pieces.
struct Replies {
    // Whether DECRQSS's answer (the cursor's style) is given.
    bool cursorStyle = true;
    // Each answer this much after its question.
    std::chrono::milliseconds late{};
    // Each answer split in two, this much apart; none if zero.
    std::chrono::milliseconds piecesApart{};
};

struct SessionOptions {
    int rows = 25;
    int columns = 80;
    // Written into the terminal before the program starts: keys typed ahead.
    std::string typeAhead;
    SizeRequests sizeRequests = SizeRequests::Answer;
    // The program's arguments after its name.
    std::vector<std::string> arguments;
    // TERM as the program finds it; none leaves it out of the environment.
    std::optional<std::string> term = "xterm-256color";
    // The standard error into a pipe of its own (errors()) instead of the
    // terminal.
    bool errorsApart = false;
    // The standard input from a pipe holding these bytes, instead of the
    // terminal (`producer | clc`); the session keeps its writing end open.
    std::optional<std::string> pipedInput;
    // The program's locale (LC_ALL): the terminal emulated here speaks UTF-8.
    std::string locale = "C.UTF-8";
    // More of the program's environment, as NAME=value (COLORTERM, NO_COLOR
    // and CLC_COLOURS are left out of the test run's own).
    std::vector<std::string> environment;
    Replies replies;
    // The cursor's style (DECSCUSR's parameter) the user's terminal has
    // before the program starts; libvterm's own (a blinking block) if none.
    std::optional<int> cursorStyle;
};

struct ExitStatus {
    enum class How { Running, Exited, Killed };
    How how = How::Running;
    int value = 0;  // the exit status, or the signal that killed it

    static ExitStatus exitedWith(int status) { return {How::Exited, status}; }
    static ExitStatus killedBy(int signal) { return {How::Killed, signal}; }
    friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};
std::ostream& operator<<(std::ostream& out, const ExitStatus& status);

// The terminal settings a program can change: flags, control characters
// and speeds.
bool sameSettings(const termios& a, const termios& b);
std::string describeSettings(const termios& settings);

class TerminalSession {
public:
    explicit TerminalSession(SessionOptions options = {});
    // Kills the program if it still runs, and reaps it.
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Writes the bytes as typed, showing the program's output meanwhile.
    // False if they could not all be written within the timeout (the program
    // stopped reading).
    bool send(std::string_view bytes, std::chrono::milliseconds timeout = defaultTimeout);

    // Shows the program's output until `done` holds (true) or the timeout
    // passes or the program has ended with `done` still false (false).
    bool waitUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds timeout = defaultTimeout);
    bool waitForText(int row, std::string_view text,
                     std::chrono::milliseconds timeout = defaultTimeout);
    bool waitForTextAt(int row, int column, std::string_view text,
                       std::chrono::milliseconds timeout = defaultTimeout);
    bool waitForTextAnywhere(std::string_view text,
                             std::chrono::milliseconds timeout = defaultTimeout);
    // Shows the output until none has come for `quiet` (bounded by timeout).
    void settle(std::chrono::milliseconds quiet = 200ms,
                std::chrono::milliseconds timeout = defaultTimeout);

    // The screen as the program has drawn it so far.
    const testing::VirtualTerminal& screen() const { return terminal_; }
    testing::Cell cell(int row, int column) const { return terminal_.cell(row, column); }
    std::string rowText(int row) const { return terminal_.rowText(row); }
    std::string textAt(int row, int column, int length) const {
        return terminal_.textAt(row, column, length);
    }
    int rows() const { return terminal_.rows(); }
    int columns() const { return terminal_.columns(); }
    bool cursorVisible() const { return terminal_.cursorVisible(); }
    int cursorShape() const { return terminal_.cursorShape(); }
    bool altScreen() const { return terminal_.altScreen(); }
    int bells() const { return terminal_.bells(); }
    bool cursorBlinks() const { return terminal_.cursorBlinks(); }

    // Every byte the program wrote so far.
    const std::string& output() const { return output_; }
    // What the program wrote to its standard error so far, with errorsApart.
    const std::string& errors();
    // Whether the screen, replayed from the output, ever satisfied `shown`
    // between two control sequences; catches screens that were drawn and
    // replaced before anyone looked.
    bool wasShown(const std::function<bool(const testing::VirtualTerminal&)>& shown) const;

    // Resizes the terminal as a user dragging the window would (SIGWINCH).
    void resize(int rows, int columns);
    // The terminal stops reading what the program writes, as a frozen window
    // or Scroll Lock does: nothing more is shown, and once the terminal's
    // buffer is full the program's writes wait.
    void stopReading() { reading_ = false; }
    void signal(int signal);

    // Whether the program still runs (reaps it if it has ended).
    bool running();
    // Waits for the end, showing the output up to its last byte; a status
    // of How::Running if it has not ended within the timeout.
    ExitStatus waitExit(std::chrono::milliseconds timeout = defaultTimeout);

    pid_t pid() const { return child_; }
    // Waits until every answer the terminal still had to give is given.
    void deliverReplies();
    // What waits in the terminal's input, unread, for whoever reads it
    // next (the shell, once the program has ended); taken, so read once.
    std::string unreadInput();

    // The terminal's settings before the program started, and now.
    const termios& settingsBefore() const { return settingsBefore_; }
    termios settingsNow() const;

private:
    struct Resize {
        std::size_t offset;  // in output_, where it took effect
        testing::TerminalSize size;
    };
    // A request that AnswerLate takes effect on later.
    struct LateResize {
        std::chrono::steady_clock::time_point due;
        testing::TerminalSize size;
    };

    void start(const std::string& typeAhead);
    // Reads what is waiting within `timeout`; true if anything came.
    bool pump(std::chrono::milliseconds timeout);
    void show(std::string_view bytes);
    void applySize(testing::TerminalSize size, std::size_t offset);
    // Applies a late answer to a size request once it is due; the time
    // until it is due, if one is pending.
    std::optional<std::chrono::milliseconds> applyLateSize();
    // The terminal's answers, shaped as the options say, then given when due.
    void reply(std::string replies);
    void deliverDueReplies();
    void reap(bool block);

    SessionOptions options_;
    testing::Fd master_;
    testing::Fd slave_;  // kept open, for the settings and so the master never hangs up
    pid_t child_ = -1;
    ExitStatus status_;
    termios settingsBefore_{};
    testing::VirtualTerminal terminal_;
    std::string output_;
    testing::Fd inputPipe_;
    testing::Fd errorPipe_;
    std::string errors_;
    std::vector<Resize> resizes_;
    std::optional<LateResize> lateResize_;
    bool reading_ = true;
    struct DueReply {
        std::chrono::steady_clock::time_point due;
        std::string bytes;
    };
    std::vector<DueReply> dueReplies_;
};

}  // namespace clc::e2e
