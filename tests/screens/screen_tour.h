// The program's screens as the README shows them: each one reached by
// running the real binary in a pseudo-terminal and pressing the keys a user
// would, then drawn as a picture of what the terminal shows.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "tests/e2e/terminal_session.h"

namespace clc::screens {

struct Screenshot {
    std::string_view file;   // in docs/screens/
    std::string_view title;  // the picture's own title
    // From the program's start to the screen, fully drawn; false if the
    // screen never came.
    bool (*reach)(e2e::TerminalSession& session);
};

std::span<const Screenshot> screenshots();

// The programs started from here run in a UTF-8 locale, so that the
// pictures show the glyphs as a UTF-8 terminal does whatever the locale of
// the one who draws or checks them.
void useUtf8Locale();

// The picture of what the session shows now.
std::string pictureOf(const e2e::TerminalSession& session, const Screenshot& screenshot);

// Runs the program to the screen (in a UTF-8 locale) and draws it; throws
// std::runtime_error if the screen never came.
std::string takeScreenshot(const Screenshot& screenshot);

}  // namespace clc::screens
