// tests/engine/render/sdf_painter_test.cpp
#include "engine/render/procedural/sdf_painter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

float coveredPixels(const Bitmap& img) {
    float sum = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            sum += img.pixel(x, y).a;
    return sum;
}

// Shapes cover their true area (the soft edge adds as much as it takes), in painter units
// where 1 is half the shorter side, y up, whatever the picture's aspect.
TEST(SdfPainter, ShapesCoverTheirAreaWhereTheySit) {
    SdfPainter circle(64, 64);
    circle.fill([](Vec2 p) { return sdf::circle(p, {0, 0}, 0.5f); }, Color::white());
    EXPECT_NEAR(coveredPixels(circle.image()), 3.14159f * 16 * 16, 3.14159f * 16 * 16 * 0.01f);

    SdfPainter wide(200, 50);
    EXPECT_NEAR(wide.extent().x, 4, 1e-6f);
    EXPECT_NEAR(wide.extent().y, 1, 1e-6f);
    // A box in the upper right quarter: 1 unit is 25 pixels.
    wide.fill([](Vec2 p) { return sdf::box(p, {2, 0.5f}, {1, 0.5f}); }, Color::red());
    EXPECT_NEAR(coveredPixels(wide.image()), 50 * 25, 2);
    EXPECT_EQ(wide.image().pixel(150, 12), Color::red());
    EXPECT_EQ(wide.image().pixel(150, 37).a, 0);
    EXPECT_EQ(wide.image().pixel(50, 12).a, 0);

    // A layer over another keeps its own colour, also at its soft edge.
    SdfPainter layered(32, 32);
    layered.fill([](Vec2 p) { return sdf::box(p, {0, 0}, {1, 1}); }, Color(0, 0, 1, 0.5f));
    layered.fill([](Vec2 p) { return sdf::circle(p, {0, 0}, 0.5f); }, Color::white());
    EXPECT_EQ(layered.image().pixel(16, 16), Color::white());
    EXPECT_NEAR(layered.image().pixel(0, 0).a, 0.5f, 0.01f);
}

TEST(SdfPainter, DistancesOfTheShapesAreSignedAndExact) {
    EXPECT_NEAR(sdf::segment({0, 1}, {-1, 0}, {1, 0}, 0.25f), 0.75f, 1e-6f);
    EXPECT_NEAR(sdf::segment({2, 0}, {-1, 0}, {1, 0}, 0.25f), 0.75f, 1e-6f);
    EXPECT_LT(sdf::triangle({0, 0.2f}, {-1, 0}, {1, 0}, {0, 1}), 0);
    EXPECT_NEAR(sdf::triangle({0, -0.5f}, {-1, 0}, {1, 0}, {0, 1}), 0.5f, 1e-6f);
    // Clockwise corners give the same shape.
    EXPECT_LT(sdf::triangle({0, 0.2f}, {0, 1}, {1, 0}, {-1, 0}), 0);
    EXPECT_NEAR(sdf::box({3, 0}, {0, 0}, {1, 1}, 0.5f), 2, 1e-6f);
    // The arc is open between its ends: from 0 to a half turn, the lower half is missing.
    EXPECT_LT(sdf::arc({0, 1}, {0, 0}, 1, 0.1f, 0, 3.1415927f), 0);
    EXPECT_GT(sdf::arc({0, -1}, {0, 0}, 1, 0.1f, 0, 3.1415927f), 0.5f);
}

} // namespace
} // namespace engine
