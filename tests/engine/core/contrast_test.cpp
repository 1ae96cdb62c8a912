// tests/engine/core/contrast_test.cpp
#include "engine/core/contrast.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Known values of the sRGB luminance and contrast formula.
TEST(Contrast, MatchesTheKnownRatiosAndPicksTheBetterTextColour) {
    // The ratio is (lighter + 0.05) / (darker + 0.05), so white on black gives 1.05 / 0.05 = 21
    // and equal colours give 1.
    EXPECT_NEAR(contrastRatio(Color::black(), Color::white()), 21.0f, 1e-3f);
    EXPECT_NEAR(contrastRatio(Color::white(), Color::white()), 1.0f, 1e-6f);
    // Pure red has a luminance of 0.2126: white on it gives 1.05 / 0.2626, about 4.0, and black
    // gives 0.2626 / 0.05, about 5.25.
    EXPECT_NEAR(contrastRatio(Color::red(), Color::white()), 4.0f, 0.01f);
    EXPECT_NEAR(contrastRatio(Color::red(), Color::black()), 5.25f, 0.01f);
    EXPECT_NEAR(relativeLuminance(Color::rgba8(119, 119, 119)), 0.1845f, 1e-3f);
    struct Case {
        Color background, text;
    };
    const Case cases[] = {{Color::red(), Color::black()},
                          {Color::green(), Color::black()},
                          {Color::white(), Color::black()},
                          {Color::blue(), Color::white()},
                          {Color(0.05f, 0.06f, 0.08f), Color::white()}};
    for (const Case& c : cases) {
        EXPECT_EQ(readableTextColor(c.background), c.text) << c.background.r << " " << c.background.g;
        // Red shows why the choice matters: black text passes 4.5 there, while white would not.
        EXPECT_GE(contrastRatio(readableTextColor(c.background), c.background), 4.5f);
    }
}

} // namespace
} // namespace engine
