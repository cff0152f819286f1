// The prompted line editor: one line typed after a prompt, edited in place on
// the console, read out as one text item.
#pragma once

#include <string>
#include <string_view>

namespace clc {

class Console;

// Writes the prompt, edits one line, and returns the answer read out of it.
// One console operation: one check point before it, none inside. Ctrl+C or
// Ctrl+Break while typing stops the program (it does not return).
std::string readLine(Console& console, std::string_view prompt);

// Reads the one text item out of a finished line; false if the line holds
// more than one item (a comma, or text after a closing double quote).
bool readAnswer(std::string_view line, std::string& answer);

}  // namespace clc
