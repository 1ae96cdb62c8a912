// tests/game/scenes/hud_pictures_test.cpp — the race screen's painted pictures are shapes on a
// clear ground that look like what they stand for.
#include "game/race/hud_pictures.h"

#include "engine/core/contrast.h"
#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

using engine::Color;
using engine::Bitmap;

// By reference only: the pixel image shares its name with the UI widget, and this binary holds
// widgets too, so it must not build or destroy one inline.
const Bitmap& pictureOf(const std::string& path) {
    const auto texture = hud_pictures::texture(path);
    if (!texture) throw std::runtime_error("no picture " + path);
    return texture->image;
}

float share(const Bitmap& img, bool (*test)(const Color&)) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            n += test(img.pixel(x, y));
    return static_cast<float>(n) / static_cast<float>(std::max(1, img.width * img.height));
}

bool clear(const Color& c) {
    return c.a < 0.05f;
}
bool solid(const Color& c) {
    return c.a > 0.5f;
}
bool lightInk(const Color& c) {
    return c.a > 0.9f && engine::relativeLuminance(c) > 0.8f;
}
bool darkEdge(const Color& c) {
    return c.a > 0.5f && engine::relativeLuminance(c) < 0.05f;
}

// Not a box: clear corners, some ground left clear, a solid shape.
TEST(HudPictures, EveryPictureIsAShapeOnAClearGround) {
    hud_pictures::registerPictures();
    for (const char* path : hud_pictures::ALL) {
        const Bitmap& img = pictureOf(path);
        ASSERT_FALSE(img.empty()) << path;
        for (const auto& [x, y] :
             {std::pair{0, 0}, {img.width - 1, 0}, {0, img.height - 1}, {img.width - 1, img.height - 1}})
            EXPECT_TRUE(clear(img.pixel(x, y))) << path << " corner " << x << "," << y;
        EXPECT_GT(share(img, solid), 0.08f) << path;
        // The damage bar's frame is a rounded trough over its whole widget; the rest leave ground.
        if (std::string(path) != hud_pictures::DAMAGE_FRAME) {
            EXPECT_LT(share(img, solid), 0.97f) << path;
        }
    }
}

// The lamps, the buttons' icons and the arrows are light glyphs with a dark edge (readable on
// sky and on sand); the lamps and arrows sit on a dark plate.
TEST(HudPictures, GlyphsAreLightInkWithADarkEdge) {
    hud_pictures::registerPictures();
    for (const char* path : {hud_pictures::WARNING_ENGINE, hud_pictures::WARNING_OIL,
                             hud_pictures::ICON_RESPAWN, hud_pictures::ICON_CAMERA, hud_pictures::ICON_PAUSE,
                             hud_pictures::BUTTON_LEFT, hud_pictures::BUTTON_GAS}) {
        const Bitmap& img = pictureOf(path);
        EXPECT_GT(share(img, lightInk), 0.05f) << path;
        EXPECT_GT(share(img, darkEdge), 0.03f) << path;
    }
    // The two lamps are different pictures.
    const Bitmap &engineLamp = pictureOf(hud_pictures::WARNING_ENGINE),
                &oil = pictureOf(hud_pictures::WARNING_OIL);
    int differ = 0;
    for (int y = 0; y < engineLamp.height; ++y)
        for (int x = 0; x < engineLamp.width; ++x)
            differ += lightInk(engineLamp.pixel(x, y)) != lightInk(oil.pixel(x, y));
    EXPECT_GT(differ, engineLamp.width * engineLamp.height / 20);
}

// Left and right are mirror images; the arrow's point is on its side; pressed pedals look pressed.
TEST(HudPictures, ArrowsPointTheirWayAndPedalsShowTheirPress) {
    hud_pictures::registerPictures();
    const Bitmap &left = pictureOf(hud_pictures::BUTTON_LEFT), &right = pictureOf(hud_pictures::BUTTON_RIGHT);
    ASSERT_EQ(left.width, right.width);
    float worst = 0;
    for (int y = 0; y < left.height; ++y)
        for (int x = 0; x < left.width; ++x) {
            const Color a = left.pixel(x, y), b = right.pixel(left.width - 1 - x, y);
            worst = std::max({worst, std::abs(a.a - b.a), std::abs(a.r - b.r)});
        }
    EXPECT_LT(worst, 0.05f) << "the arrows are not mirror images";
    // The tip of the left arrow is at its left: more ink in the left third's middle rows than in
    // the right third's.
    auto inkIn = [](const Bitmap& img, int x0, int x1) {
        int n = 0;
        for (int y = img.height * 3 / 8; y < img.height * 5 / 8; ++y)
            for (int x = x0; x < x1; ++x)
                n += lightInk(img.pixel(x, y));
        return n;
    };
    EXPECT_GT(inkIn(left, left.width / 4, left.width / 2), inkIn(left, left.width / 2, left.width * 3 / 4));
    const Bitmap &up = pictureOf(hud_pictures::PEDAL_THROTTLE),
                &down = pictureOf(hud_pictures::PEDAL_THROTTLE_PRESSED);
    int changed = 0;
    for (int y = 0; y < up.height; ++y)
        for (int x = 0; x < up.width; ++x) {
            const Color a = up.pixel(x, y), b = down.pixel(x, y);
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.a - b.a) > 0.3f;
        }
    EXPECT_GT(changed, up.width * up.height / 50);
}

// A plate is painted at its widget's aspect (so its corners stay round), once per size.
TEST(HudPictures, PlatesKeepTheirWidgetsAspect) {
    const std::string message = hud_pictures::plate(hud_pictures::PlateKind::Message, {640, 64});
    const std::string button = hud_pictures::plate(hud_pictures::PlateKind::Button, {64, 64});
    EXPECT_NE(message, button);
    EXPECT_EQ(message, hud_pictures::plate(hud_pictures::PlateKind::Message, {640, 64}));
    const Bitmap& box = pictureOf(message);
    EXPECT_NEAR(static_cast<float>(box.width) / static_cast<float>(box.height), 10.0f, 0.2f);
    // White inside, so the widget's colour is the box's colour.
    EXPECT_EQ(box.pixel(box.width / 2, box.height / 2), Color::white());
    EXPECT_TRUE(clear(box.pixel(0, 0)));
    EXPECT_FALSE(hud_pictures::texture("ui/hud/no_such_picture"));
}

} // namespace
