// tests/engine/render/font_test.cpp
#include "tests/support/harness.h"
#include "engine/render/draw2d.h"
#include "engine/render/font.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// Checks text from bytes to quads without reading back any pixels: decoding UTF-8, measuring and
// laying out lines, loading font files, and queuing the result in Draw2D with a clip on each quad.
// The tests share the default font, and a null result is reported here but must still be stopped
// by the caller's ASSERT_TRUE before it is used.
FontPtr font() {
    FontPtr f = Font::loadDefault();
    EXPECT_TRUE(f) << "the game's font should be installed (fonts-dejavu-core)";
    return f;
}
} // namespace

TEST(Font, MeasuresAndLaysOutLinesOfText) {
    FontPtr f = font();
    ASSERT_TRUE(f);
    EXPECT_GT(f->measure("WWWW", 20), f->measure("iiii", 20));
    // Widths simply add up, with no kerning between a pair, and scale linearly with the size.
    EXPECT_NEAR(f->measure("ab", 20), f->measure("a", 20) + f->measure("b", 20), 0.01f);
    EXPECT_NEAR(f->measure("abc", 40), 2 * f->measure("abc", 20), 0.01f);
    // The widest line decides the width of a text with several lines.
    EXPECT_NEAR(f->measure("long line\nab", 20), f->measure("long line", 20), 0.01f);

    std::vector<GlyphQuad> quads;
    f->layout("A B\nC", 32, Vec2(100, 200), quads);
    ASSERT_EQ(quads.size(), 3u); // the blank and the line break draw nothing
    EXPECT_NEAR(quads[0].rect.x, 100, 3);
    EXPECT_LT(quads[0].rect.y, 200.5f);                     // capitals sit on the baseline...
    EXPECT_GT(quads[0].rect.y + quads[0].rect.height, 215); // ...and rise above it
    EXPECT_GT(quads[1].rect.x, quads[0].rect.x + quads[0].rect.width);
    EXPECT_LT(quads[2].rect.y, quads[0].rect.y - 20); // next line below
    EXPECT_NEAR(quads[2].rect.x, 100, 3);
}

TEST(Font, DecodesUtf8AndSurvivesMalformedBytes) {
    struct Case {
        std::string text;
        std::vector<std::uint32_t> codepoints;
    };
    const Case cases[] = {
        {"aä€", {'a', 0xE4, 0x20AC}},
        {"\xC3", {0xFFFD}},       // cut short
        {"\xC3(", {0xFFFD, '('}}, // bad continuation
        {"\xFFz", {0xFFFD, 'z'}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> got;
        // The loop has no increment because nextCodepoint moves i forward itself. It has to
        // consume at least one byte even of bad input, or this would never end.
        for (std::size_t i = 0; i < c.text.size();)
            got.push_back(nextCodepoint(c.text, i));
        EXPECT_EQ(got, c.codepoints) << c.text;
    }
    FontPtr f = font();
    ASSERT_TRUE(f);
    std::vector<GlyphQuad> quads;
    f->layout("Grüße", 24, Vec2(0), quads);
    // Two of the letters take two bytes each, so seven bytes must give five quads.
    EXPECT_EQ(quads.size(), 5u);
}

TEST(Font, MissingOrBrokenFilesAreReportedNotFatal) {
    ScopedLogCapture log;
    EXPECT_EQ(Font::load("/nonexistent/font.ttf"), nullptr);
    EXPECT_TRUE(log->contains(LogLevel::Error, "font not found: /nonexistent/font.ttf"));
    const std::string junk = testing::TempDir() + "junk.ttf";
    {
        std::FILE* fp = std::fopen(junk.c_str(), "wb");
        std::fputs("not a font at all", fp);
        std::fclose(fp);
    }
    EXPECT_EQ(Font::load(junk), nullptr);
    EXPECT_TRUE(log->contains(LogLevel::Error, "not a TrueType font"));
}

TEST(Draw2D, QuadsKeepOrderAndNestedClipsIntersect) {
    Harness h;
    FontPtr f = font();
    ASSERT_TRUE(f);
    Draw2D::drawQuad({0, 0, 50, 50}, Color::red());
    Draw2D::pushClip({10, 10, 100, 100});
    Draw2D::pushClip({50, 50, 200, 20});
    Draw2D::drawText(*f, "Hi", Vec2(60, 55), 16, Color::white());
    Draw2D::popClip();
    Draw2D::drawQuad({0, 0, 5, 5}, Color::blue());
    Draw2D::popClip();
    const auto& q = Draw2D::quads();
    ASSERT_EQ(q.size(), 4u);
    // A negative width marks a quad that was drawn with no clip pushed.
    EXPECT_LT(q[0].clip.width, 0);
    // The clips overlap in x from 50 to 110 and in y from 50 to 70, which leaves 60 by 20.
    EXPECT_EQ(q[1].clip, (Rect{50, 50, 60, 20}));
    EXPECT_EQ(q[1].texture, f->atlas());
    // Popping the inner clip brings the outer one back unchanged.
    EXPECT_EQ(q[3].clip, (Rect{10, 10, 100, 100}));
    EXPECT_EQ(q[3].color, Color::blue());
}
