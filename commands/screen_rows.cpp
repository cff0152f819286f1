/*
 * Draws rows strictly in order, with the console's cursor and current colours carrying over
 * between pieces.
 */
#include "commands/screen_rows.h"

#include "console/console.h"

namespace clc {

void writeRows(Console& console, std::initializer_list<PieceRow> rows) {
    for (const PieceRow& row : rows) {
        // Must come before the front() calls below, which are undefined on an empty span; a blank
        // row keeps the current colours.
        if (row.empty()) {
            console.writeLine("");
            continue;
        }
        console.setColours(row.front().foreground, 0);
        console.tabTo(row.front().column);
        for (std::size_t i = 0; i < row.size(); ++i) {
            console.setColours(row[i].foreground, 0);
            if (i + 1 == row.size()) {
                console.writeLine(row[i].text);
            } else {
                console.write(row[i].text);
            }
        }
    }
}

}  // namespace clc
