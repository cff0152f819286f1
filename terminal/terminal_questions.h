// The program's conversation with the terminal: the questions it asks when
// it opens (how wide the glyphs of ambiguous width are drawn, the cursor's
// style), each followed by DA1, whose answer says that no other is coming;
// what is still awaited and until when; and the answers, taken from what
// the key intake's decoder kept apart from the keys. The first frame waits
// briefly for the glyphs' width; every way out waits, as briefly, for what
// is still due, so that no answer is left in the input for the shell.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "codec/encoded_glyphs.h"
#include "terminal/key_intake.h"

namespace clc {

class TerminalQuestions {
public:
    // How long the first frame waits, from the question on, for the width
    // of the glyphs: a terminal at hand answers within a few milliseconds,
    // and one that answers later still has the picture drawn again. One
    // that never answers costs this once.
    static constexpr std::chrono::milliseconds firstFrameWait{100};
    // How long answers are awaited at most, from the questions on: for a
    // way out, and for a start of an answer that the link split.
    static constexpr std::chrono::milliseconds answerWait{500};

    // What answers taught.
    struct Learned {
        std::optional<AmbiguousWidth> glyphWidth;
        // DECSCUSR's parameter of the style the terminal had.
        std::optional<int> cursorStyle;
        void add(const Learned& more);
    };

    // The intake stays the caller's.
    explicit TerminalQuestions(KeyIntake& keys) : keys_(keys) {}
    TerminalQuestions(const TerminalQuestions&) = delete;
    TerminalQuestions& operator=(const TerminalQuestions&) = delete;

    // Nothing asked yet: the device opens afresh.
    void forget();
    bool asked() const { return conversation_ != Conversation::Unasked; }
    // The bytes that ask, for the device to send at once; the answers are
    // awaited from now on. Nothing is asked twice between two forget()s.
    std::string ask(bool glyphWidth, bool cursorStyle);

    // Takes the answers among what the intake read; what comes after the
    // awaited time is no longer waited for.
    Learned collect();
    // Whether collect() has anything to do: answers are due or have come.
    // Inline, as every check point asks it.
    bool hasNews() const { return answersDue() || keys_.holdsAnswers(); }

    // Whether the first frame is still to wait for the glyphs' width.
    bool firstFrameWaits();
    // One turn of that wait: reads, and waits for more until the input is
    // readable, a signal comes (for the caller to answer) or the wait is over.
    Learned waitForFirstFrame();

    // How long a wait for keys may last before what is awaited is given up
    // (and a start of an answer held back is taken as keys); -1: no limit.
    int msUntilGivenUp() const;

    // For a way out: reads until DA1's answer has come, at most until the
    // awaited time is over, so that the shell finds none of it.
    Learned settle();

private:
    using Clock = std::chrono::steady_clock;
    enum class Conversation {
        Unasked,
        FirstFrameWaits,  // the glyphs' width awaited, the first frame waits for it
        Due,              // answers due, nothing waits for them
        Over,             // DA1 answered, or the awaited time is over
    };
    bool answersDue() const {
        return conversation_ == Conversation::FirstFrameWaits || conversation_ == Conversation::Due;
    }
    void stopAwaiting();

    KeyIntake& keys_;
    Conversation conversation_ = Conversation::Unasked;
    // Asked and not answered yet; a late answer still counts.
    bool widthOpen_ = false;
    bool styleOpen_ = false;
    Clock::time_point firstFrameDeadline_{};
    Clock::time_point answerDeadline_{};
};

}  // namespace clc
