// The line editor's state as its watch sees it after every key: the line
// and the cursor's index in it, within the editor's limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/line_input.h"
#include "tests/support/keys.h"
#include "tests/support/scripted_device.h"

namespace clc {
namespace {

using testing::ch;
using testing::enter;
using testing::ext;

struct Seen {
    std::string line;
    std::size_t cursor;
};

const struct WatchCase {
    const char* name;
    std::vector<KeyPress> keys;  // before Enter
    Seen last;                   // what the watch saw at Enter
} watchCases[] = {
    {"typing", {ch('a'), ch('b')}, {"ab", 2}},
    {"home", {ch('a'), ch('b'), ext(key::Home)}, {"ab", 0}},
    {"delete at the start", {ch('a'), ch('b'), ext(key::Home), ext(key::Delete)}, {"b", 0}},
    {"tab", {ch('a'), ch('\t')}, {"a       ", 8}},
    {"erase line", {ch('a'), ch('b'), ch(27)}, {"", 0}},
};

TEST(LineWatch, SeesTheLineAndItsCursorAfterEveryKey) {
    for (const WatchCase& c : watchCases) {
        SCOPED_TRACE(c.name);
        testing::ScriptedDevice device;
        Console console(device);
        console.openConsole();
        for (KeyPress key : c.keys) device.type(key);
        device.type(enter);
        std::vector<Seen> seen;
        readLine(console, ":", [&](const LineState& state) {
            seen.push_back({std::string(state.line), state.cursor});
        });
        // One look per key, Enter included.
        ASSERT_EQ(seen.size(), c.keys.size() + 1);
        EXPECT_EQ(seen.back().line, c.last.line);
        EXPECT_EQ(seen.back().cursor, c.last.cursor);
    }
}

TEST(LineWatch, ALineNeverOutgrowsItsLimit) {
    testing::ScriptedDevice device;
    Console console(device);
    console.openConsole();
    // Typed one at a time, then arriving all together: past 255 characters
    // nothing more goes in.
    for (int i = 0; i < 300; ++i) device.type(ch('x'));
    device.type(std::vector<KeyPress>(300, ch('y')));
    device.type(enter);
    std::size_t longest = 0;
    readLine(console, ":", [&](const LineState& state) {
        longest = std::max(longest, state.line.size());
        EXPECT_LE(state.cursor, state.line.size());
    });
    EXPECT_EQ(longest, 255u);
}

}  // namespace
}  // namespace clc
