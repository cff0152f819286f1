/*
 * Runs the exchange as a small state machine over the key intake. ask() builds the questions,
 * starts both deadlines and turns on the intake's watch for answers; collect() then matches what
 * the intake set aside against the questions still open. The first frame's wait and the way out
 * both go through collect(), so the state moves on the same way in each. forget() must come before
 * a second ask() can send anything.
 */
#include "terminal/terminal_questions.h"

#include <type_traits>
#include <variant>

#include "codec/escape_sequences.h"
#include "codec/glyph_width_probe.h"
#include "terminal/milliseconds_until.h"

namespace clc {

void TerminalQuestions::Learned::add(const Learned& more) {
    // Only fields that are set overwrite, so a width learned in one turn survives a later turn
    // that brings just the style.
    if (more.glyphWidth) glyphWidth = more.glyphWidth;
    if (more.cursorStyle) cursorStyle = more.cursorStyle;
}

void TerminalQuestions::forget() {
    // The deadlines may keep old values: they are read only while answers are due, and ask() sets
    // them first.
    conversation_ = Conversation::Unasked;
    widthOpen_ = false;
    styleOpen_ = false;
    keys_.expectAnswers(false);
}

std::string TerminalQuestions::ask(bool glyphWidth, bool cursorStyle) {
    std::string bytes;
    if (asked() || (!glyphWidth && !cursorStyle)) return bytes;
    if (glyphWidth) bytes += glyphWidthQuestion();
    if (cursorStyle) bytes += escape::cursorStyleRequest;
    // Last: its answer comes after the others.
    bytes += escape::deviceAttributesRequest;
    widthOpen_ = glyphWidth;
    styleOpen_ = cursorStyle;
    const auto now = Clock::now();
    firstFrameDeadline_ = now + firstFrameWait;
    answerDeadline_ = now + answerWait;
    // Without the width question nothing holds the frame back. With it, silence releases the frame
    // after 100 ms, while answers stay due until 500 ms.
    conversation_ = glyphWidth ? Conversation::FirstFrameWaits : Conversation::Due;
    keys_.expectAnswers(true);
    return bytes;
}

void TerminalQuestions::stopAwaiting() {
    conversation_ = Conversation::Over;
    keys_.expectAnswers(false);
}

TerminalQuestions::Learned TerminalQuestions::collect() {
    Learned learned;
    if (!hasNews()) return learned;
    for (const TerminalAnswer& answer : keys_.takeAnswers()) {
        std::visit(
            [&](const auto& said) {
                using Said = std::decay_t<decltype(said)>;
                if constexpr (std::is_same_v<Said, CursorPosition>) {
                    const auto width = widthOpen_ ? glyphWidthOfAnswer(said) : std::nullopt;
                    // This leaves only the visitor: the question stays open and the remaining
                    // answers are still taken.
                    if (!width) return;
                    learned.glyphWidth = width;
                    widthOpen_ = false;
                    if (conversation_ == Conversation::FirstFrameWaits) {
                        conversation_ = Conversation::Due;
                    }
                } else if constexpr (std::is_same_v<Said, CursorStyleAnswer>) {
                    if (!styleOpen_) return;
                    learned.cursorStyle = said.style;
                    styleOpen_ = false;
                } else {
                    // Answered last: whatever was not answered before never
                    // will be. The decoder stopped awaiting answers with it.
                    if (answersDue()) conversation_ = Conversation::Over;
                }
            },
            answer);
    }
    if (!answersDue()) return learned;
    const auto now = Clock::now();
    if (conversation_ == Conversation::FirstFrameWaits && now >= firstFrameDeadline_) {
        conversation_ = Conversation::Due;
    }
    // The open flags are kept, so an answer arriving at 700 ms is still matched.
    if (now >= answerDeadline_) stopAwaiting();
    return learned;
}

bool TerminalQuestions::firstFrameWaits() {
    if (conversation_ == Conversation::FirstFrameWaits &&
        (keys_.ended() || Clock::now() >= firstFrameDeadline_)) {
        conversation_ = Conversation::Due;
    }
    return conversation_ == Conversation::FirstFrameWaits;
}

TerminalQuestions::Learned TerminalQuestions::waitForFirstFrame() {
    keys_.gather();
    Learned learned = collect();
    // Bytes that end this wait are collected by the next turn, so the caller repeats while
    // firstFrameWaits() holds.
    if (firstFrameWaits()) keys_.wait(millisecondsUntil(firstFrameDeadline_));
    return learned;
}

int TerminalQuestions::msUntilGivenUp() const {
    return answersDue() ? millisecondsUntil(answerDeadline_) : -1;
}

TerminalQuestions::Learned TerminalQuestions::settle() {
    Learned learned;
    while (answersDue() && !keys_.ended()) {
        keys_.gather();
        learned.add(collect());
        // Checked again before blocking, since collect() may just have taken the last answer.
        if (!answersDue()) break;
        keys_.waitForBytes(millisecondsUntil(answerDeadline_));
    }
    return learned;
}

}  // namespace clc
