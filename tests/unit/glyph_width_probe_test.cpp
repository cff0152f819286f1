#include "codec/glyph_width_probe.h"

#include <gtest/gtest.h>

#include <vector>

#include "codec/key_decoder.h"
#include "tests/support/virtual_terminal.h"

namespace clc {
namespace {

std::vector<TerminalAnswer> answersIn(std::string_view bytes) {
    KeyDecoder decoder;
    std::vector<KeyPress> keys;
    decoder.feed(bytes, keys);
    EXPECT_TRUE(keys.empty());
    return decoder.takeAnswers();
}

// libvterm draws every glyph one cell wide: its answers to the question, in
// both forms, say narrow. The glyph is erased once asked, so that nothing of
// the question is left where no frame draws over it.
TEST(GlyphWidthProbe, AnswersSayHowWideTheGlyphWasDrawn) {
    testing::VirtualTerminal terminal(25, 80);
    terminal.feed(glyphWidthQuestion());
    const auto answers = answersIn(terminal.takeReplies());
    ASSERT_EQ(answers.size(), 2U) << "DECXCPR's answer and CPR's";
    for (const TerminalAnswer& answer : answers) {
        ASSERT_TRUE(std::holds_alternative<CursorPosition>(answer));
        EXPECT_EQ(glyphWidthOfAnswer(std::get<CursorPosition>(answer)), AmbiguousWidth::Narrow);
    }
    EXPECT_EQ(terminal.rowText(2), "") << "the glyph is erased";

    EXPECT_EQ(glyphWidthOfAnswer({2, 3}), AmbiguousWidth::Wide);
    // A report for another row answers some other question.
    EXPECT_EQ(glyphWidthOfAnswer({1, 3}), std::nullopt);
    EXPECT_EQ(glyphWidthOfAnswer({24, 2}), std::nullopt);
}

}  // namespace
}  // namespace clc
