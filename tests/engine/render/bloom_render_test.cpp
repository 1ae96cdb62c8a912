// tests/engine/render/bloom_render_test.cpp — the glow at "HighEnd" lights what is brighter than
// white without washing a bright sky out or blurring the car.
#include "tests/support/gl_fixture.h"
#include "race_scene.h"

#include "engine/render/bitmap.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/post_processing.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using namespace render_test;

namespace {

bool isClippedWhite(const Color& c) {
    return std::min({c.r, c.g, c.b}) > 0.97f;
}

// Sum of squared steps in luminance between neighbouring pixels of a rectangle: the sharpness
// of the edges inside it.
float edgeEnergy(const Bitmap& img, int x0, int y0, int w, int h) {
    const auto luma = [&](int x, int y) {
        const Color c = img.pixel(x, y);
        return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    };
    float sum = 0;
    for (int y = y0; y < y0 + h - 1; ++y)
        for (int x = x0; x < x0 + w - 1; ++x) {
            const float dx = luma(x + 1, y) - luma(x, y), dy = luma(x, y + 1) - luma(x, y);
            sum += dx * dx + dy * dy;
        }
    return sum;
}

} // namespace

TEST_F(GlTest, BloomKeepsABrightSkyUnclippedAndTheCarSharp) {
    RaceScene race;
    h->loadScene("Race", [&](Scene& s) {
        buildRaceScene(s, race);
        // A pale desert noon: the horizon close to white, as the test map has it.
        RenderSettingsState& rs = RenderSettings::state();
        rs.skyTopColor = Color(0.42f, 0.6f, 0.86f);
        rs.skyHorizonColor = Color(0.94f, 0.9f, 0.82f);
        rs.fogColor = rs.skyHorizonColor;
    });
    applyQualityStep(race, "HighEnd");
    Bloom& bloom = *race.volume->profile->getSetting<Bloom>();
    ASSERT_TRUE(bloom.active);
    h->step();
    const Bitmap withBloom = frame();
    ASSERT_TRUE(writePng(tempPath("bloom_on.png"), withBloom));
    bloom.active = false;
    h->step();
    const Bitmap without = frame();
    ASSERT_TRUE(writePng(tempPath("bloom_off.png"), without));

    // The sky above the hills keeps its colour: next to no pixel is clipped to white, and the
    // band near the horizon stays warmer (less blue) than the top.
    EXPECT_LT(shareOf(withBloom, 0, 0, 1280, 200, isClippedWhite), 0.01f);
    const Color top = withBloom.average(0, 0, 1280, 20), low = withBloom.average(0, 180, 1280, 20);
    EXPECT_GT(top.b - top.r, low.b - low.r + 0.05f) << "the sky's gradient survives";

    // The car's outline: the same edges are nearly as sharp with the glow as without it.
    Vec3 lo(1e9f), hi(-1e9f);
    for (MeshRenderer* r : race.car.body->getComponentsInChildren<MeshRenderer>()) {
        lo = glm::min(lo, r->worldBounds().min);
        hi = glm::max(hi, r->worldBounds().max);
    }
    const Vec2 a = pixelOf(*race.camera, lo, 720), b = pixelOf(*race.camera, hi, 720);
    const int x0 = std::max(0, static_cast<int>(std::min(a.x, b.x)) - 10);
    const int y0 = std::max(0, static_cast<int>(std::min(a.y, b.y)) - 10);
    const int w = std::min(1280 - x0, static_cast<int>(std::abs(a.x - b.x)) + 20);
    const int hh = std::min(720 - y0, static_cast<int>(std::abs(a.y - b.y)) + 20);
    ASSERT_GT(w, 100);
    EXPECT_GT(edgeEnergy(withBloom, x0, y0, w, hh), 0.9f * edgeEnergy(without, x0, y0, w, hh));
    // And the glow adds light rather than painting over: the car is not lifted towards white.
    const Color carOn = withBloom.average(x0, y0, w, hh), carOff = without.average(x0, y0, w, hh);
    EXPECT_LT(carOn.r + carOn.g + carOn.b, carOff.r + carOff.g + carOff.b + 0.15f);
}

TEST_F(GlTest, ColourGradingFollowsExposureFilterSaturationAndContrast) {
    // A plain background through colour grading alone, read back at the middle of the screen.
    ColorGrading* grade = nullptr;
    Camera* cam = nullptr;
    h->loadScene("Grade", [&](Scene& s) {
        SceneObject& o = s.createObject("Cam");
        o.setTag("MainCamera");
        cam = &o.addComponent<Camera>();
        cam->clearFlags = CameraClear::SolidColor;
        o.addComponent<PostProcessLayer>();
        auto& volume = o.addComponent<PostProcessVolume>();
        volume.profile = std::make_shared<PostProcessProfile>();
        grade = &volume.profile->addSettings<ColorGrading>();
    });
    struct Case {
        const char* name;
        Color background;
        float exposure, saturation, contrast;
        Color filter;
    };
    const Case cases[] = {
        {"neutral", Color(0.3f, 0.5f, 0.7f), 0, 0, 0, Color::white()},
        {"brighter", Color(0.2f, 0.3f, 0.4f), 0.7f, 0, 0, Color::white()},
        {"filtered", Color(0.6f, 0.6f, 0.6f), 0, 0, 0, Color(1, 0.5f, 0.25f)},
        {"washed out", Color(0.8f, 0.2f, 0.1f), 0, -60, 0, Color::white()},
        {"saturated below zero", Color(0.9f, 0.1f, 0.05f), 0, 80, 0, Color::white()},
        {"contrast", Color(0.3f, 0.5f, 0.7f), 0, 0, 50, Color::white()},
        {"all together", Color(0.4f, 0.35f, 0.2f), 0.3f, 25, -20, Color(0.9f, 1, 0.8f)},
    };
    const Vec3 lum(0.2126f, 0.7152f, 0.0722f);
    for (const char* level : {"Medium", "HighEnd"}) {
        QualitySettings::setQualityLevel(QualitySettings::indexOf(level));
        for (const Case& c : cases) {
            cam->backgroundColor = c.background;
            grade->postExposure = c.exposure;
            grade->saturation = c.saturation;
            grade->contrast = c.contrast;
            grade->colorFilter = c.filter;
            h->step();
            Vec3 g = Vec3(c.background.r, c.background.g, c.background.b) *
                     Vec3(c.filter.r, c.filter.g, c.filter.b) * std::exp2(c.exposure);
            const float l = glm::dot(g, lum);
            g = Vec3(l) + (g - Vec3(l)) * (1 + c.saturation / 100);
            g = (g - 0.5f) * (1 + c.contrast / 100) + 0.5f;
            g = glm::clamp(g, 0.0f, 1.0f);
            const Color got = frame().average(630, 350, 20, 20);
            EXPECT_NEAR(got.r, g.x, 2.5f / 255) << level << ", " << c.name;
            EXPECT_NEAR(got.g, g.y, 2.5f / 255) << level << ", " << c.name;
            EXPECT_NEAR(got.b, g.z, 2.5f / 255) << level << ", " << c.name;
        }
    }
}
