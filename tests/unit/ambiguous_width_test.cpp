#include "codec/ambiguous_width.h"

#include <gtest/gtest.h>

namespace clc {
namespace {

// Values from Unicode's EastAsianWidth.txt.
TEST(AmbiguousWidth, TheCharactersCjkTerminalsDrawWide) {
    const struct {
        char32_t character;
        bool ambiguous;
    } cases[] = {
        // The display's own: the banner's square, the frame, the dots.
        {U'\u25A0', true},
        {U'\u2550', true},
        {U'\u2551', true},
        {U'\u2554', true},
        {U'\u00B7', true},
        {U'\u2500', true},
        {U'\u2588', true},
        // Letters with marks and Greek letters, some of them.
        {U'\u00E9', true},
        {U'\u03B1', true},
        {U'\u00E4', false},
        // The ends of the ranges and what lies just outside them.
        {U'\u00A0', false},
        {U'\u00A1', true},
        {U'\u26FF', true},
        {U'\u2700', false},
        {U'\u2591', false},
        {U'\u263A', false},
        {U'\u2665', true},
        // ASCII, and a character that is always wide, not ambiguous.
        {U'A', false},
        {U'\u3000', false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isAmbiguousWidth(c.character), c.ambiguous)
            << "U+" << std::hex << static_cast<unsigned>(c.character);
    }
}

}  // namespace
}  // namespace clc
