// Terminal key encodings handled here, and how they map to PC extended codes:
//
//   xterm and kin   CSI A..D H F E (cursor keys), SS3 A..D H F E, SS3 P..S
//                   (F1..F4), CSI 1;m P..S and CSI 1;m A..D H F with the
//                   modifier m = 1 + (Shift 1 | Alt 2 | Ctrl 4 | Meta 8),
//                   CSI n;m ~, CSI Z (Shift+Tab), SS3 M j..y X (keypad).
//   VT220           CSI n ~: 1 7 Home, 2 Insert, 3 Delete, 4 8 End, 5 PgUp,
//                   6 PgDn, 11..15 F1..F5, 17..21 F6..F10, 23 24 F11 F12,
//                   25 26 28 29 31..34 (F13..F20) Shift+F3..Shift+F10.
//   rxvt            CSI n $ / CSI n ^ / CSI n @ for Shift / Ctrl / Ctrl+Shift,
//                   SS3 a..d Ctrl+arrows, CSI a..d Shift+arrows.
//   Linux console   CSI [ A..E for F1..F5, CSI G keypad 5.
//
// Decisions where the encodings leave a choice:
// - With several modifiers, Alt wins over Ctrl and Ctrl over Shift. Meta
//   counts as Alt. Shift with a cursor key gives the plain key's code.
// - CSI 23 ~ and CSI 24 ~ are F11 and F12, as in xterm and VT220; rxvt and the
//   Linux console send them for Shift+F1 and Shift+F2, which then read as F11
//   and F12.
// - CSI 1;m R is F3 with modifiers (xterm); every other CSI ... R is a cursor
//   position report, which gives no key: the one of a row and a column is
//   kept for takeAnswers(). A report for row 1 from column 2 on reads as the
//   key, unless answers are awaited: then it is the answer.
// - The answers to the program's other questions are answers whenever they
//   come: DECXCPR (CSI ? row ; column [; page] R), DA1 (CSI ? ... c) and
//   DECRQSS's (ESC P 1 $ r ... ESC \, or ended by BEL). ESC P followed by
//   anything but "0$r" or "1$r" is Alt+P.
//   Focus reports (CSI I, CSI O) and bracketed-paste marks (CSI 200 ~,
//   CSI 201 ~) give no key either.
// - While answers are awaited, a pause never cuts what may still become one
//   (ESC, ESC [ with digits, ';' and '?', ESC P ...): the link may hold the
//   rest of an answer longer than a key's bytes ever are. Nor does it cut
//   what outgrew maxSequence with an answer's bytes so far (a string ESC P
//   0/1 $ r, or ESC [ with digits, ';' and '?'): the rest of it, digits,
//   letters and spaces, would otherwise read as keys.
// - A string from the terminal longer than maxSequence answers nothing; it
//   is dropped up to its terminator (BEL or ESC \, however the reads split
//   the two), a control byte that begins the next key, or a pause.
// - A well-formed sequence that names no key here is one key::Unknown. So is
//   a sequence cut short by a control or non-ASCII byte (that byte then
//   starts the next key), one longer than maxSequence (the rest of it is
//   swallowed up to its final byte, a control byte or a pause), and one
//   still incomplete at a pause.
// - At a pause a lone Esc is the Esc key; ESC [ and ESC O alone are Alt+[
//   and Alt+O, what the user typed if they came alone.
// - ESC followed by a key sequence is that key with Alt (rxvt's Alt+F1 is
//   ESC ESC [ 1 1 ~); ESC ESC otherwise is the Esc key, and the second ESC
//   starts the next key.
// - Alt with a printable character gives the PC code of Alt with the key
//   that types it on a US keyboard (Alt+a and Alt+A 30, Alt+1 and Alt+! 120,
//   Alt+; 39, ...); Alt+Space is the space character, as on the PC. Alt with
//   Backspace, Enter or Tab gives 14, 28 and 165. Alt with any other control
//   or non-ASCII character is the Esc key followed by that character.
// - Keypad 5 without Num Lock (CSI E, SS3 E, CSI G) is 76, with Ctrl 143.
//   The keypad's application forms (SS3 M, j..y, X) are the characters
//   printed on the keys.
// - Byte 0 (Ctrl+Space, Ctrl+@) is key::CtrlAt, the PC's Ctrl+2; bytes 127
//   and 8 are both Backspace (character 8).
// - A character gives its code page 437 code; one without a code gives
//   nothing. So do the glyphs of the control codes (☺ ♥ ♪ ... ⌂), which as
//   keys would be Ctrl with a letter or Enter. Under UTF-8 a malformed
//   sequence and a lone continuation byte give nothing; in a single-byte
//   encoding a byte of 128 or more is that encoding's character (ASCII has
//   none there). The 8-bit C1 introducers (0x9B, 0x8F) are not recognised.
// - No terminal sends a key for Ctrl+Break, so key::Break never comes from
//   here.
#include "codec/key_decoder.h"

#include <algorithm>
#include <optional>
#include <variant>

#include "codec/code_page_437.h"
#include "codec/glyph_encoding.h"

namespace clc {

namespace {

constexpr unsigned char escape = 0x1B;
constexpr unsigned char bellByte = 0x07;

constexpr unsigned shiftBit = 1, altBit = 2, ctrlBit = 4;

// PC extended codes without a name elsewhere in the program.
constexpr int altBackspace = 14, altEnter = 28, ctrlTab = 148, altTab = 165;
constexpr int centre = 76, ctrlCentre = 143;  // keypad 5 without Num Lock

// The extended codes of one key, alone and with each modifier.
struct KeyCodes {
    int plain, shift, ctrl, alt;
};

constexpr KeyCodes homeKey{key::Home, key::Home, key::CtrlHome, key::AltHome};
constexpr KeyCodes upKey{key::Up, key::Up, key::CtrlUp, key::AltUp};
constexpr KeyCodes pgUpKey{key::PgUp, key::PgUp, key::CtrlPgUp, key::AltPgUp};
constexpr KeyCodes leftKey{key::Left, key::Left, key::CtrlLeft, key::AltLeft};
constexpr KeyCodes centreKey{centre, centre, ctrlCentre, centre};
constexpr KeyCodes rightKey{key::Right, key::Right, key::CtrlRight, key::AltRight};
constexpr KeyCodes endKey{key::End, key::End, key::CtrlEnd, key::AltEnd};
constexpr KeyCodes downKey{key::Down, key::Down, key::CtrlDown, key::AltDown};
constexpr KeyCodes pgDnKey{key::PgDn, key::PgDn, key::CtrlPgDn, key::AltPgDn};
constexpr KeyCodes insertKey{key::Insert, key::Insert, key::CtrlInsert, key::AltInsert};
constexpr KeyCodes deleteKey{key::Delete, key::Delete, key::CtrlDelete, key::AltDelete};
constexpr KeyCodes backTabKey{key::ShiftTab, key::ShiftTab, ctrlTab, altTab};

// F1..F12.
constexpr KeyCodes functionKey(int number) {
    if (number == 11) return {key::F11, key::ShiftF11, key::CtrlF11, key::AltF11};
    if (number == 12) return {key::F12, key::ShiftF12, key::CtrlF12, key::AltF12};
    const int offset = number - 1;
    return {key::F1 + offset, key::ShiftF1 + offset, key::CtrlF1 + offset, key::AltF1 + offset};
}

constexpr int resolve(const KeyCodes& codes, unsigned modifiers) {
    if (modifiers & altBit) return codes.alt;
    if (modifiers & ctrlBit) return codes.ctrl;
    if (modifiers & shiftBit) return codes.shift;
    return codes.plain;
}

// The modifier parameter of xterm's encoding; the bits above Meta (lock
// keys, in some terminals) are ignored.
constexpr unsigned modifiersOf(int parameter) {
    if (parameter < 2) return 0;
    const auto bits = static_cast<unsigned>(parameter - 1);
    unsigned modifiers = 0;
    if (bits & 1) modifiers |= shiftBit;
    if (bits & (2 | 8)) modifiers |= altBit;
    if (bits & 4) modifiers |= ctrlBit;
    return modifiers;
}

// The PC code of Alt with the key that types `c` on a US keyboard: the key's
// scan code, except on the digit row, whose Alt codes are 120..131.
constexpr int altCode(char c) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    constexpr std::string_view letterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    constexpr int firstScanCode[] = {16, 30, 44};
    for (std::size_t row = 0; row < 3; ++row) {
        const auto at = letterRows[row].find(c);
        if (at != std::string_view::npos) return firstScanCode[row] + static_cast<int>(at);
    }
    constexpr std::string_view digitRow = "1234567890-=";
    constexpr std::string_view shiftedDigitRow = "!@#$%^&*()_+";
    for (std::string_view row : {digitRow, shiftedDigitRow}) {
        const auto at = row.find(c);
        if (at != std::string_view::npos) return 120 + static_cast<int>(at);
    }
    constexpr struct {
        std::string_view characters;
        int scanCode;
    } punctuation[] = {{"[{", 26},  {"]}", 27}, {";:", 39}, {"'\"", 40}, {"`~", 41},
                       {"\\|", 43}, {",<", 51}, {".>", 52}, {"/?", 53}};
    for (const auto& entry : punctuation) {
        if (entry.characters.find(c) != std::string_view::npos) return entry.scanCode;
    }
    return key::Unknown;
}

static_assert(altCode('q') == 16 && altCode('P') == 25 && altCode('a') == 30 &&
              altCode('l') == 38 && altCode('z') == 44 && altCode('m') == 50);
static_assert(altCode('1') == 120 && altCode('0') == 129 && altCode('-') == 130 &&
              altCode('=') == 131);

// What a complete sequence stands for: nothing, a given key press, or a
// named key with modifiers (which an ESC prefix can still add Alt to).
struct Meaning {
    enum class Kind { Nothing, Press, Named, Answer };
    Kind kind = Kind::Nothing;
    KeyPress press{};
    KeyCodes codes{};
    unsigned modifiers = 0;
    TerminalAnswer answer{};
};

constexpr Meaning nothing() {
    return {};
}
constexpr Meaning press(KeyPress k) {
    return {Meaning::Kind::Press, k, {}, 0};
}
constexpr Meaning character(int code) {
    return press(KeyPress::character(code));
}
constexpr Meaning extended(int code) {
    return press(KeyPress::extended(code));
}
constexpr Meaning unknown() {
    return extended(key::Unknown);
}
constexpr Meaning named(KeyCodes codes, unsigned modifiers) {
    return {Meaning::Kind::Named, {}, codes, modifiers};
}
constexpr Meaning answer(TerminalAnswer what) {
    return {Meaning::Kind::Answer, {}, {}, 0, what};
}

constexpr Meaning altCharacter(unsigned char c) {
    if (c == ' ') return character(' ');
    return extended(altCode(static_cast<char>(c)));
}

// The bytes one key press took and what they stand for. A sequence that
// outgrows maxSequence takes what it had and leaves its tail to be swallowed.
struct Step {
    std::size_t length;
    Meaning meaning;
    std::optional<KeyDecoder::OverlongTail> tail{};
};

// The parameters of a sequence: numbers separated by ';', an omitted one
// being -1. `plain` is false when anything else (a private marker, a
// sub-parameter, an intermediate byte) is among them.
struct Parameters {
    std::vector<int> values;
    bool plain = true;
};

Parameters parametersOf(std::string_view text) {
    Parameters parameters;
    if (text.empty()) return parameters;
    parameters.values.push_back(-1);
    for (char c : text) {
        int& value = parameters.values.back();
        if (c >= '0' && c <= '9') {
            value = std::min(std::max(value, 0) * 10 + (c - '0'), 9999);
        } else if (c == ';') {
            parameters.values.push_back(-1);
        } else {
            parameters.plain = false;
        }
    }
    return parameters;
}

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// How a sequence's parameters may give a key's modifiers.
enum class ParameterForm {
    // CSI [1;]m final: none, the modifier alone, or 1 (or nothing) then it.
    Modifier,
    // No parameter at all: the modifiers are those the final byte implies.
    None,
    // SS3 [...;]m final: any plain parameters, the last being the modifier.
    LastModifier,
};

// A key named by the final byte of a CSI or SS3 sequence.
struct FinalKey {
    char final;
    KeyCodes codes;
    unsigned impliedModifiers;
    ParameterForm form;
};

constexpr FinalKey csiFinals[] = {
    {'A', upKey, 0, ParameterForm::Modifier},
    {'B', downKey, 0, ParameterForm::Modifier},
    {'C', rightKey, 0, ParameterForm::Modifier},
    {'D', leftKey, 0, ParameterForm::Modifier},
    {'H', homeKey, 0, ParameterForm::Modifier},
    {'F', endKey, 0, ParameterForm::Modifier},
    {'E', centreKey, 0, ParameterForm::Modifier},
    {'G', centreKey, 0, ParameterForm::Modifier},  // the Linux console's keypad 5
    {'Z', backTabKey, 0, ParameterForm::Modifier},
    {'P', functionKey(1), 0, ParameterForm::Modifier},
    {'Q', functionKey(2), 0, ParameterForm::Modifier},
    {'S', functionKey(4), 0, ParameterForm::Modifier},
    // rxvt's Shift with the cursor keys.
    {'a', upKey, shiftBit, ParameterForm::None},
    {'b', downKey, shiftBit, ParameterForm::None},
    {'c', rightKey, shiftBit, ParameterForm::None},
    {'d', leftKey, shiftBit, ParameterForm::None},
};

constexpr FinalKey ss3Finals[] = {
    {'A', upKey, 0, ParameterForm::LastModifier},
    {'B', downKey, 0, ParameterForm::LastModifier},
    {'C', rightKey, 0, ParameterForm::LastModifier},
    {'D', leftKey, 0, ParameterForm::LastModifier},
    {'H', homeKey, 0, ParameterForm::LastModifier},
    {'F', endKey, 0, ParameterForm::LastModifier},
    {'E', centreKey, 0, ParameterForm::LastModifier},
    {'P', functionKey(1), 0, ParameterForm::LastModifier},
    {'Q', functionKey(2), 0, ParameterForm::LastModifier},
    {'R', functionKey(3), 0, ParameterForm::LastModifier},
    {'S', functionKey(4), 0, ParameterForm::LastModifier},
    // rxvt's Ctrl with the cursor keys.
    {'a', upKey, ctrlBit, ParameterForm::LastModifier},
    {'b', downKey, ctrlBit, ParameterForm::LastModifier},
    {'c', rightKey, ctrlBit, ParameterForm::LastModifier},
    {'d', leftKey, ctrlBit, ParameterForm::LastModifier},
};

// The keypad's application forms, SS3 final: the character printed on the key.
struct KeypadKey {
    char final;
    char character;
};

constexpr KeypadKey keypadFinals[] = {
    {'M', '\r'}, {'I', '\t'}, {'X', '='}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'},
    {'n', '.'},  {'o', '/'},  {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'},
    {'u', '5'},  {'v', '6'},  {'w', '7'}, {'x', '8'}, {'y', '9'},
};

// A key named by the number of CSI n ~ (and of rxvt's $ ^ @ forms).
struct NumberedKey {
    int number;
    KeyCodes codes;
    unsigned impliedModifiers;
};

constexpr NumberedKey numberedKeys[] = {
    {1, homeKey, 0},
    {2, insertKey, 0},
    {3, deleteKey, 0},
    {4, endKey, 0},
    {5, pgUpKey, 0},
    {6, pgDnKey, 0},
    {7, homeKey, 0},
    {8, endKey, 0},
    {11, functionKey(1), 0},
    {12, functionKey(2), 0},
    {13, functionKey(3), 0},
    {14, functionKey(4), 0},
    {15, functionKey(5), 0},
    {17, functionKey(6), 0},
    {18, functionKey(7), 0},
    {19, functionKey(8), 0},
    {20, functionKey(9), 0},
    {21, functionKey(10), 0},
    {23, functionKey(11), 0},
    {24, functionKey(12), 0},
    // F13..F20, which rxvt and the Linux console send for Shift+F3..Shift+F10.
    {25, functionKey(3), shiftBit},
    {26, functionKey(4), shiftBit},
    {28, functionKey(5), shiftBit},
    {29, functionKey(6), shiftBit},
    {31, functionKey(7), shiftBit},
    {32, functionKey(8), shiftBit},
    {33, functionKey(9), shiftBit},
    {34, functionKey(10), shiftBit},
};

template <typename Row, std::size_t N, typename Field, typename Value>
constexpr const Row* rowWith(const Row (&rows)[N], Field Row::*field, Value value) {
    for (const Row& row : rows) {
        if (row.*field == value) return &row;
    }
    return nullptr;
}

// The modifiers that a sequence's parameters give in `form`, or none when
// the parameters do not fit it.
std::optional<unsigned> parameterModifiers(const Parameters& p, ParameterForm form) {
    if (!p.plain) return std::nullopt;
    switch (form) {
        case ParameterForm::Modifier:
            if (p.values.empty()) return 0u;
            if (p.values.size() == 1) return modifiersOf(p.values[0]);
            if (p.values.size() == 2 && (p.values[0] == -1 || p.values[0] == 1)) {
                return modifiersOf(p.values[1]);
            }
            return std::nullopt;
        case ParameterForm::None:
            if (p.values.empty()) return 0u;
            return std::nullopt;
        case ParameterForm::LastModifier:
            return p.values.empty() ? 0u : modifiersOf(p.values.back());
    }
    return std::nullopt;
}

Meaning finalKey(const FinalKey& row, const Parameters& p) {
    const auto modifiers = parameterModifiers(p, row.form);
    if (!modifiers) return unknown();
    return named(row.codes, row.impliedModifiers | *modifiers);
}

// CSI n ~ and rxvt's forms, whose final byte implies `suffixModifiers`.
Meaning numbered(const Parameters& p, unsigned suffixModifiers, bool modifierAllowed) {
    const std::size_t most = modifierAllowed ? 2 : 1;
    if (!p.plain || p.values.empty() || p.values.size() > most) return unknown();
    const NumberedKey* row = rowWith(numberedKeys, &NumberedKey::number, p.values[0]);
    if (!row) return unknown();
    unsigned modifiers = row->impliedModifiers | suffixModifiers;
    if (p.values.size() == 2) modifiers |= modifiersOf(p.values[1]);
    return named(row->codes, modifiers);
}

// ESC [ ? parameters final: the answers of DECXCPR and DA1; no key has
// this form.
Meaning privateCsiMeaning(std::string_view parameterText, char final) {
    const Parameters p = parametersOf(parameterText);
    if (!p.plain) return unknown();
    // The page that xterm adds after the column is left aside.
    if (final == 'R' && (p.values.size() == 2 || p.values.size() == 3) && p.values[0] >= 1 &&
        p.values[1] >= 1) {
        return answer(CursorPosition{p.values[0], p.values[1]});
    }
    if (final == 'R') return nothing();
    if (final == 'c' && !p.values.empty()) return answer(DeviceAttributes{});
    return unknown();
}

// ESC [ parameters final.
Meaning csiMeaning(std::string_view parameterText, char final, bool answersAwaited) {
    if (parameterText.starts_with('?')) return privateCsiMeaning(parameterText.substr(1), final);
    const Parameters p = parametersOf(parameterText);
    if (const FinalKey* row = rowWith(csiFinals, &FinalKey::final, final)) return finalKey(*row, p);
    switch (final) {
        case 'R':
            // Shift+F3 and a cursor position report share this form; only
            // row 1 with a modifier is taken as the key, and not while an
            // answer is awaited.
            if (p.plain && p.values.empty()) return named(functionKey(3), 0);
            if (p.plain && p.values.size() == 2 && p.values[0] == 1 && p.values[1] >= 2 &&
                !answersAwaited) {
                return named(functionKey(3), modifiersOf(p.values[1]));
            }
            if (p.plain && p.values.size() == 2 && p.values[0] >= 1 && p.values[1] >= 1) {
                return answer(CursorPosition{p.values[0], p.values[1]});
            }
            return nothing();
        case 'I':  // focus in
        case 'O':  // focus out
            return p.values.empty() ? nothing() : unknown();
        case '~':
            // The marks around a bracketed paste.
            if (p.plain && p.values.size() == 1 && (p.values[0] == 200 || p.values[0] == 201)) {
                return nothing();
            }
            return numbered(p, 0, true);
        case '$':
            return numbered(p, shiftBit, false);
        case '^':
            return numbered(p, ctrlBit, false);
        case '@':
            return numbered(p, ctrlBit | shiftBit, false);
        default:
            return unknown();
    }
}

// ESC O parameters final. A parameter, sent by a few terminals, is the
// modifier.
Meaning ss3Meaning(std::string_view parameterText, char final) {
    const Parameters p = parametersOf(parameterText);
    if (!p.plain) return unknown();
    if (const auto* row = rowWith(keypadFinals, &KeypadKey::final, final)) {
        return character(row->character);
    }
    if (const FinalKey* row = rowWith(ss3Finals, &FinalKey::final, final)) return finalKey(*row, p);
    return unknown();
}

constexpr bool isFinalByte(unsigned char c) {
    return c >= 0x40 && c <= 0x7E;
}
constexpr bool isMiddleByte(unsigned char c) {
    return c >= 0x20 && c <= 0x3F;
}

// What may be the start of an answer still on its way: ESC alone, ESC [ with
// only the bytes of DECXCPR, CPR and DA1 after it, or ESC P.
bool mayBeAnswer(std::string_view bytes) {
    if (bytes.empty() || static_cast<unsigned char>(bytes[0]) != escape) return false;
    if (bytes.size() == 1) return true;
    if (bytes[1] == 'P') return true;
    if (bytes[1] != '[') return false;
    return std::all_of(bytes.begin() + 2, bytes.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == ';' || c == '?'; });
}

// ESC [ [ A..E, the Linux console's F1..F5.
std::optional<Step> decodeLinuxFunctionKey(std::string_view bytes, bool atPause) {
    if (bytes.size() < 4) {
        if (!atPause) return std::nullopt;
        return Step{bytes.size(), unknown()};
    }
    const auto last = static_cast<unsigned char>(bytes[3]);
    if (last >= 'A' && last <= 'E') return Step{4, named(functionKey(last - 'A' + 1), 0)};
    if (isFinalByte(last)) return Step{4, unknown()};
    return Step{3, unknown()};
}

// A sequence that starts with ESC [ (CSI) or ESC O (SS3); nothing while its
// final byte has not come.
// rxvt ends its Shift forms with '$', which is otherwise an intermediate
// byte: it ends a CSI sequence whose parameters are only digits.
bool endsSequence(unsigned char c, bool rxvtDigits) {
    return isFinalByte(c) || (c == '$' && rxvtDigits);
}

std::optional<Step> decodeSequence(std::string_view bytes, bool atPause, bool answersAwaited) {
    const char introducer = bytes[1];
    const Meaning introducerAlone = extended(altCode(introducer));
    if (introducer == '[' && bytes.size() > 2 && bytes[2] == '[') {
        return decodeLinuxFunctionKey(bytes, atPause);
    }
    for (std::size_t i = 2; i < bytes.size(); ++i) {
        const std::string_view middle = bytes.substr(2, i - 2);
        const bool rxvtDigits = introducer == '[' && allDigits(middle);
        // Past the cap the sequence is one unknown key, whatever its end;
        // the tail keeps only what is needed to find that end.
        if (i == KeyDecoder::maxSequence) {
            using Tail = KeyDecoder::OverlongTail;
            const Tail tail = rxvtDigits                        ? Tail::Digits
                              : mayBeAnswer(bytes.substr(0, i)) ? Tail::AnswerBytes
                                                                : Tail::Other;
            return Step{i, nothing(), tail};
        }
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (endsSequence(c, rxvtDigits)) {
            const char final = static_cast<char>(c);
            return Step{i + 1, introducer == '[' ? csiMeaning(middle, final, answersAwaited)
                                                 : ss3Meaning(middle, final)};
        }
        if (isMiddleByte(c)) continue;
        // A control or non-ASCII byte has no place in a sequence: this one
        // was cut short, and the byte begins the next key.
        return Step{i, i == 2 ? introducerAlone : unknown()};
    }
    if (!atPause) return std::nullopt;
    return Step{bytes.size(), bytes.size() == 2 ? introducerAlone : unknown()};
}

// The start of DECRQSS's answer after ESC P: the flag ("1" valid, "0" not
// known; xterm before patch 304 had them the other way round) and "$r".
constexpr std::string_view statusReplyIntroducers[] = {"1$r", "0$r"};
constexpr std::size_t statusReplyStart = 2 + 3;

// What DECRQSS's answer says, from what follows "$r" up to the terminator:
// "Ps q" is DECSCUSR's style (a terminal that knows the question says so
// whatever its flag), nothing at all a question the terminal does not know.
Meaning statusReplyMeaning(std::string_view body) {
    if (body.empty()) return answer(CursorStyleAnswer{});
    constexpr std::string_view styleFinal = " q";
    if (!body.ends_with(styleFinal)) return nothing();
    const std::string_view style = body.substr(0, body.size() - styleFinal.size());
    if (style.empty()) return answer(CursorStyleAnswer{0});
    if (!allDigits(style) || style.size() > 2) return nothing();
    int value = 0;
    for (char c : style) value = value * 10 + (c - '0');
    return answer(CursorStyleAnswer{value});
}

// ESC P ...: DECRQSS's answer, a control string up to ST (ESC \) or BEL;
// anything else is Alt+P and what follows it.
std::optional<Step> decodeControlString(std::string_view bytes, bool atPause) {
    const Step altP{2, altCharacter('P')};
    const std::string_view flag = bytes.substr(2, statusReplyStart - 2);
    const bool introduced =
        std::any_of(std::begin(statusReplyIntroducers), std::end(statusReplyIntroducers),
                    [&](std::string_view start) { return start.starts_with(flag); });
    if (!introduced) return altP;
    if (bytes.size() < statusReplyStart) {
        if (!atPause) return std::nullopt;
        return altP;
    }
    for (std::size_t i = statusReplyStart; i < bytes.size(); ++i) {
        if (i == KeyDecoder::maxSequence) {
            return Step{i, nothing(), KeyDecoder::OverlongTail::ControlString};
        }
        const auto c = static_cast<unsigned char>(bytes[i]);
        const std::string_view body = bytes.substr(statusReplyStart, i - statusReplyStart);
        if (c == bellByte) return Step{i + 1, statusReplyMeaning(body)};
        if (c == escape) {
            if (i + 1 == bytes.size()) break;
            if (bytes[i + 1] == '\\') return Step{i + 2, statusReplyMeaning(body)};
        }
        // A control or non-ASCII byte cuts the string short: it answers
        // nothing, and the byte begins the next key.
        if (c < 0x20 || c >= 0x7F) return Step{i, nothing()};
    }
    if (!atPause) return std::nullopt;
    return Step{bytes.size(), nothing()};
}

// ESC ESC ...: Alt with a key sequence, or the Esc key.
std::optional<Step> decodeEscapeEscape(std::string_view bytes, bool atPause, bool answersAwaited) {
    const Step escapeKey{1, character(escape)};
    if (bytes.size() == 2) {
        if (!atPause) return std::nullopt;
        return escapeKey;
    }
    if (bytes[2] != '[' && bytes[2] != 'O') return escapeKey;
    auto inner = decodeSequence(bytes.substr(1), atPause, answersAwaited);
    if (!inner) return std::nullopt;
    // An overlong sequence names no key either.
    if (inner->tail || inner->meaning.kind != Meaning::Kind::Named) return escapeKey;
    inner->meaning.modifiers |= altBit;
    return Step{1 + inner->length, inner->meaning};
}

// A character typed, as its code page 437 code. The glyphs of the control
// codes (a typed or pasted ♥ or ♪) would read as Ctrl+C or Enter; they are
// dropped like characters with no code.
Meaning typedCharacter(char32_t value) {
    const auto code = codePage437Of(value);
    if (!code || *code < 0x20 || *code == 0x7F) return nothing();
    return character(*code);
}

// A UTF-8 character; a malformed one is dropped up to the byte that broke
// it, which is decoded afresh.
std::optional<Step> decodeUtf8(std::string_view bytes, bool atPause) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
    } else {
        return Step{1, nothing()};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) {
            if (!atPause) return std::nullopt;
            return Step{bytes.size(), nothing()};
        }
        const auto c = static_cast<unsigned char>(bytes[i]);
        // The second byte's range also rules out overlong forms, surrogates
        // and values past U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        if (i == 1) {
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        if (c < low || c > high) return Step{i, nothing()};
        value = (value << 6) | (c & 0x3Fu);
    }
    return Step{length, typedCharacter(value)};
}

// A byte of 128 or more in a single-byte encoding: one character, or none.
Step decodeSingleByte(unsigned char byte, GlyphEncoding encoding) {
    const auto value = characterOfByte(encoding, byte);
    return Step{1, value ? typedCharacter(*value) : nothing()};
}

// A byte below 128 other than ESC.
Meaning asciiMeaning(unsigned char c) {
    if (c == 0) return extended(key::CtrlAt);
    if (c == 0x7F) return character('\b');
    return character(c);
}

// The first key press in `bytes`, or nothing while it is incomplete (never
// at a pause).
std::optional<Step> decodeOne(std::string_view bytes, bool atPause, GlyphEncoding encoding,
                              bool answersAwaited) {
    const auto first = static_cast<unsigned char>(bytes[0]);
    if (first >= 0x80) {
        if (encoding == GlyphEncoding::Utf8) return decodeUtf8(bytes, atPause);
        return decodeSingleByte(first, encoding);
    }
    if (first != escape) return Step{1, asciiMeaning(first)};
    if (bytes.size() == 1) {
        if (!atPause) return std::nullopt;
        return Step{1, character(escape)};
    }
    const auto second = static_cast<unsigned char>(bytes[1]);
    if (second == '[' || second == 'O') return decodeSequence(bytes, atPause, answersAwaited);
    if (second == 'P') return decodeControlString(bytes, atPause);
    if (second == escape) return decodeEscapeEscape(bytes, atPause, answersAwaited);
    if (second >= 0x20 && second <= 0x7E) return Step{2, altCharacter(second)};
    switch (second) {
        case 0x08:
        case 0x7F:
            return Step{2, extended(altBackspace)};
        case '\r':
            return Step{2, extended(altEnter)};
        case '\t':
            return Step{2, extended(altTab)};
        default:
            return Step{1, character(escape)};
    }
}

std::optional<KeyPress> keyOf(const Meaning& meaning) {
    switch (meaning.kind) {
        case Meaning::Kind::Press:
            return meaning.press;
        case Meaning::Kind::Named:
            return KeyPress::extended(resolve(meaning.codes, meaning.modifiers));
        case Meaning::Kind::Nothing:
        case Meaning::Kind::Answer:
            break;
    }
    return std::nullopt;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::vector<KeyPress>& out) {
    partial_.append(bytes);
    decode(false, out);
}

void KeyDecoder::timeout(std::vector<KeyPress>& out) {
    decode(true, out);
}

void KeyDecoder::decode(bool atPause, std::vector<KeyPress>& out) {
    std::string_view rest = partial_;
    while (!rest.empty()) {
        if (tail_) {
            if (!swallow(rest, out)) break;
            continue;
        }
        // An answer on its way is waited for past the pause.
        const bool cut = atPause && !(answersAwaited_ && mayBeAnswer(rest));
        const auto step = decodeOne(rest, cut, encoding_, answersAwaited_);
        if (!step) break;
        if (const auto pressed = keyOf(step->meaning)) out.push_back(*pressed);
        if (step->meaning.kind == Meaning::Kind::Answer) {
            if (answers_.size() < maxAnswers) answers_.push_back(step->meaning.answer);
            // DA1 is asked last: after its answer no other is on its way.
            if (std::holds_alternative<DeviceAttributes>(step->meaning.answer)) {
                answersAwaited_ = false;
            }
        }
        tail_ = step->tail;
        rest.remove_prefix(step->length);
    }
    partial_.erase(0, partial_.size() - rest.size());
    // While answers are awaited, what had the bytes of one is waited for
    // past the pause, as it is while short: what follows is its own, never
    // keys.
    const bool answerBytes = tail_ && *tail_ != OverlongTail::Other;
    if (atPause && tail_ && !(answersAwaited_ && answerBytes)) {
        // An Esc kept in case '\' follows goes with the string it ends.
        partial_.clear();
        endTail(out);
    }
}

bool KeyDecoder::swallow(std::string_view& rest, std::vector<KeyPress>& out) {
    while (!rest.empty()) {
        const auto c = static_cast<unsigned char>(rest.front());
        if (*tail_ == OverlongTail::ControlString) {
            // Up to BEL or ST. An Esc that the read ended on waits for the
            // next byte, which tells ST from the Esc of the next key.
            if (c == escape && rest.size() == 1) return false;
            if (c == bellByte || (c == escape && rest[1] == '\\')) {
                rest.remove_prefix(c == bellByte ? 1 : 2);
                endTail(out);
                return true;
            }
            if (c < 0x20 || c >= 0x7F) {
                endTail(out);
                return true;
            }
            rest.remove_prefix(1);
            continue;
        }
        if (endsSequence(c, *tail_ == OverlongTail::Digits)) {
            rest.remove_prefix(1);
            endTail(out);
            return true;
        }
        // A control or non-ASCII byte cuts the sequence short and begins the
        // next key.
        if (!isMiddleByte(c)) {
            endTail(out);
            return true;
        }
        const bool digit = c >= '0' && c <= '9';
        if (*tail_ == OverlongTail::Digits && !digit) {
            tail_ = c == ';' || c == '?' ? OverlongTail::AnswerBytes : OverlongTail::Other;
        } else if (*tail_ == OverlongTail::AnswerBytes && !digit && c != ';' && c != '?') {
            tail_ = OverlongTail::Other;
        }
        rest.remove_prefix(1);
    }
    return true;
}

void KeyDecoder::endTail(std::vector<KeyPress>& out) {
    const bool key = tail_ != OverlongTail::ControlString;
    tail_.reset();
    if (key) out.push_back(KeyPress::extended(key::Unknown));
}

}  // namespace clc
