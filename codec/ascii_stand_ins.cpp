#include "codec/ascii_stand_ins.h"

#include <algorithm>
#include <string_view>

namespace clc {

namespace {

// Sixteen codes a row, in the order of code_page_437.cpp's glyph table. How
// the picture is kept:
// - box drawing: every corner, tee and cross '+', the double horizontal '=',
//   the single horizontal '-', both verticals '|';
// - the full block, the half blocks and the dark shade '#', the medium
//   shade '%', the light shade ':'; the small square (the bullet) '*';
// - the middle dots '.', the degree sign 'o';
// - letters with marks their bare letter, Greek letters their Latin look-alike;
// - arrows and triangles the ASCII character that points the same way.
constexpr std::string_view standIns =
    // 0..15: blank ☺ ☻ ♥ ♦ ♣ ♠ • ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    " oo*****#o#*****"
    // 16..31: ► ◄ ↕ ‼ ¶ § ▬ ↨ ↑ ↓ → ← ∟ ↔ ▲ ▼
    "><|!PS-|^v><L-^v"
    // 32..127: ASCII itself, but 127 ⌂
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
    "abcdefghijklmnopqrstuvwxyz{|}~^"
    // 128..143: Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    "CueaaaaceeeiiiAA"
    // 144..159: É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "EaAooouuyOUcLYPf"
    // 160..175: á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « »
    "aiounNao?--//!<>"
    // 176..191: ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    ":%#|++++++|+++++"
    // 192..207: └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    "++++-++++++++=++"
    // 208..223: ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    "+++++++++++#####"
    // 224..239: α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩
    "aBGpSsutFOOd8fen"
    // 240..255: ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ no-break space
    "=+><||/~o..vn2* ";

static_assert(standIns.size() == 256, "one stand-in per code");
static_assert(std::all_of(standIns.begin(), standIns.end(),
                          [](char c) { return c >= 0x20 && c < 0x7F; }),
              "every stand-in is printable ASCII");

}  // namespace

char asciiStandIn(std::uint8_t code) {
    return standIns[code];
}

}  // namespace clc
