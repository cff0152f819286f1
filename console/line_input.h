// The prompted line editor: one line typed after a prompt, edited in place on
// the console, read out as one text item.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace clc {

class Console;

// What the editor holds after a key: the line and the cursor's index in it.
struct LineState {
    std::string_view line;
    std::size_t cursor;
};
// Shown the editor's state after every key it takes, so that checks of its
// rules can follow it; the program itself passes none.
using LineWatch = std::function<void(const LineState&)>;

// Writes the prompt, edits one line, and returns the answer read out of it.
// One console operation: one check point before it, none inside. Ctrl+C or
// Ctrl+Break while typing stops the program (it does not return).
std::string readLine(Console& console, std::string_view prompt, const LineWatch& watch = {});

// Reads the one text item out of a finished line; false if the line holds
// more than one item (a comma, or text after a closing double quote).
bool readAnswer(std::string_view line, std::string& answer);

}  // namespace clc
