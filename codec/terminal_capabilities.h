// What a terminal can do, as far as the back end needs it to decide how to
// speak to that terminal, or whether it can: the facts of its terminfo entry,
// gathered by the terminal layer and judged here.
#pragma once

namespace clc {

struct TerminalCapabilities {
    bool addressesCursor = true;     // cup: the cursor can be put on any cell
    bool hardCopy = false;           // hc: it prints on paper
    bool erasesInBackground = true;  // bce: erased cells take the current background
    // cnorm or cvvis sets the cursor's size with CSI ? n c, as only the
    // Linux console (and its variants) does.
    bool linuxCursorSizes = false;
    // Cs and Cr (extended): the cursor's colour is set and given back.
    bool setsCursorColour = false;
    // colors: how many colours it shows; fewer than 8 (0 where the entry
    // names none, as vt100's) is a terminal without colour.
    int colours = 8;
    // RGB, or tmux's Tc: it takes 24-bit colour.
    bool directColour = false;
};

}  // namespace clc
