// tests/support/gl_fixture.h — an offscreen OpenGL renderer on a test application.
#pragma once
#include "tests/support/harness.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_renderer.h"
#include "engine/scene/camera.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace render_test {

class GlTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        context_ = engine::GlContext::createOffscreen(error);
        if (!context_) GTEST_SKIP() << "no OpenGL 3.3 core context, rendering not tested: " << error;
        h = std::make_unique<engine::Harness>();
        h->app().screen().width = 1280;
        h->app().screen().height = 720;
        auto r = engine::createGlRenderer();
        ASSERT_TRUE(r) << "renderer failed to start";
        renderer = &h->app().addSubsystem(std::move(r));
    }
    void TearDown() override {
        h.reset(); // the renderer goes before its context
        context_.reset();
    }
    /// The last frame, row 0 at the top.
    engine::Bitmap frame() {
        auto img = renderer->readPixels();
        EXPECT_TRUE(img);
        return img ? *img : engine::Bitmap();
    }
    /// Screen point (lower-left origin) of a world point, as image column and row.
    static engine::Vec2 pixelOf(const engine::Camera& cam, const engine::Vec3& world, int imageHeight) {
        const engine::Vec3 s = cam.worldToScreenPoint(world);
        return {s.x, static_cast<float>(imageHeight) - s.y};
    }
    std::string tempPath(const std::string& name) const { return ::testing::TempDir() + name; }

    std::unique_ptr<engine::Harness> h;
    engine::Renderer* renderer = nullptr;

private:
    std::unique_ptr<engine::GlContext> context_;
};

/// Mean absolute channel difference of two same-sized images, 0..1.
float imageDifference(const engine::Bitmap& a, const engine::Bitmap& b);
/// Pixels of a rectangle (top-left origin) for which `test` holds, as a share 0..1.
float shareOf(const engine::Bitmap& img, int x, int y, int w, int h, bool (*test)(const engine::Color&));

/// A text's letters against what lies behind them in a drawn frame.
struct TextContrast {
    int letters = 0;  ///< pixels of the text's own colour
    float text = 0;   ///< their mean relative luminance
    float behind = 0; ///< the least favourable twentieth of what lies round them without the text
    [[nodiscard]] float ratio() const;
};
/// `with` is a frame with the text, `without` the same frame with the text made clear; only the
/// image rectangle from (x0, y0) to (x1, y1), top-left origin, ends excluded, is looked at. The
/// letters are the pixels the text changes that are near `color`; behind them counts every pixel
/// of `without` within a few pixels of them, so a plate counts, a drop shadow does not.
TextContrast textContrast(const engine::Bitmap& with, const engine::Bitmap& without, const engine::Color& color,
                          int x0, int y0, int x1, int y1);

} // namespace render_test
