/*
 * Brings the program to each pictured screen and turns what the terminal then holds into an SVG
 * text. Every route starts at the first page, presses at most one function key and waits for a
 * sign of the new screen, then lets the output settle. The table of routes serves both the drawing
 * of new pictures and the test of the committed ones.
 */
#include "tests/screens/screen_tour.h"

#include <stdlib.h>

#include <array>
#include <stdexcept>

#include "tests/screens/svg_picture.h"

namespace clc::screens {
namespace {

using e2e::TerminalSession;
using namespace std::chrono_literals;

// A screen is written in one go before the program waits for a key; once
// its last part is there, what is still on its way comes within this.
constexpr auto drawn = 300ms;

bool firstPage(TerminalSession& session) {
    // The footer prompt, and the page's last entry on row 20.
    const bool shown = session.waitUntil([&] {
        return session.screen().rowContains(23, "FoNdLe a KeY") && !session.rowText(20).empty();
    });
    session.settle(drawn);
    return shown;
}

// Needs a session just started, as do the other routes: firstPage must see the listing before the
// key is sent.
bool helpScreen(TerminalSession& session) {
    if (!firstPage(session) || !session.send(e2e::keys::f1)) return false;
    const bool shown = session.waitForText(23, "FoNdLe Any Key to Exit Help");
    session.settle(drawn);
    return shown;
}

bool letterJumpQuestion(TerminalSession& session) {
    if (!firstPage(session) || !session.send(e2e::keys::f4)) return false;
    // The cursor is part of the picture, so the question's text alone is not enough.
    const bool shown = session.waitUntil([&] {
        return session.screen().contains("Enter a letter to jump to") && session.cursorVisible();
    });
    session.settle(drawn);
    return shown;
}

bool closingScreen(TerminalSession& session) {
    if (!firstPage(session) || !session.send(e2e::keys::f2)) return false;
    // The picture's height follows the session's rows, so the text must be there and the terminal
    // must have grown to 43.
    const bool shown = session.waitUntil(
        [&] { return session.rows() == 43 && session.screen().contains("The Rusty Anchor"); });
    session.settle(drawn);
    return shown;
}

constexpr std::array<Screenshot, 4> all{{
    {"first_page.svg", "clc: the listing's first page", firstPage},
    {"help_screen.svg", "clc: the help screen (F1)", helpScreen},
    {"letter_jump.svg", "clc: the letter jump's question (F4)", letterJumpQuestion},
    {"closing_screen.svg", "clc: the closing screen on 43 rows (F2)", closingScreen},
}};

}  // namespace

std::span<const Screenshot> screenshots() {
    return all;
}

// Replaces any LC_ALL already set, for this whole process; call it before a session starts, as a
// child gets its environment at launch.
void useUtf8Locale() {
    ::setenv("LC_ALL", "C.UTF-8", 1);
}

std::string pictureOf(const TerminalSession& session, const Screenshot& screenshot) {
    return svgPicture(session.screen(), screenshot.title);
}

std::string takeScreenshot(const Screenshot& screenshot) {
    useUtf8Locale();
    TerminalSession session;
    if (!screenshot.reach(session)) {
        throw std::runtime_error(std::string(screenshot.file) +
                                 ": the screen never came; the terminal shows:\n" +
                                 session.screen().dump());
    }
    return pictureOf(session, screenshot);
}

}  // namespace clc::screens
