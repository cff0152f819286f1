// Every control sequence the program sends to a terminal, each named once
// with its mnemonic and the standard that defines it. The renderer and the
// device build their output from these and from nothing else.
#pragma once

#include <array>
#include <charconv>
#include <string>
#include <string_view>

namespace clc::escape {

// BEL (ECMA-48 C0): sounds the bell.
inline constexpr char bell = '\a';
// CR (ECMA-48 C0): the cursor to column 1 of its row.
inline constexpr char carriageReturn = '\r';

// CSI (ECMA-48), the control sequence introducer in its 7-bit form: ESC [.
// Every sequence below starts with it.
inline constexpr std::string_view csi = "\x1b[";
// The separator of a control sequence's parameters (ECMA-48).
inline constexpr char parameterSeparator = ';';

// The final bytes of the ECMA-48 sequences that take counts, for the
// renderer to build with the counts it needs. A count of 1 is each one's
// default and may be left out.
inline constexpr char cursorUp = 'A';                // CUU: rows up
inline constexpr char cursorDown = 'B';              // CUD: rows down
inline constexpr char cursorForward = 'C';           // CUF: columns right
inline constexpr char cursorBack = 'D';              // CUB: columns left
inline constexpr char cursorToColumn = 'G';          // CHA: to a column of the row
inline constexpr char cursorPosition = 'H';          // CUP: to row ; column
inline constexpr char eraseCharacters = 'X';         // ECH: cells from the cursor on
inline constexpr char selectGraphicRendition = 'm';  // SGR: colours and intensity

// SGR parameters (ECMA-48) besides the colours: bold, which the Linux
// console shows as the bright colours, and normal intensity.
inline constexpr int sgrBold = 1;
inline constexpr int sgrNormalIntensity = 22;
// SGR 38 ; 2 ; r ; g ; b and 48 ; 2 ; r ; g ; b (ITU T.416, with the
// separators xterm and its kin take): a foreground and a background in
// 24-bit colour.
inline constexpr int sgrForegroundColour = 38;
inline constexpr int sgrBackgroundColour = 48;
inline constexpr int sgrRgbColour = 2;

// Appends a parameter of a control sequence, in decimal.
inline void appendNumber(std::string& out, int number) {
    std::array<char, 12> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
    out.append(buffer.data(), result.ptr);
}

// SGR 0 (ECMA-48): the terminal's default colours and normal intensity.
inline constexpr std::string_view defaultRendition = "\x1b[0m";
// ED 2 (ECMA-48): erases the whole display, in the current background.
inline constexpr std::string_view eraseDisplay = "\x1b[2J";
// EL 0 (ECMA-48): erases from the cursor to the end of its line, in the
// current background.
inline constexpr std::string_view eraseToLineEnd = "\x1b[K";
// CUP 1 ; 1 (ECMA-48): the cursor to the top-left corner.
inline constexpr std::string_view cursorHome = "\x1b[1;1H";

// A mode of the terminal that is switched on by one sequence and off by
// another.
struct ModeSwitch {
    std::string_view on;
    std::string_view off;
};

// DECSET / DECRST 1049 (xterm): the alternate screen, saving the cursor on
// the way in and restoring it and the user's own screen on the way out.
inline constexpr ModeSwitch alternateScreen{"\x1b[?1049h", "\x1b[?1049l"};
// DECSET / DECRST 7, DECAWM (DEC): autowrap at the last column.
inline constexpr ModeSwitch autowrap{"\x1b[?7h", "\x1b[?7l"};
// DECSET / DECRST 25, DECTCEM (DEC): the text cursor shown.
inline constexpr ModeSwitch cursorVisible{"\x1b[?25h", "\x1b[?25l"};

// The states the renderer takes for granted, as a terminal starts in them.
// SCS G0 ASCII (ESC ( B, ISO 2022 as DEC terminals have it): the letters
// are letters, not the line-drawing set.
inline constexpr std::string_view asciiInG0 = "\x1b(B";
// SI, LS0 (ECMA-48 C0): G0 is the set in use, not G1.
inline constexpr std::string_view shiftIn = "\x0f";
// DECSET / DECRST 5, DECSCNM (DEC): the whole screen in reverse video.
inline constexpr ModeSwitch reverseVideo{"\x1b[?5h", "\x1b[?5l"};
// DECSET / DECRST 6, DECOM (DEC): cursor positions within the margins.
inline constexpr ModeSwitch originMode{"\x1b[?6h", "\x1b[?6l"};
// DECSET / DECRST 69, DECLRMM (DEC, xterm): left and right margins; reset,
// the margins are the screen's own.
inline constexpr ModeSwitch leftRightMargins{"\x1b[?69h", "\x1b[?69l"};
// SM / RM 4, IRM (ECMA-48): characters written push the rest of the row on.
inline constexpr ModeSwitch insertMode{"\x1b[4h", "\x1b[4l"};
// DECSTBM (DEC) without parameters: the whole screen scrolls (and the
// cursor goes to the top-left).
inline constexpr std::string_view wholeScreenScrolls = "\x1b[r";

// The cursor's shape, in each of the two ways terminals are told it.
struct CursorShapes {
    std::string_view block;
    std::string_view lowerHalf;
    std::string_view terminalOwn;  // whatever shape the terminal had before
};
// DECSCUSR (CSI n SP q, DEC, as xterm has it): 2 a steady block, 4 a steady
// underline, 0 the terminal's own shape.
inline constexpr CursorShapes decscusrShapes{"\x1b[2 q", "\x1b[4 q", "\x1b[0 q"};
// The Linux console's cursor size (CSI ? n c), which knows no DECSCUSR: 6 a
// full block, 4 the lower half, 0 its default. Sent to xterm it would be
// taken for something else.
inline constexpr CursorShapes linuxConsoleShapes{"\x1b[?6c", "\x1b[?4c", "\x1b[?0c"};

// OSC 12 / OSC 112 (xterm): the text cursor's colour set, here to the
// display's light grey (#AAAAAA, the PC's colour 7), and given back to the
// terminal's own. Ended by BEL, the terminator that every terminal which
// reads these takes (terminfo's Cs and Cr use it too); ST is not known to all.
inline constexpr ModeSwitch cursorColour{"\x1b]12;#AAAAAA\a", "\x1b]112\a"};

// DSR 6 (ECMA-48): asks for the cursor's position, which the terminal
// answers with CPR, CSI row ; column R, among the bytes of the keys typed.
inline constexpr std::string_view cursorPositionRequest = "\x1b[6n";
// DECXCPR (DSR ? 6, DEC): the same question, answered CSI ? row ; column R
// (xterm adds ; page), which no key's bytes can be taken for.
inline constexpr std::string_view extendedCursorPositionRequest = "\x1b[?6n";
// DA1 (primary device attributes, ECMA-48 and DEC): answered CSI ? Ps ; ... c
// by every terminal of DEC's line and its emulators.
inline constexpr std::string_view deviceAttributesRequest = "\x1b[c";
// DECRQSS (DEC) for DECSCUSR: DCS $ q SP q ST asks the cursor's style,
// answered DCS 1 $ r Ps SP q ST, or DCS 0 $ r ST by a terminal that does not
// know the question.
inline constexpr std::string_view cursorStyleRequest = "\x1bP$q q\x1b\\";

// DECSCUSR (CSI Ps SP q, DEC, as xterm has it): the cursor's style; 0 and 1
// a blinking block, 2 a steady one, 3 and 4 an underline, 5 and 6 a bar,
// each blinking and steady. What 0 means is each terminal's own: its
// configured style in most, a blinking block in xterm and rxvt-unicode.
inline std::string cursorStyle(int style) {
    std::string bytes(csi);
    appendNumber(bytes, style);
    bytes += " q";
    return bytes;
}

// xterm window manipulation 8 (CSI 8 ; rows ; columns t): resizes the text
// area. Terminals that do not support it ignore it.
inline std::string windowSizeRequest(int rows, int columns) {
    std::string bytes(csi);
    bytes += '8';
    bytes += parameterSeparator;
    bytes += std::to_string(rows);
    bytes += parameterSeparator;
    bytes += std::to_string(columns);
    bytes += 't';
    return bytes;
}

}  // namespace clc::escape
