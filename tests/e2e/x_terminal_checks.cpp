/*
 * Drives a terminal emulator by typing keys and polling until the program's reaction can be seen.
 * Two kinds of wait carry everything: one watches the program's count of bytes read grow after
 * typing, the other rereads the screen until it matches. The longer checks chain these in order,
 * stop at the first failure and append which key or line they were at. No state is kept here
 * between calls; it all lives in the XTerminal passed in.
 */
#include "tests/e2e/x_terminal_checks.h"

#include <string>

#include "tests/e2e/child_process.h"
#include "tests/e2e/command_screens.h"
#include "tests/e2e/listing_screens.h"

namespace clc::e2e {
namespace {

// Given afresh to each wait, so a chained check can last several times as long: pausesOnPage makes
// five waits.
constexpr auto timeout = 10s;

}  // namespace

::testing::AssertionResult showsEventually(XTerminal& terminal, const ExpectedScreen& expected) {
    ::testing::AssertionResult last = ::testing::AssertionFailure()
                                      << "the terminal gave no screen";
    ExpectedScreen wanted = expected;
    if (!terminal.readsColours()) wanted.compareTextOnly();
    pollUntil(
        [&] {
            const auto screen = terminal.screen();
            // Without a screen, polling goes on only while the program runs. Stopping here leaves
            // the result of the last comparison, so an early end is not taken for a match.
            if (!screen) return terminal.exitStatus().has_value();
            last = wanted.shownBy([&](int row, int column) { return screen->cell(row, column); },
                                  [&] { return screen->dump(); });
            return static_cast<bool>(last);
        },
        timeout);
    return last;
}

::testing::AssertionResult showsRow(XTerminal& terminal, int row, std::string_view text) {
    std::optional<StyledTextScreen> last;
    pollUntil(
        [&] {
            // A failed read keeps the previous screen, so the failure message can still show the
            // last one seen.
            if (auto screen = terminal.screen()) last = std::move(screen);
            return (last && last->rowText(row) == text) || terminal.exitStatus().has_value();
        },
        timeout);
    // Tested again because the wait also ends when the program exits or time runs out.
    if (last && last->rowText(row) == text) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "want row " << row << " to show \"" << text << "\"\n"
                                         << (last ? last->dump() : "the terminal gave no screen");
}

::testing::AssertionResult pressed(XTerminal& terminal,
                                   std::initializer_list<std::string_view> keys) {
    // Counted before typing, since a fast program could read the keys before a later count.
    const auto before = terminal.bytesRead();
    if (!before) return ::testing::AssertionFailure() << "the program's reads cannot be counted";
    if (!terminal.type(keys)) return ::testing::AssertionFailure() << "xdotool typed no keys";
    // A count that cannot be read becomes 0, which never exceeds the earlier one, so the wait
    // simply goes on.
    if (!pollUntil([&] { return terminal.bytesRead().value_or(0) > *before; }, timeout)) {
        return ::testing::AssertionFailure() << "the program never read the keys";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult pausesOnPage(XTerminal& terminal, std::string_view key, int page) {
    if (auto paused = pressed(terminal, {key}); !paused) return paused << " (" << key << ")";
    // The space must be known to be read first, or the unchanged page would prove nothing. With
    // page 3, space leaves 3 and x brings 4.
    if (auto taken = pressed(terminal, {"space"}); !taken) return taken << " (the pause's key)";
    if (auto stays = showsEventually(terminal, framePage(listingPage(page))); !stays) {
        return stays << "(the page during the pause)";
    }
    if (auto next = pressed(terminal, {"x"}); !next) return next << " (the key after the pause)";
    return showsEventually(terminal, framePage(listingPage(page + 1)));
}

::testing::AssertionResult editsTheLine(XTerminal& terminal, std::span<const LineEdit> edits) {
    // Edits build on each other: each starts from the line the one before left, so their order
    // matters.
    for (const LineEdit& edit : edits) {
        const auto trace = [&] { return " (the line \"" + std::string(edit.line) + "\")"; };
        if (auto taken = pressed(terminal, edit.keys); !taken) return taken << trace();
        if (auto shown = showsEventually(terminal, questionWithLine(edit.line)); !shown) {
            return shown << trace();
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult jumpsWith(XTerminal& terminal, std::string_view key,
                                     std::string_view letter, char section) {
    const auto trace = [&] {
        return " (" + std::string(key) + ", then " + std::string(letter) + ")";
    };
    if (auto asks = pressed(terminal, {key}); !asks) return asks << trace();
    if (auto asked = showsEventually(terminal, questionScreen()); !asked) return asked << trace();
    if (auto answered = pressed(terminal, {letter, "Return"}); !answered) {
        return answered << trace();
    }
    if (auto jumped = showsEventually(terminal, jumpPage(resumeOf(section))); !jumped) {
        return jumped << trace();
    }
    return ::testing::AssertionSuccess();
}

std::optional<int> pressUntilExit(XTerminal& terminal, std::string_view key) {
    pollUntil(
        [&] {
            // Checked before typing, so that no further key is sent once the exit status is known.
            if (terminal.exitStatus()) return true;
            terminal.type({key});
            return false;
        },
        timeout);
    return terminal.exitStatus();
}

}  // namespace clc::e2e
