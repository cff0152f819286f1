/*
 * Builds session options and checks a running program from outside, by its screen, the bytes it
 * has read, its exit status and its terminal settings. The screen checks wait until the expected
 * picture stands, then look once more, so that a wait that runs out fails with what is shown at
 * that point. The page checks are built on that same wait. The checks of the terminal's state and
 * of stray controls look once without waiting, so the caller must first have waited for the exit
 * or stop.
 */
#include "tests/e2e/session_checks.h"

#include <sys/types.h>

#include <algorithm>
#include <optional>
#include <string>

#include "tests/e2e/child_process.h"
#include "tests/e2e/command_screens.h"
#include "tests/e2e/listing_screens.h"

namespace clc::e2e {
namespace {

// The controls a program's own output needs.
bool ownControl(unsigned char byte) {
    return byte == 0x1B || byte == '\a' || byte == '\b' || byte == '\r' || byte == '\n';
}

}  // namespace

SessionOptions sized(int rows, int columns, SizeRequests requests) {
    SessionOptions options;
    options.rows = rows;
    options.columns = columns;
    options.sizeRequests = requests;
    return options;
}

::testing::AssertionResult showsEventually(TerminalSession& session,
                                           const ExpectedScreen& expected) {
    session.waitUntil([&] { return static_cast<bool>(expected.shownBy(session.screen())); });
    return expected.shownBy(session.screen());
}

::testing::AssertionResult showsRoomNotice(TerminalSession& session, int rowsNeeded) {
    // Row and text are worked out once from the session's present size, so a resize has to come
    // before this call.
    const int row = roomNoticeRow(session.rows());
    // Cut to the window's width.
    const std::string wanted = roomNotice(session.columns(), session.rows(), rowsNeeded)
                                   .substr(0, static_cast<std::size_t>(session.columns()));
    session.waitUntil([&] { return session.rowText(row) == wanted; });
    if (session.rowText(row) == wanted) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << row << " shows \"" << session.rowText(row)
                                         << "\", not \"" << wanted << "\"\n"
                                         << session.screen().dump();
}

::testing::AssertionResult showsPage(TerminalSession& session, int number) {
    return showsEventually(session, framePage(listingPage(number)));
}

::testing::AssertionResult press(TerminalSession& session, std::string_view key) {
    // Counted before the key is sent, or its own bytes could already be in the count: with 100
    // read before, a two-byte key is waited for until 102.
    const auto before = bytesReadBy(session.pid());
    if (!before) return ::testing::AssertionFailure() << "the program's reads cannot be counted";
    if (!session.send(key)) return ::testing::AssertionFailure() << "the program stopped reading";
    const auto wanted = *before + static_cast<long long>(key.size());
    // A count that can no longer be had is taken as 0, so a program that ends without its read
    // being seen fails here.
    if (!session.waitUntil([&] { return bytesReadBy(session.pid()).value_or(0) >= wanted; })) {
        return ::testing::AssertionFailure() << "the program never read the key";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult toTheLastPage(TerminalSession& session) {
    // One space for each page after the first, sent in one go; this holds only from page 1.
    if (!session.send(std::string(pageCount - 1, ' '))) {
        return ::testing::AssertionFailure() << "the program stopped reading";
    }
    return showsPage(session, pageCount);
}

ExitStatus pressUntilExit(TerminalSession& session, std::string_view key) {
    // With 50 tries of up to 200 ms the key is repeated for about 10 seconds at most; a program
    // already ended gets no key.
    for (int tries = 0; tries < 50 && session.running(); ++tries) {
        session.send(key);
        session.waitExit(200ms);
    }
    return session.waitExit();
}

::testing::AssertionResult terminalGivenBack(const TerminalSession& session) {
    // Faults are gathered, so one failure names them all.
    std::string faults;
    if (!sameSettings(session.settingsBefore(), session.settingsNow())) {
        faults += "\n  settings before: " + describeSettings(session.settingsBefore()) +
                  "\n  settings after:  " + describeSettings(session.settingsNow());
    }
    if (session.altScreen()) faults += "\n  the alternate screen is still shown";
    if (!session.cursorVisible()) faults += "\n  the cursor is still hidden";
    if (faults.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the terminal is not given back:" << faults;
}

::testing::AssertionResult noStrayControls(std::string_view written) {
    const auto stray = std::find_if(written.begin(), written.end(), [](char c) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass as below
        // 0x20. A tab, 0x09, does count as stray.
        const auto code = static_cast<unsigned char>(c);
        return (code < 0x20 || code == 0x7F) && !ownControl(code);
    });
    if (stray == written.end()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "control byte " << int{static_cast<unsigned char>(*stray)} << " at offset "
           << (stray - written.begin());
}

}  // namespace clc::e2e
