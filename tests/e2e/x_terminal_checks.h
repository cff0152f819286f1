// What the tests in real X terminal emulators do and ask, in the user's
// terms: an X server of the test's own (or the test skipped, saying why),
// keys typed and known to be read, screens shown, the program's end.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>

#include "tests/e2e/expected_screen.h"
#include "tests/e2e/x_server.h"
#include "tests/e2e/x_terminal.h"

namespace clc::e2e {

// A test in the emulator, on an X server started for it alone; skipped with
// the reason where a program is missing or no server can start.
template <Emulator emulator>
class OnXServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto why = XTerminal::missing(emulator)) GTEST_SKIP() << *why;
        server_ = std::make_unique<XServer>();
        if (!server_->failure().empty()) GTEST_SKIP() << server_->failure();
    }
    const XServer& server() const { return *server_; }

private:
    std::unique_ptr<XServer> server_;
};

// Waits until the emulator shows the screen, then says how it differs if it
// never did.
::testing::AssertionResult showsEventually(XTerminal& terminal, const ExpectedScreen& expected);
// Waits until the emulator shows `text` on `row` (trailing blanks dropped).
::testing::AssertionResult showsRow(XTerminal& terminal, int row, std::string_view text);
// Types keys and waits until the program has read them, so that a key that
// shows nothing (one ending a pause) is known to be taken.
::testing::AssertionResult pressed(XTerminal& terminal,
                                   std::initializer_list<std::string_view> keys);
// `key` pauses on the listing's page `page`: the next key is taken and the
// page stays, the one after shows the next page.
::testing::AssertionResult pausesOnPage(XTerminal& terminal, std::string_view key, int page);
// A few of the line editor's keys and the line they leave.
struct LineEdit {
    std::initializer_list<std::string_view> keys;
    std::string_view line;
};
// Types each edit's keys in turn at the letter jump's question, and waits
// until the question shows the line they leave.
::testing::AssertionResult editsTheLine(XTerminal& terminal, std::span<const LineEdit> edits);
// `key` asks the letter jump's question, and `letter` with Return answers
// it: the page that section's entries begin on shows.
::testing::AssertionResult jumpsWith(XTerminal& terminal, std::string_view key,
                                     std::string_view letter, char section);
// The closing screen's last key: keys are dropped during a short pause
// before it is read, so it is offered until the program ends. Its status,
// or nothing if it did not end.
std::optional<int> pressUntilExit(XTerminal& terminal, std::string_view key);

}  // namespace clc::e2e
