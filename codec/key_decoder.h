// Turns the bytes a terminal sends for its keys into key presses: characters
// (in the terminal's encoding, mapped to code page 437), and the escape sequences of function and
// cursor keys in the encodings of xterm and its kin, VT220, rxvt and the
// Linux console. Given bytes and told when a pause has passed; it never reads
// a clock or a file, so a lone Esc is testable without sleeping. The
// terminal's answers to the program's questions come among the same bytes;
// they are kept apart (takeAnswers), never keys.
//
// One limit the encodings set: in rxvt's (and the Linux console's) Shift+F1
// and Shift+F2 send ESC [ 23 ~ and ESC [ 24 ~, the same bytes as F11 and F12,
// so they cannot be told apart there and are decoded as F11 and F12.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codec/glyph_encoding.h"
#include "codec/terminal_answer.h"
#include "console/key_press.h"

namespace clc {

class KeyDecoder {
public:
    // How long an incomplete sequence may wait for its next byte before it
    // is taken as it stands (a lone Esc is then the Esc key).
    static constexpr std::chrono::milliseconds escapeTimeout{40};

    // The encoding of the characters typed (UTF-8 unless set).
    void setEncoding(GlyphEncoding encoding) { encoding_ = encoding; }

    // Decodes bytes; every complete key press is appended to `out`.
    void feed(std::string_view bytes, std::vector<KeyPress>& out);
    // Longer than any key sequence or answer a terminal sends (xterm's DA1
    // answer takes 40 bytes); what outgrows it is noise.
    static constexpr std::size_t maxSequence = 64;
    // The most bytes kept between reads: a sequence up to the cap, and an
    // Esc before it that may make it Alt with the key.
    static constexpr std::size_t maxHeld = maxSequence + 1;

    // The bytes kept for an incomplete key press, never more than maxHeld.
    std::size_t held() const { return partial_.size(); }
    // True while the bytes of an incomplete sequence wait for more.
    bool pending() const { return !partial_.empty() || tail_.has_value(); }
    // No byte came within escapeTimeout: what waits is taken as it stands.
    void timeout(std::vector<KeyPress>& out);

    // While answers are awaited, what may be the start of one is never cut
    // short at a pause, however long the link keeps the rest, and a cursor
    // position report for row 1 is an answer, not F3 with modifiers. DA1's
    // answer ends the wait: DA1 is asked last, so no other answer follows it.
    void expectAnswers(bool expected) { answersAwaited_ = expected; }
    bool answersExpected() const { return answersAwaited_; }

    // The answers among the bytes decoded since the last call, in their
    // order. The keys typed around them are decoded in their order all the
    // same. DECXCPR, DECRQSS's and DA1's answers are answers at any time; a
    // plain cursor position report for row 1 only while answers are awaited.
    std::vector<TerminalAnswer> takeAnswers() { return std::exchange(answers_, {}); }
    bool holdsAnswers() const { return !answers_.empty(); }
    // The most answers kept between two takes; more are noise.
    static constexpr std::size_t maxAnswers = 16;

    // What is known of a sequence that outgrew the cap on what is kept, while
    // its end has not come: it is one unknown key whatever else it holds, and
    // its end is found from this alone, never from dropped bytes.
    enum class OverlongTail {
        // CSI with only digits so far: rxvt's '$' ends it.
        Digits,
        // CSI with only digits, ';' and '?' so far: the bytes of an answer.
        AnswerBytes,
        // Any other CSI or SS3 sequence.
        Other,
        // A control string (DCS), which only its terminator ends; it gives
        // no key.
        ControlString,
    };

private:
    // Decodes what `partial_` holds; at a pause nothing is left waiting.
    void decode(bool atPause, std::vector<KeyPress>& out);
    // Takes the bytes of the overlong sequence's tail up to its end; false
    // where what is left must wait for the next read.
    bool swallow(std::string_view& rest, std::vector<KeyPress>& out);
    void endTail(std::vector<KeyPress>& out);

    // The bytes of one incomplete key press.
    std::string partial_;
    std::optional<OverlongTail> tail_;
    GlyphEncoding encoding_ = GlyphEncoding::Utf8;
    bool answersAwaited_ = false;
    std::vector<TerminalAnswer> answers_;
};

}  // namespace clc
