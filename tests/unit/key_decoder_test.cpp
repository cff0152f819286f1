#include "codec/key_decoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "codec/code_page_437.h"
#include "tests/support/keys.h"

namespace clc {
namespace {

using Keys = std::vector<KeyPress>;

using testing::ch;
using testing::describe;
using testing::ext;

std::string escaped(std::string_view bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x21 && u <= 0x7E) {
            text += c;
        } else {
            text += "\\x";
            text += hex[u >> 4];
            text += hex[u & 15];
        }
    }
    return text;
}

// Everything the bytes give, the pause after them included.
Keys decodeWithPause(std::string_view bytes) {
    KeyDecoder decoder;
    Keys keys;
    decoder.feed(bytes, keys);
    decoder.timeout(keys);
    return keys;
}

// The same, with the bytes arriving one read at a time.
Keys decodeBytewise(std::string_view bytes) {
    KeyDecoder decoder;
    Keys keys;
    for (char c : bytes) decoder.feed(std::string_view(&c, 1), keys);
    decoder.timeout(keys);
    return keys;
}

struct Encoding {
    std::string_view bytes;
    Keys keys;
    // Only a pause tells this key from the start of a longer one.
    bool needsPause = false;
};

using namespace std::string_view_literals;

const Encoding encodings[] = {
    // Characters and control characters.
    {"a", {ch('a')}},
    {"~", {ch('~')}},
    {" ", {ch(' ')}},
    {"\r", {ch(13)}},
    {"\x7f", {ch(8)}},
    {"\b", {ch(8)}},
    {"\t", {ch(9)}},
    {"\n", {ch(10)}},
    {"\x01", {ch(1)}},
    {"\x03", {ch(3)}},
    {"\x1a", {ch(26)}},
    {"\x1c", {ch(28)}},
    {"\x1f", {ch(31)}},
    {"\0"sv, {ext(key::CtrlAt)}},
    {"\x1b", {ch(27)}, true},

    // Cursor keys: xterm CSI, SS3 (VT100 application mode), VT220/rxvt, Linux.
    {"\x1b[A", {ext(key::Up)}},
    {"\x1bOA", {ext(key::Up)}},
    {"\x1b[B", {ext(key::Down)}},
    {"\x1bOB", {ext(key::Down)}},
    {"\x1b[C", {ext(key::Right)}},
    {"\x1bOC", {ext(key::Right)}},
    {"\x1b[D", {ext(key::Left)}},
    {"\x1bOD", {ext(key::Left)}},
    {"\x1b[H", {ext(key::Home)}},
    {"\x1bOH", {ext(key::Home)}},
    {"\x1b[1~", {ext(key::Home)}},
    {"\x1b[7~", {ext(key::Home)}},
    {"\x1b[F", {ext(key::End)}},
    {"\x1bOF", {ext(key::End)}},
    {"\x1b[4~", {ext(key::End)}},
    {"\x1b[8~", {ext(key::End)}},
    {"\x1b[2~", {ext(key::Insert)}},
    {"\x1b[3~", {ext(key::Delete)}},
    {"\x1b[5~", {ext(key::PgUp)}},
    {"\x1b[6~", {ext(key::PgDn)}},
    {"\x1b[E", {ext(76)}},
    {"\x1bOE", {ext(76)}},
    {"\x1b[G", {ext(76)}},
    {"\x1b[Z", {ext(key::ShiftTab)}},

    // Function keys.
    {"\x1bOP", {ext(key::F1)}},
    {"\x1b[11~", {ext(key::F1)}},
    {"\x1b[[A", {ext(key::F1)}},
    {"\x1bOQ", {ext(key::F1 + 1)}},
    {"\x1b[12~", {ext(key::F1 + 1)}},
    {"\x1b[[B", {ext(key::F1 + 1)}},
    {"\x1bOR", {ext(key::F1 + 2)}},
    {"\x1b[13~", {ext(key::F1 + 2)}},
    {"\x1b[[C", {ext(key::F1 + 2)}},
    {"\x1bOS", {ext(key::F1 + 3)}},
    {"\x1b[14~", {ext(key::F1 + 3)}},
    {"\x1b[[D", {ext(key::F1 + 3)}},
    {"\x1b[15~", {ext(key::F1 + 4)}},
    {"\x1b[[E", {ext(key::F1 + 4)}},
    {"\x1b[17~", {ext(key::F1 + 5)}},
    {"\x1b[18~", {ext(key::F1 + 6)}},
    {"\x1b[19~", {ext(key::F1 + 7)}},
    {"\x1b[20~", {ext(key::F1 + 8)}},
    {"\x1b[21~", {ext(key::F1 + 9)}},
    {"\x1b[23~", {ext(key::F11)}},
    {"\x1b[24~", {ext(key::F12)}},

    // Function keys with modifiers: xterm.
    {"\x1b[1;2P", {ext(key::ShiftF1)}},
    {"\x1b[1;5P", {ext(key::CtrlF1)}},
    {"\x1b[1;3P", {ext(key::AltF1)}},
    {"\x1b[1;3Q", {ext(key::AltF1 + 1)}},
    {"\x1b[1;2R", {ext(key::ShiftF1 + 2)}},
    {"\x1b[1;5R", {ext(key::CtrlF1 + 2)}},
    {"\x1b[1;5S", {ext(key::CtrlF1 + 3)}},
    {"\x1b[15;2~", {ext(key::ShiftF1 + 4)}},
    {"\x1b[21;5~", {ext(key::CtrlF1 + 9)}},
    {"\x1b[18;3~", {ext(key::AltF1 + 6)}},
    {"\x1b[23;2~", {ext(key::ShiftF11)}},
    {"\x1b[24;2~", {ext(key::ShiftF12)}},
    {"\x1b[23;5~", {ext(key::CtrlF11)}},
    {"\x1b[24;5~", {ext(key::CtrlF12)}},
    {"\x1b[23;3~", {ext(key::AltF11)}},
    {"\x1b[24;3~", {ext(key::AltF12)}},
    // ... SS3 with a modifier (older xterm, some others).
    {"\x1bO2P", {ext(key::ShiftF1)}},
    {"\x1bO5Q", {ext(key::CtrlF1 + 1)}},
    {"\x1bO1;3S", {ext(key::AltF1 + 3)}},
    // ... rxvt and the Linux console.
    {"\x1b[25~", {ext(key::ShiftF1 + 2)}},
    {"\x1b[26~", {ext(key::ShiftF1 + 3)}},
    {"\x1b[28~", {ext(key::ShiftF1 + 4)}},
    {"\x1b[34~", {ext(key::ShiftF1 + 9)}},
    {"\x1b[23$", {ext(key::ShiftF11)}},
    {"\x1b[24$", {ext(key::ShiftF12)}},
    {"\x1b[11^", {ext(key::CtrlF1)}},
    {"\x1b[14^", {ext(key::CtrlF1 + 3)}},
    {"\x1b[24^", {ext(key::CtrlF12)}},
    {"\x1b[25^", {ext(key::CtrlF1 + 2)}},
    {"\x1b\x1b[11~", {ext(key::AltF1)}},
    {"\x1b\x1bOS", {ext(key::AltF1 + 3)}},

    // Cursor keys with Ctrl.
    {"\x1b[1;5D", {ext(key::CtrlLeft)}},
    {"\x1bO5D", {ext(key::CtrlLeft)}},
    {"\x1bOd", {ext(key::CtrlLeft)}},
    {"\x1b[1;5C", {ext(key::CtrlRight)}},
    {"\x1bOc", {ext(key::CtrlRight)}},
    {"\x1b[1;5A", {ext(key::CtrlUp)}},
    {"\x1bOa", {ext(key::CtrlUp)}},
    {"\x1b[1;5B", {ext(key::CtrlDown)}},
    {"\x1bOb", {ext(key::CtrlDown)}},
    {"\x1b[1;5H", {ext(key::CtrlHome)}},
    {"\x1b[1;5~", {ext(key::CtrlHome)}},
    {"\x1b[7^", {ext(key::CtrlHome)}},
    {"\x1b[1;5F", {ext(key::CtrlEnd)}},
    {"\x1b[4;5~", {ext(key::CtrlEnd)}},
    {"\x1b[8^", {ext(key::CtrlEnd)}},
    {"\x1b[6;5~", {ext(key::CtrlPgDn)}},
    {"\x1b[6^", {ext(key::CtrlPgDn)}},
    {"\x1b[5;5~", {ext(key::CtrlPgUp)}},
    {"\x1b[5^", {ext(key::CtrlPgUp)}},
    {"\x1b[2;5~", {ext(key::CtrlInsert)}},
    {"\x1b[2^", {ext(key::CtrlInsert)}},
    {"\x1b[3;5~", {ext(key::CtrlDelete)}},
    {"\x1b[3^", {ext(key::CtrlDelete)}},

    // Cursor keys with Alt (Meta counts as Alt).
    {"\x1b[1;3H", {ext(key::AltHome)}},
    {"\x1b[1;3A", {ext(key::AltUp)}},
    {"\x1b[1;9A", {ext(key::AltUp)}},
    {"\x1b\x1b[A", {ext(key::AltUp)}},
    {"\x1b[5;3~", {ext(key::AltPgUp)}},
    {"\x1b[1;3D", {ext(key::AltLeft)}},
    {"\x1b[1;3C", {ext(key::AltRight)}},
    {"\x1b[1;3F", {ext(key::AltEnd)}},
    {"\x1b[1;3B", {ext(key::AltDown)}},
    {"\x1b[6;3~", {ext(key::AltPgDn)}},
    {"\x1b[2;3~", {ext(key::AltInsert)}},
    {"\x1b[3;3~", {ext(key::AltDelete)}},

    // Shift with a cursor key is the plain key.
    {"\x1b[1;2A", {ext(key::Up)}},
    {"\x1b[a", {ext(key::Up)}},
    {"\x1b[d", {ext(key::Left)}},
    {"\x1b[1;2H", {ext(key::Home)}},
    {"\x1b[7$", {ext(key::Home)}},
    {"\x1b[3;2~", {ext(key::Delete)}},

    // Several modifiers: Alt over Ctrl over Shift.
    {"\x1b[1;7A", {ext(key::AltUp)}},
    {"\x1b[1;6D", {ext(key::CtrlLeft)}},
    {"\x1b[1;4C", {ext(key::AltRight)}},
    {"\x1b[1;8P", {ext(key::AltF1)}},
    {"\x1b[2@", {ext(key::CtrlInsert)}},

    // The keypad in application mode.
    {"\x1bOM", {ch(13)}},
    {"\x1bOp", {ch('0')}},
    {"\x1bOy", {ch('9')}},
    {"\x1bOj", {ch('*')}},
    {"\x1bOk", {ch('+')}},
    {"\x1bOm", {ch('-')}},
    {"\x1bOn", {ch('.')}},
    {"\x1bOo", {ch('/')}},
    {"\x1bOX", {ch('=')}},

    // Alt with a character: the PC code of Alt with its key. (\033 is ESC where
    // a hex escape would swallow the character after it.)
    {"\033a", {ext(30)}},
    {"\033A", {ext(30)}},
    {"\x1bq", {ext(16)}},
    {"\x1bp", {ext(25)}},
    {"\x1bP", {ext(25)}, true},  // Alt+P, or the start of DECRQSS's answer
    {"\x1bPx", {ext(25), ch('x')}},
    {"\x1bP1x", {ext(25), ch('1'), ch('x')}},
    {"\x1bl", {ext(38)}},
    {"\x1bz", {ext(44)}},
    {"\x1bm", {ext(50)}},
    {"\0331", {ext(120)}},
    {"\0339", {ext(128)}},
    {"\0330", {ext(129)}},
    {"\x1b-", {ext(130)}},
    {"\x1b=", {ext(131)}},
    {"\x1b!", {ext(120)}},
    {"\x1b;", {ext(39)}},
    {"\x1b/", {ext(53)}},
    {"\x1b ", {ch(' ')}},
    {"\x1b\x7f", {ext(14)}},
    {"\x1b\r", {ext(28)}},
    {"\x1b[", {ext(26)}, true},
    {"\x1bO", {ext(24)}, true},

    // UTF-8.
    {"\xc3\xa9", {ch(130)}},      // é
    {"\xc3\xbc", {ch(129)}},      // ü
    {"\xc2\xa0", {ch(255)}},      // no-break space
    {"\xe2\x96\xa0", {ch(254)}},  // ■
    {"\xc2\xb7", {ch(250)}},      // ·
    {"\xe2\x98\xba", {}},         // ☺, the glyph of Ctrl+A, is no key
    {"\xe2\x99\xa5", {}},         // nor is ♥, which would be Ctrl+C
    {"\xe2\x82\xac", {}},         // € has no code
    {"\xf0\x9f\x98\x80", {}},     // nor has an emoji
    {"\x80", {}},                 // a lone continuation byte
    {"\xff", {}},                 // never in UTF-8
    {"\xc0\xaf", {}},             // an overlong '/'
    {"\xe0\x81\x81", {}},         // an overlong 'A' in three bytes
    {"\xed\xa0\x80", {}},         // a surrogate
    {"\xe2\x96", {}, true},       // cut short
    {"\xc3(", {ch('(')}},         // the breaking byte is kept

    // Sequences that are no key press.
    {"\x1b[I", {}},             // focus in
    {"\x1b[O", {}},             // focus out
    {"\x1b[12;40R", {}},        // cursor position report
    {"\x1b[1;1R", {}},          // cursor position report
    {"\x1b[?3;7;1R", {}},       // extended cursor position report
    {"\x1b[?1;2c", {}},         // device attributes
    {"\x1bP1$r2 q\x1b\\", {}},  // the cursor's style
    {"\x1b[200~", {}},          // bracketed paste
    {"\x1b[201~", {}},

    // Well-formed sequences that name no key: one unknown key each.
    {"\x1b[99~", {ext(key::Unknown)}},
    {"\x1b[1;2;3;4x", {ext(key::Unknown)}},
    {"\x1b[97;5u", {ext(key::Unknown)}},
    {"\x1b[?1;2x", {ext(key::Unknown)}},
    {"\x1b[<0;10;5M", {ext(key::Unknown)}},
    {"\x1b[1 q", {ext(key::Unknown)}},
    {"\x1bOz", {ext(key::Unknown)}},
    {"\x1b[[Z", {ext(key::Unknown)}},
    {"\x1b[1;5", {ext(key::Unknown)}, true},
    {"\x1b[[", {ext(key::Unknown)}, true},
};

TEST(KeyDecoder, EveryEncodingGivesItsKey) {
    for (const Encoding& e : encodings) {
        SCOPED_TRACE(escaped(e.bytes));
        KeyDecoder decoder;
        Keys keys;
        decoder.feed(e.bytes, keys);
        if (e.needsPause) {
            EXPECT_TRUE(keys.empty());
            EXPECT_TRUE(decoder.pending());
            decoder.timeout(keys);
        }
        EXPECT_FALSE(decoder.pending());
        EXPECT_EQ(describe(keys), describe(e.keys));
    }
}

TEST(KeyDecoder, EveryEncodingSurvivesBeingSplit) {
    for (const Encoding& e : encodings) {
        SCOPED_TRACE(escaped(e.bytes));
        EXPECT_EQ(describe(decodeBytewise(e.bytes)), describe(e.keys));
        // Split once at every point.
        for (std::size_t at = 1; at < e.bytes.size(); ++at) {
            KeyDecoder decoder;
            Keys keys;
            decoder.feed(e.bytes.substr(0, at), keys);
            decoder.feed(e.bytes.substr(at), keys);
            decoder.timeout(keys);
            EXPECT_EQ(describe(keys), describe(e.keys)) << "split at " << at;
        }
    }
}

TEST(KeyDecoder, KeysInOneReadComeInOrder) {
    EXPECT_EQ(describe(decodeWithPause("a\x1b[Ab")), describe({ch('a'), ext(key::Up), ch('b')}));
    EXPECT_EQ(describe(decodeWithPause("\x1b[A\x1bOB\x1b[[A\x1b[6;5~")),
              describe({ext(key::Up), ext(key::Down), ext(key::F1), ext(key::CtrlPgDn)}));
    EXPECT_EQ(describe(decodeWithPause("\xc3\xa9\x1b[3~x")),
              describe({ch(130), ext(key::Delete), ch('x')}));
}

// The terminal's answers come among the keys typed, whole or split across
// reads: the keys keep their order and the answers are kept apart, in
// theirs, never keys.
using Answers = std::vector<TerminalAnswer>;

struct AnswerCase {
    std::string_view bytes;
    Keys keys;
    Answers answers;
};

const AnswerCase answerCases[] = {
    {"a\x1b[2;3Rb", {ch('a'), ch('b')}, {CursorPosition{2, 3}}},
    {"\x1b[12;40R", {}, {CursorPosition{12, 40}}},
    {"\x1b[1;1R", {}, {CursorPosition{1, 1}}},
    // DECXCPR, with xterm's page and without it, as kitty sends it.
    {"\x1b[?2;3;1R", {}, {CursorPosition{2, 3}}},
    {"\x1b[?1;2R", {}, {CursorPosition{1, 2}}},
    // Esc typed just before an answer stays the Esc key.
    {"\x1b\x1b[2;2R", {ch(0x1B)}, {CursorPosition{2, 2}}},
    // Row 1 from column 2 on is F3 with modifiers while no answer is awaited.
    {"\x1b[1;2R", {ext(key::ShiftF1 + 2)}, {}},
    {"\x1b[2R", {}, {}},
    // DECRQSS for the cursor's style: xterm's, kitty's, a terminal that does
    // not know the question, one that ends with BEL.
    {"\x1bP1$r2 q\x1b\\", {}, {CursorStyleAnswer{2}}},
    {"x\x1bP1$r1 q\x1b\\y", {ch('x'), ch('y')}, {CursorStyleAnswer{1}}},
    {"\x1bP0$r\x1b\\", {}, {CursorStyleAnswer{}}},
    {"\x1bP1$r6 q\a", {}, {CursorStyleAnswer{6}}},
    // Another setting's answer is none of ours, and no key either.
    {"\x1bP1$r0m\x1b\\", {}, {}},
    // DA1, xterm's and alacritty's.
    {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", {}, {DeviceAttributes{}}},
    {"\x1b[?6c", {}, {DeviceAttributes{}}},
    // Two answers, in their order, with a key between them.
    {"\x1b[?2;2R\x1b[2;2Rz\x1b[?62;c",
     {ch('z')},
     {CursorPosition{2, 2}, CursorPosition{2, 2}, DeviceAttributes{}}},
    {"\x1bP1$r2 q\x1b\\\x1b[?1;2c", {}, {CursorStyleAnswer{2}, DeviceAttributes{}}},
};

TEST(KeyDecoder, AnswersAmongKeysAreKeptApart) {
    for (const AnswerCase& c : answerCases) {
        SCOPED_TRACE(escaped(c.bytes));
        for (const bool bytewise : {false, true}) {
            KeyDecoder decoder;
            Keys keys;
            if (bytewise) {
                for (char byte : c.bytes) decoder.feed(std::string_view(&byte, 1), keys);
            } else {
                decoder.feed(c.bytes, keys);
            }
            decoder.timeout(keys);
            EXPECT_EQ(describe(keys), describe(c.keys));
            EXPECT_EQ(decoder.takeAnswers(), c.answers);
            EXPECT_EQ(decoder.takeAnswers(), Answers{});
        }
    }
}

// While answers are awaited, an answer split anywhere, with a pause longer
// than the Esc key's at the split, is still the answer and no key; a report
// for row 1 is an answer too.
TEST(KeyDecoder, AwaitedAnswerSplitAtAnyByteWithAPauseIsNoKey) {
    const AnswerCase cases[] = {
        {"\x1b[2;2R", {}, {CursorPosition{2, 2}}},
        {"\x1b[?2;3;1R", {}, {CursorPosition{2, 3}}},
        {"\x1b[1;2R", {}, {CursorPosition{1, 2}}},
        {"\x1b[?1;2R", {}, {CursorPosition{1, 2}}},
        {"\x1bP1$r2 q\x1b\\", {}, {CursorStyleAnswer{2}}},
        {"\x1b[?64;1;2c", {}, {DeviceAttributes{}}},
    };
    for (const AnswerCase& c : cases) {
        for (std::size_t at = 1; at < c.bytes.size(); ++at) {
            SCOPED_TRACE(escaped(c.bytes) + " split at " + std::to_string(at));
            KeyDecoder decoder;
            decoder.expectAnswers(true);
            Keys keys;
            decoder.feed(c.bytes.substr(0, at), keys);
            decoder.timeout(keys);
            EXPECT_TRUE(keys.empty());
            EXPECT_TRUE(decoder.pending());
            decoder.feed(c.bytes.substr(at), keys);
            decoder.timeout(keys);
            EXPECT_EQ(describe(keys), describe(c.keys));
            EXPECT_EQ(decoder.takeAnswers(), c.answers);
        }
    }
}

// DA1's answer ends the wait for answers: after it, a pause cuts what waits
// and row 1 is F3 with modifiers again. Keys around the answers keep their
// order.
TEST(KeyDecoder, DeviceAttributesEndTheWaitForAnswers) {
    KeyDecoder decoder;
    decoder.expectAnswers(true);
    Keys keys;
    decoder.feed("a\x1b[1;2R\x1b[?1;2cb\x1b[1;2R\x1b", keys);
    EXPECT_FALSE(decoder.answersExpected());
    decoder.timeout(keys);
    EXPECT_EQ(describe(keys), describe({ch('a'), ch('b'), ext(key::ShiftF1 + 2), ch(0x1B)}));
    EXPECT_EQ(decoder.takeAnswers(), (Answers{CursorPosition{1, 2}, DeviceAttributes{}}));
}

// What cannot be an answer is cut at the pause as ever, even while answers
// are awaited; what can, is not.
TEST(KeyDecoder, AwaitedAnswersHoldOnlyWhatMayBeOne) {
    const struct {
        std::string_view bytes;
        Keys keysAtPause;
    } cases[] = {
        {"\x1bO", {ext(24)}},                // Alt+O: no answer begins so
        {"\x1b[1;5", {}},                    // may be a report still
        {"\x1b[<0;1", {ext(key::Unknown)}},  // no answer has '<'
        {"\x1bP1$r2", {}},                   // the cursor's style, half come
        {"\x1b", {}},                        // the start of anything
        {"\xc3", {}},                        // half a character, dropped
        {"\x1b\x1b", {ch(0x1B)}},            // the first is the Esc key, the second may start one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(escaped(c.bytes));
        KeyDecoder decoder;
        decoder.expectAnswers(true);
        Keys keys;
        decoder.feed(c.bytes, keys);
        decoder.timeout(keys);
        EXPECT_EQ(describe(keys), describe(c.keysAtPause));
    }
}

TEST(KeyDecoder, LoneEscapeWaitsForThePause) {
    KeyDecoder decoder;
    Keys keys;
    decoder.feed("\x1b", keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(decoder.pending());
    decoder.timeout(keys);
    EXPECT_EQ(describe(keys), describe({ch(27)}));
    EXPECT_FALSE(decoder.pending());
    // After the pause, "[A" is typing, not the rest of a sequence.
    keys.clear();
    decoder.feed("[A", keys);
    EXPECT_EQ(describe(keys), describe({ch('['), ch('A')}));
}

TEST(KeyDecoder, TimeoutWithNothingWaitingGivesNothing) {
    KeyDecoder decoder;
    Keys keys;
    decoder.timeout(keys);
    decoder.feed("\x1b[A", keys);
    decoder.timeout(keys);
    EXPECT_EQ(describe(keys), describe({ext(key::Up)}));
}

TEST(KeyDecoder, EscapeBeforeWhatCannotBeAltIsTheEscKey) {
    EXPECT_EQ(describe(decodeWithPause("\x1b\x1b")), describe({ch(27), ch(27)}));
    EXPECT_EQ(describe(decodeWithPause("\x1b\x1b\x1b")), describe({ch(27), ch(27), ch(27)}));
    EXPECT_EQ(describe(decodeWithPause("\x1b\033a")), describe({ch(27), ext(30)}));
    EXPECT_EQ(describe(decodeWithPause("\x1b\x03")), describe({ch(27), ch(3)}));
    EXPECT_EQ(describe(decodeWithPause("\x1b\xc3\xa9")), describe({ch(27), ch(130)}));
    // A sequence that is no named key does not take Alt.
    EXPECT_EQ(describe(decodeWithPause("\x1b\x1bOp")), describe({ch(27), ch('0')}));
    EXPECT_EQ(describe(decodeWithPause("\x1b\x1b[")), describe({ch(27), ext(26)}));
}

TEST(KeyDecoder, CutShortSequenceGivesOneUnknownKeyAndKeepsTheNextKey) {
    EXPECT_EQ(describe(decodeWithPause("\x1b[12\x03")), describe({ext(key::Unknown), ch(3)}));
    EXPECT_EQ(describe(decodeWithPause("\x1b[1;\x1b[B")),
              describe({ext(key::Unknown), ext(key::Down)}));
    EXPECT_EQ(describe(decodeWithPause("\x1bO5\r")), describe({ext(key::Unknown), ch(13)}));
    EXPECT_EQ(describe(decodeWithPause("\x1b[2\xc3\xa9")), describe({ext(key::Unknown), ch(130)}));
    // With nothing after the introducer it is Alt with it.
    EXPECT_EQ(describe(decodeWithPause("\x1b[\x1b[A")), describe({ext(26), ext(key::Up)}));
    EXPECT_EQ(describe(decodeWithPause("\x1bO\x7f")), describe({ext(24), ch(8)}));
}

TEST(KeyDecoder, OverlongSequenceIsOneUnknownKeyAndStaysBounded) {
    const std::string overlong = "\x1b[" + std::string(100, '1') + "A";
    for (const Keys& keys : {decodeWithPause(overlong + "b"), decodeBytewise(overlong + "b")}) {
        EXPECT_EQ(describe(keys), describe({ext(key::Unknown), ch('b')}));
    }
    KeyDecoder decoder;
    Keys keys;
    decoder.feed("\x1b[", keys);
    for (int i = 0; i < 10000; ++i) decoder.feed(";", keys);
    decoder.feed("\x03", keys);
    EXPECT_EQ(describe(keys), describe({ext(key::Unknown), ch(3)}));
    // Its end may never come: the pause ends it.
    keys.clear();
    decoder.feed("\x1b[" + std::string(50, '2'), keys);
    EXPECT_TRUE(keys.empty());
    decoder.timeout(keys);
    EXPECT_EQ(describe(keys), describe({ext(key::Unknown)}));
    keys.clear();
    decoder.feed("7", keys);
    EXPECT_EQ(describe(keys), describe({ch('7')}));
}

TEST(KeyDecoder, EveryGlyphTypedInUtf8GivesItsCodeButControlGlyphsNone) {
    for (int code = 1; code <= 255; ++code) {
        std::string bytes;
        appendUtf8(bytes, unicodeOf(static_cast<std::uint8_t>(code)));
        SCOPED_TRACE(escaped(bytes));
        const bool control = code < 32 || code == 127;
        EXPECT_EQ(describe(decodeWithPause(bytes)),
                  describe(control ? std::vector<KeyPress>{} : std::vector<KeyPress>{ch(code)}));
    }
}

TEST(KeyDecoder, RandomBytesGiveOnlyValidKeys) {
    // Bytes that begin and fill sequences come often, so that the sequence
    // paths are walked, not only the single characters.
    constexpr std::string_view favoured =
        "\x1b\x1b\x1b[[[OOO;;0123456789~$^@ABCDPRS\xc3\xe2\x80\xa9";
    std::mt19937 random(437);
    std::uniform_int_distribution<int> byte(0, 255), coin(0, 3), chunkLength(1, 12);
    std::uniform_int_distribution<std::size_t> pick(0, favoured.size() - 1);
    KeyDecoder decoder;
    Keys keys;
    std::size_t fed = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string chunk;
        for (int i = chunkLength(random); i > 0; --i) {
            chunk += coin(random) == 0 ? static_cast<char>(byte(random)) : favoured[pick(random)];
        }
        fed += chunk.size();
        decoder.feed(chunk, keys);
        if (coin(random) == 0) decoder.timeout(keys);
    }
    decoder.timeout(keys);
    EXPECT_FALSE(decoder.pending());
    EXPECT_LE(keys.size(), fed);
    for (const KeyPress& k : keys) {
        // Break never comes from a terminal, and no key has the code 0.
        EXPECT_GE(k.code, 1) << describe({k});
        EXPECT_LE(k.code, 255) << describe({k});
    }
}

}  // namespace
}  // namespace clc
