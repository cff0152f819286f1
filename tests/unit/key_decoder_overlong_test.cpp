// Sequences longer than the decoder keeps: whatever the reads they arrive in,
// each is one unknown key, and the bytes after it are the keys they are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/key_decoder.h"
#include "tests/support/keys.h"

namespace clc {
namespace {

using Keys = std::vector<KeyPress>;

using testing::describe;

// The bytes in reads that end at the given offsets, then a pause.
Keys decodeInReads(const std::string& bytes, const std::vector<std::size_t>& cuts) {
    KeyDecoder decoder;
    Keys keys;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        decoder.feed(std::string_view(bytes).substr(from, cut - from), keys);
        from = cut;
    }
    decoder.feed(std::string_view(bytes).substr(from), keys);
    decoder.timeout(keys);
    return keys;
}

const KeyPress unknownKey = KeyPress::extended(key::Unknown);
const KeyPress escKey = KeyPress::character(27);

// The sequence length past which the decoder keeps no more.
constexpr std::size_t cap = KeyDecoder::maxSequence;

const struct OverlongCase {
    const char* name;
    std::string bytes;
    Keys keys;
} overlongCases[] = {
    // Esc before a sequence that names no key is the Esc key on its own.
    {"escape before an overlong sequence",
     "\x1b\x1b[" + std::string(cap - 2, '0') + "A",
     {escKey, unknownKey}},
    // The same with a private parameter string.
    {"escape before an overlong private sequence",
     "\x1b\x1b[" + std::string(cap, '?') + "8E",
     {escKey, unknownKey}},
    // '%' makes the parameters more than digits, so the '$' after it is no
    // rxvt final byte and "0A" still belongs to the sequence.
    {"rxvt final byte after a non-digit",
     "\x1b[" + std::string(cap - 2, '2') + "%$0A",
     {unknownKey}},
    {"rxvt final byte after digits only",
     "\x1b[" + std::string(cap + 8, '2') + "$x",
     {unknownKey, KeyPress::character('x')}},
    {"cut short by a control byte",
     "\x1b[" + std::string(cap + 3, ';') + "\r",
     {unknownKey, KeyPress::character('\r')}},
    {"ended by the pause", "\x1bO" + std::string(cap - 1, '1'), {unknownKey}},
    {"one over the cap",
     "\x1b[" + std::string(cap - 2, '1') + "~q",
     {unknownKey, KeyPress::character('q')}},
    {"just within the cap",
     "\x1b[" + std::string(cap - 5, '0') + "11~",
     {KeyPress::extended(key::F1)}},
    // A status string from the terminal longer than the cap is dropped up
    // to its terminator, even where a read ends between ESC and '\\'.
    {"overlong status string",
     "\x1bP1$r2" + std::string(cap, 'F') + " p\x1b\\x",
     {KeyPress::character('x')}},
    {"overlong status string ended by BEL",
     "\x1bP0$r" + std::string(cap, '@') + "\ax",
     {KeyPress::character('x')}},
    // An Esc that is no terminator begins the next key.
    {"overlong status string cut short by a key",
     "\x1bP1$r" + std::string(cap, '1') + "\x1b[A",
     {KeyPress::extended(key::Up)}},
};

TEST(KeyDecoderOverlong, SameKeysWhateverTheReads) {
    for (const OverlongCase& c : overlongCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(decodeInReads(c.bytes, {})), describe(c.keys));
        for (std::size_t at = 1; at < c.bytes.size(); ++at) {
            EXPECT_EQ(describe(decodeInReads(c.bytes, {at})), describe(c.keys))
                << "split at " << at;
            for (std::size_t second = at + 1; second < c.bytes.size(); ++second) {
                EXPECT_EQ(describe(decodeInReads(c.bytes, {at, second})), describe(c.keys))
                    << "split at " << at << " and " << second;
            }
        }
    }
}

// While answers are awaited, a pause cuts nothing with an answer's bytes,
// however long: what comes after the pause is still its own, never keys (the
// spaces, letters and digits of a string would page and jump the listing).
TEST(KeyDecoderOverlong, AwaitedAnswerBytesOutlastAPauseAnywhere) {
    const struct {
        const char* name;
        std::string bytes;
        Keys keys;
    } cases[] = {
        {"status string", "\x1bP1$r2" + std::string(cap + 8, 'F') + " p\x1b\\", {}},
        {"status string ended by BEL", "\x1bP0$r" + std::string(cap, ' ') + "\a", {}},
        {"device attributes", "\x1b[?" + std::string(cap, '6') + ";1;22c", {unknownKey}},
        {"position report", "\x1b[" + std::string(cap, '1') + ";2R", {unknownKey}},
    };
    for (const auto& c : cases) {
        Keys expected = c.keys;
        expected.push_back(KeyPress::character('x'));
        for (std::size_t at = 1; at < c.bytes.size(); ++at) {
            SCOPED_TRACE(std::string(c.name) + ", pause after " + std::to_string(at));
            KeyDecoder decoder;
            decoder.expectAnswers(true);
            Keys keys;
            decoder.feed(std::string_view(c.bytes).substr(0, at), keys);
            decoder.timeout(keys);
            EXPECT_TRUE(decoder.pending());
            decoder.feed(c.bytes.substr(at) + "x", keys);
            decoder.timeout(keys);
            EXPECT_EQ(describe(keys), describe(expected));
            EXPECT_FALSE(decoder.pending());
        }
    }
}

TEST(KeyDecoderOverlong, WaitsForItsEndAndStaysPendingUntilThen) {
    KeyDecoder decoder;
    Keys keys;
    decoder.feed("\x1b[" + std::string(cap + 28, '5'), keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(decoder.pending());
    decoder.feed("~", keys);
    EXPECT_FALSE(decoder.pending());
    EXPECT_EQ(describe(keys), describe({unknownKey}));
}

}  // namespace
}  // namespace clc
