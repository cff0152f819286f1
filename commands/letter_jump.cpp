/*
 * Asks for a letter inside a freshly drawn frame, wipes the prompt and has the lister go on at the
 * index the catalogue gives for that letter. An answer that is not a single letter ends the
 * command without a jump.
 */
#include "commands/letter_jump.h"

#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "console/console.h"
#include "console/key_traps.h"
#include "console/line_input.h"
#include "lister/lister.h"

namespace clc {

namespace {

constexpr std::string_view erase =
    "                                                               ";
static_assert(erase.size() == 63);

// The letter an answer names: exactly one letter, either case.
char letterOf(const std::string& answer) {
    // Zero means no letter: "q" and "Q" both give 'Q', while "", "7" and "ab" give 0.
    if (answer.size() != 1) return 0;
    const char c = answer[0];
    if (c >= 'A' && c <= 'Z') return c;
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    return 0;
}

}  // namespace

void letterJump(Lister& lister) {
    Console& console = lister.console();
    KeyTraps& traps = lister.traps();
    // One switch after another, each a check point of its own.
    for (const FunctionKey key : allFunctionKeys) traps.trapOff(trapKey(key));
    lister.drawFrame();
    console.moveCursor(12, 1, 0);
    console.write("Enter a letter to jump to");
    console.setColours(5, 0);
    const std::string answer = readLine(console, ":");
    console.moveCursor(12, 1, 0);
    console.writeLine(erase);

    const char letter = letterOf(answer);
    // The prompt is already wiped here, so a rejected answer leaves none of it behind.
    if (letter == 0) return;
    console.moveCursor(frame::firstBodyRow, 1, 0);
    console.writeLine(erase);
    // writeLine has moved the cursor on, so it is put back for the listing to start on the wiped
    // row.
    console.moveCursor(frame::firstBodyRow, 1, 0);
    lister.resumeAt(static_cast<std::size_t>(catalogue::resumeIndex(letter)));
}

void registerLetterJump(Lister& lister) {
    lister.setCommand(FunctionKey::Jump, [&lister] { letterJump(lister); });
}

}  // namespace clc
