// tests/engine/ui/image_test.cpp — the shapes of filled images.
#include "engine/ui/image.h"
#include "ui_scene.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(ImageFill, CoversTheFilledPartOnly) {
    Harness h;
    Image* image = nullptr;
    h.loadScene("S", [&](Scene& s) {
        image = &test::makeImage(test::makeCanvas(s), "Bar", {0, 0}, {100, 100});
    });
    const struct {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        Vec2 uv;
        bool covered;
    } cases[] = {
        {FillMethod::Horizontal, 0, true, 0.3f, {0.2f, 0.5f}, true},
        {FillMethod::Horizontal, 0, true, 0.3f, {0.4f, 0.5f}, false},
        {FillMethod::Horizontal, 1, true, 0.3f, {0.8f, 0.5f}, true}, // grows from the right
        {FillMethod::Horizontal, 1, true, 0.3f, {0.2f, 0.5f}, false},
        {FillMethod::Vertical, 0, true, 0.5f, {0.5f, 0.4f}, true},
        {FillMethod::Vertical, 1, true, 0.5f, {0.5f, 0.4f}, false}, // grows from the top
        // Radial360 from the bottom, clockwise: a quarter reaches the left, not the top.
        {FillMethod::Radial360, 0, true, 0.25f, {0.1f, 0.45f}, true},
        {FillMethod::Radial360, 0, true, 0.25f, {0.5f, 0.9f}, false},
        {FillMethod::Radial360, 0, false, 0.25f, {0.9f, 0.45f}, true}, // anticlockwise: the right
        {FillMethod::Radial360, 0, false, 0.25f, {0.1f, 0.45f}, false},
        {FillMethod::Radial360, 2, true, 0.5f, {0.9f, 0.5f}, true}, // from the top through the right
        {FillMethod::Radial360, 2, true, 0.5f, {0.1f, 0.5f}, false},
        // Radial180 around the bottom edge's middle, clockwise from the left edge.
        {FillMethod::Radial180, 0, true, 0.5f, {0.1f, 0.3f}, true},
        {FillMethod::Radial180, 0, true, 0.5f, {0.9f, 0.3f}, false},
        // Radial90 around the lower left corner, clockwise from the upward edge.
        {FillMethod::Radial90, 0, true, 0.5f, {0.2f, 0.9f}, true},
        {FillMethod::Radial90, 0, true, 0.5f, {0.9f, 0.2f}, false},
    };
    for (const auto& c : cases) {
        image->type = ImageType::Filled;
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->setFillAmount(c.amount);
        EXPECT_EQ(image->fillCovers(c.uv), c.covered)
            << static_cast<int>(c.method) << " origin " << c.origin << " at " << c.uv.x << "," << c.uv.y;
    }
    image->setFillAmount(1.7f);
    EXPECT_EQ(image->fillAmount(), 1.0f);
    image->setFillAmount(0);
    EXPECT_FALSE(image->fillCovers({0.5f, 0.5f}));
    image->type = ImageType::Simple; // the fill only counts for filled images
    EXPECT_TRUE(image->fillCovers({0.5f, 0.5f}));
    EXPECT_EQ(image->fillBounds(), (Rect{0, 0, 1, 1}));
}

} // namespace
} // namespace engine
