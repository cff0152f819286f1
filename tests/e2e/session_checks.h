// What the end-to-end tests do with a session and ask of it, in the user's
// terms: a terminal of a size, a key pressed and known to be read, the
// listing's pages and other screens shown, and the terminal given back.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "tests/e2e/expected_screen.h"
#include "tests/e2e/terminal_session.h"
#include "tests/support/process_state.h"

namespace clc::e2e {

SessionOptions sized(int rows, int columns, SizeRequests requests = SizeRequests::Answer);

// Waits until the screen matches, then says how it differs if it never did.
::testing::AssertionResult showsEventually(TerminalSession& session,
                                           const ExpectedScreen& expected);
// Waits until the wait for room's notice stands on its row, saying the
// window's present size and the rows the display needs.
::testing::AssertionResult showsRoomNotice(TerminalSession& session, int rowsNeeded);
// The listing's page `number` (1 to pageCount) as paging from the start
// shows it.
::testing::AssertionResult showsPage(TerminalSession& session, int number);

// Types a key and waits until the program has read it. A key read is a key
// taken in, trapped or queued, so the next one cannot arrive with it and be
// sorted before it; after a key that shows nothing (F3), this is how a test
// knows that the program has it. (The terminal's own input queue cannot
// tell: a pseudo-terminal hands bytes on to it some time after they are
// written.) Every byte the program reads counts, the one it reads of its
// own for each signal too, so a test that sends a signal or resizes the
// terminal cannot wait for a key this way.
::testing::AssertionResult press(TerminalSession& session, std::string_view key);
// From the first page wait to the end-of-list wait on the last page: keys
// typed while pages are written stay queued, one page each.
::testing::AssertionResult toTheLastPage(TerminalSession& session);
// Answers "Press any key to return to system": keys are dropped during a
// short pause before the last one is read, so the key is offered until the
// program takes it. The status it ended with, or How::Running.
ExitStatus pressUntilExit(TerminalSession& session, std::string_view key);

using ::clc::testing::processState;

// What the program owes the terminal on every way out: its settings as they
// were, the normal screen, the cursor shown.
::testing::AssertionResult terminalGivenBack(const TerminalSession& session);
// No control byte in `written` but those a program's own output needs;
// any other one would be input echoed, or a glyph written raw.
::testing::AssertionResult noStrayControls(std::string_view written);

}  // namespace clc::e2e
