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

} // namespace render_test
