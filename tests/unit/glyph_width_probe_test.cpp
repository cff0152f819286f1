#include "codec/glyph_width_probe.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/virtual_terminal.h"

namespace clc {
namespace {

std::optional<KeyDecoder::CursorPosition> reportIn(std::string_view bytes) {
    KeyDecoder decoder;
    std::vector<KeyPress> keys;
    decoder.feed(bytes, keys);
    EXPECT_TRUE(keys.empty());
    return decoder.takeCursorReport();
}

// libvterm draws every glyph one cell wide: its answer to the question says
// narrow. A terminal that draws the glyph wide answers one column further.
TEST(GlyphWidthProbe, AnswersSayHowWideTheGlyphWasDrawn) {
    testing::VirtualTerminal terminal(25, 80);
    terminal.feed(glyphWidthQuestion());
    const auto answer = reportIn(terminal.takeReplies());
    ASSERT_TRUE(answer);
    EXPECT_EQ(glyphWidthOfAnswer(*answer), AmbiguousWidth::Narrow);
    EXPECT_NE(terminal.cell(2, 1).text, " ") << "the glyph is drawn, to be drawn over";

    EXPECT_EQ(glyphWidthOfAnswer({2, 3}), AmbiguousWidth::Wide);
    // A report for another row answers some other question.
    EXPECT_EQ(glyphWidthOfAnswer({1, 3}), std::nullopt);
    EXPECT_EQ(glyphWidthOfAnswer({24, 2}), std::nullopt);
}

}  // namespace
}  // namespace clc
