// tests/engine/render/ui_render_test.cpp — widgets drawn over the frame: fills, masks, texts.
#include "tests/support/gl_fixture.h"
#include "tests/support/ui_widgets.h"

#include "engine/render/bitmap.h"
#include "engine/scene/scene.h"

using namespace engine;
using namespace render_test;

namespace {

bool isRed(const Color& c) {
    return c.r > 0.8f && c.g < 0.2f && c.b < 0.2f;
}
bool isGreen(const Color& c) {
    return c.g > 0.8f && c.r < 0.2f && c.b < 0.2f;
}
bool isWhite(const Color& c) {
    return c.r > 0.7f && c.g > 0.7f && c.b > 0.7f;
}
// Rectangles from the lower left (as the widgets are placed), read from the top-left image.
float share(const Bitmap& img, Rect r, bool (*test)(const Color&)) {
    return shareOf(img, static_cast<int>(r.x), img.height - static_cast<int>(r.y + r.height),
                   static_cast<int>(r.width), static_cast<int>(r.height), test);
}

class UiRenderTest : public GlTest {
protected:
    void build(const std::function<void(SceneObject&)>& widgets) {
        h->loadScene("Ui", [&](Scene& s) { widgets(addCanvas(s)); });
        h->step();
    }
};

} // namespace

TEST_F(UiRenderTest, AFilledPictureCoversOnlyItsFilledPart) {
    const Rect horizontal{100, 100, 200, 100}, vertical{400, 100, 100, 200}, radial{600, 100, 200, 200};
    build([&](SceneObject& c) {
        addPicture(c, horizontal, Color(1, 0, 0, 1), 0.5f, 0);
        addPicture(c, vertical, Color(1, 0, 0, 1), 0.25f, 1);
        addPicture(c, radial, Color(1, 0, 0, 1), 0.25f, 4);
        addPicture(c, {900, 100, 100, 100}, Color(1, 0, 0, 1)); // not filled: all of it
    });
    const Bitmap img = frame();
    ASSERT_EQ(img.width, 1280);
    EXPECT_GT(share(img, {100, 100, 96, 100}, isRed), 0.98f);
    EXPECT_LT(share(img, {204, 100, 96, 100}, isRed), 0.02f);
    EXPECT_GT(share(img, {400, 100, 100, 46}, isRed), 0.98f);
    EXPECT_LT(share(img, {400, 154, 100, 146}, isRed), 0.02f);
    // A quarter sweep from the bottom, clockwise, seen from the centre: the lower left quarter.
    const float quarters[4] = {share(img, {600, 100, 95, 95}, isRed), share(img, {705, 100, 95, 95}, isRed),
                               share(img, {600, 205, 95, 95}, isRed), share(img, {705, 205, 95, 95}, isRed)};
    int full = 0, empty = 0;
    for (float q : quarters) {
        full += q > 0.9f;
        empty += q < 0.1f;
    }
    EXPECT_EQ(full, 1) << quarters[0] << " " << quarters[1] << " " << quarters[2] << " " << quarters[3];
    EXPECT_EQ(empty, 3);
    EXPECT_GT(share(img, {900, 100, 100, 100}, isRed), 0.98f);
    EXPECT_LT(share(img, {0, 320, 1280, 400}, isRed), 0.001f) << "red above every picture";
}

TEST_F(UiRenderTest, AScrollViewDrawsNothingOutsideItsViewport) {
    const Rect viewport{500, 300, 200, 120};
    build([&](SceneObject& c) { addScrollView(c, viewport, Color(0, 1, 0, 1)); });
    const Bitmap img = frame();
    EXPECT_GT(share(img, viewport, isGreen), 0.98f);
    // The content is three times as large, reaching 200 and 120 pixels past every edge.
    EXPECT_LT(share(img, {300, 180, 200, 360}, isGreen), 0.005f);
    EXPECT_LT(share(img, {702, 180, 200, 360}, isGreen), 0.005f);
    EXPECT_LT(share(img, {500, 180, 200, 118}, isGreen), 0.005f);
    EXPECT_LT(share(img, {500, 422, 200, 118}, isGreen), 0.005f);
}

TEST_F(UiRenderTest, ATextIsDrawnWhereItIsPlacedInItsAlignment) {
    const Rect left{100, 500, 400, 100}, right{700, 200, 400, 100};
    build([&](SceneObject& c) {
        addText(c, left, "01:23.45", Color::white(), 48, 0); // upper left
        addText(c, right, "88", Color::white(), 48, 8);      // lower right
    });
    const Bitmap img = frame();
    // Glyphs cover part of their boxes: ink in the aligned corner, none in the opposite one.
    EXPECT_GT(share(img, {100, 550, 200, 50}, isWhite), 0.1f);
    EXPECT_LT(share(img, {320, 500, 180, 100}, isWhite), 0.001f) << "the time text is wider than expected";
    EXPECT_LT(share(img, {100, 500, 400, 40}, isWhite), 0.001f) << "ink below a one-line upper text";
    EXPECT_GT(share(img, {1000, 200, 100, 50}, isWhite), 0.1f);
    EXPECT_LT(share(img, {700, 200, 250, 100}, isWhite), 0.001f);
    // Nothing outside the two boxes.
    EXPECT_LT(share(img, {0, 0, 1280, 190}, isWhite), 0.0001f);
    EXPECT_LT(share(img, {0, 610, 1280, 110}, isWhite), 0.0001f);
}
