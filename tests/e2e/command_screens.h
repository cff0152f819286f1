// The screens the function-key commands draw, as the user should see them:
// the help over the banner, and the closing screen on its 43-row display.
#pragma once

#include "tests/e2e/expected_screen.h"

namespace clc::e2e {

// The banner, the table of the four function keys and its syntax key, and
// the footer prompt; 25 by 80.
ExpectedScreen helpScreen();
// The release notes, the boards and their numbers, and the framed thank-you;
// 43 by 80, so a smaller terminal never shows it.
ExpectedScreen closingScreen();

}  // namespace clc::e2e
