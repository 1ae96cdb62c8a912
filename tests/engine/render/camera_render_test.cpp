// tests/engine/render/camera_render_test.cpp — several cameras, text, screenshots.
#include "tests/support/gl_fixture.h"

#include "engine/render/bitmap.h"
#include "engine/render/draw2d.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/motion_interpolation.h"
#include "engine/render/particles.h"
#include "engine/render/procedural/mesh_object.h"
#include "engine/render/procedural/shapes.h"
#include "engine/scene/scene_object.h"

using namespace engine;
using namespace render_test;

namespace {
// Puts known colours and shapes in front of cameras, advances the harness one frame with step(),
// then reads the window back and checks pixels. The small predicates turn a colour into yes or no,
// so that shareOf can give the fraction of a rectangle that matches. The settings of cameras,
// emitters and overlay draws must be in place before the step that is to show them, and frame()
// must follow it. Coordinates run two ways: Draw2D counts y from the bottom of the 1280 by 720
// window, bitmaps count rows from the top.
bool isRed(const Color& c) {
    return c.r > 0.9f && c.g < 0.1f && c.b < 0.1f;
}
bool isBlue(const Color& c) {
    return c.b > 0.9f && c.r < 0.1f && c.g < 0.1f;
}
bool isGreen(const Color& c) {
    return c.g > 0.9f && c.r < 0.1f && c.b < 0.1f;
}
bool isWhite(const Color& c) {
    return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
}
bool isLit(const Color& c) {
    return c.r + c.g + c.b > 1.5f;
}
bool isDark(const Color& c) {
    return c.r + c.g + c.b < 0.05f;
}

// The viewport is given in fractions of the window as x, y, width and height, so {0.5, 0, 0.5, 1}
// is the right half. A camera with a lower depth is drawn earlier, and later ones draw over it.
Camera& solidCamera(Scene& s, const char* name, Color bg, float depth, Rect viewport) {
    Camera& c = s.createObject(name).addComponent<Camera>();
    c.clearFlags = CameraClear::SolidColor;
    c.backgroundColor = bg;
    c.depth = depth;
    c.viewport = viewport;
    return c;
}
} // namespace

TEST_F(GlTest, CamerasDrawByDepthIntoTheirViewportsWithTheirMasks) {
    Camera* right = nullptr;
    SceneObject* box = nullptr;
    h->loadScene("Cams", [&](Scene& s) {
        // Covers the whole window in green but is drawn first, so the two halves clear over it.
        // Green can only appear once one of them stops clearing its colour.
        solidCamera(s, "Hidden", Color::green(), -5, {0, 0, 1, 1});
        solidCamera(s, "Left", Color::red(), 0, {0, 0, 0.5f, 1});
        right = &solidCamera(s, "Right", Color::blue(), 3, {0.5f, 0, 0.5f, 1});
        // Unlit keeps the box pure white although the scene has no light; with shading, isWhite
        // could fail for reasons that have nothing to do with cameras.
        auto unlit = makeMaterial(Color::white());
        unlit->shading = MaterialShading::Unlit;
        box = &createMeshObject(s, "Box", makeBoxMesh(Vec3(1)), unlit);
        box->transform().setPosition(Vec3(0, 0, 5));
        box->setLayer(3);
    });
    h->step();
    Bitmap img = frame();
    // The samples stop at column 600 and start again at 680, clear of the seam at 640. The red
    // share is allowed to be lower because this rectangle includes the white box, while the blue
    // one stays in the rows above it.
    EXPECT_GT(shareOf(img, 0, 0, 600, 720, isRed), 0.95f);
    EXPECT_GT(shareOf(img, 680, 0, 600, 100, isBlue), 0.99f);
    // Both visible cameras see the box in their middles.
    EXPECT_TRUE(isWhite(img.pixel(320, 360)));
    // Each half is 640 pixels wide, so the centres lie at columns 320 and 960.
    EXPECT_TRUE(isWhite(img.pixel(960, 360)));

    // Clears bit 3, the layer the box was put on. The mask belongs to one camera, so the left one
    // must go on showing the box.
    right->cullingMask = ~(1u << 3);
    h->step();
    img = frame();
    EXPECT_TRUE(isBlue(img.pixel(960, 360)));
    EXPECT_TRUE(isWhite(img.pixel(320, 360)));

    right->clearFlags = CameraClear::DepthOnly; // keeps what the cameras below drew
    h->step();
    img = frame();
    // The right half is no longer cleared to blue, so the green of the camera at depth -5 shows
    // through, while the left half still clears to red.
    EXPECT_GT(shareOf(img, 680, 0, 600, 100, isGreen), 0.99f);
    EXPECT_GT(shareOf(img, 0, 0, 600, 100, isRed), 0.99f);
}

TEST_F(GlTest, TextIsDrawnWhereItWasPlacedAndClipped) {
    h->loadScene("Text", [](Scene& s) { solidCamera(s, "Cam", Color::black(), 0, {0, 0, 1, 1}); });
    FontPtr font = Font::loadDefault();
    ASSERT_TRUE(font);
    const std::string time = "01:23.45";
    const float size = 64, width = font->measure(time, size), ascent = font->ascent(size);
    // The position is the left end of the baseline. The draw is only queued here and reaches the
    // window with the next step.
    Draw2D::drawText(*font, time, Vec2(200, 300), size, Color::white());
    h->step();
    Bitmap img = frame();
    // Bitmap rows count from the top; the baseline at y = 300 is row 420.
    const int top = 720 - 300 - static_cast<int>(ascent);
    // Strokes fill just a part of the text's box, so a small share is enough to prove that glyphs
    // are there.
    EXPECT_GT(shareOf(img, 200, top, static_cast<int>(width), static_cast<int>(ascent), isLit), 0.12f);
    EXPECT_EQ(shareOf(img, 0, 0, 1280, top - 4, isLit), 0.0f) << "nothing above the text";
    EXPECT_EQ(shareOf(img, 210 + static_cast<int>(width), 0, 1000, 720, isLit), 0.0f)
        << "nothing right of it";
    // Row 430 is ten rows under the baseline, and 290 more rows reach the bottom edge.
    EXPECT_EQ(shareOf(img, 0, 430, 1280, 290, isLit), 0.0f) << "nothing below the descenders";

    // The overlay is per frame: without new draws the text is gone.
    h->step();
    EXPECT_GT(shareOf(frame(), 200, top, static_cast<int>(width), static_cast<int>(ascent), isDark), 0.999f);

    // The clip ends halfway through the text, in the same units as the text position. It must be
    // popped before the quad at x = 1000, which would otherwise be cut away entirely.
    Draw2D::pushClip({0, 0, 200 + width / 2, 720});
    Draw2D::drawText(*font, time, Vec2(200, 300), size, Color::white());
    Draw2D::popClip();
    Draw2D::drawQuad({1000, 100, 50, 50}, Color(1, 1, 1, 0.5f)); // half transparent over black
    h->step();
    img = frame();
    EXPECT_GT(shareOf(img, 200, top, static_cast<int>(width / 2), static_cast<int>(ascent), isLit), 0.1f);
    // Starts two pixels past the clip edge, so rounding of the half width cannot put a lit column
    // into the sample.
    EXPECT_EQ(shareOf(img, 202 + static_cast<int>(width / 2), top, static_cast<int>(width / 2),
                      static_cast<int>(ascent), isLit),
              0.0f);
    // The quad covers x 1000 to 1050 and y 100 to 150, so its middle (1025, 125) is row 595. White
    // at alpha 0.5 over black gives 0.5.
    EXPECT_NEAR(img.pixel(1025, 720 - 125).r, 0.5f, 0.02f);
}

TEST_F(GlTest, ScreenshotsRoundTripThroughPng) {
    h->loadScene("Shot", [](Scene& s) {
        solidCamera(s, "Cam", Color::rgba8(10, 120, 200), 0, {0, 0, 1, 1});
        createMeshObject(s, "Crate", makeCrateMesh(1), makeMaterial(Color::white()))
            .transform()
            .setPosition(Vec3(0, -0.5f, 4));
    });
    EXPECT_FALSE(renderer->captureScreenshot(tempPath("early.png"))) << "nothing rendered yet";
    h->step();
    const std::string path = tempPath("shared img.png");
    ASSERT_TRUE(renderer->captureScreenshot(path));
    const auto png = readPng(path);
    // No step lies between the capture and this read, so both hold the same frame and the pixels
    // can be compared exactly.
    const auto live = renderer->readPixels();
    ASSERT_TRUE(png && live);
    EXPECT_EQ(png->width, 1280);
    EXPECT_EQ(png->height, 720);
    EXPECT_EQ(png->pixels, live->pixels);
    EXPECT_TRUE(png->pixel(5, 5) == Color::rgba8(10, 120, 200)) << "top-left corner is background";
    // The crate is placed half a unit below the camera's axis, hence a sample at row 400 instead
    // of the centre row 360.
    EXPECT_FALSE(png->pixel(640, 400) == Color::rgba8(10, 120, 200)) << "the crate is in the middle";
}

TEST_F(GlTest, PicturesAreDrawnUprightAndParticlesShow) {
    Camera* cam = nullptr;
    ParticleEmitter* boom = nullptr;
    h->loadScene("Pictures", [&](Scene& s) {
        cam = &solidCamera(s, "Cam", Color::black(), 0, {0, 0, 1, 1});
        SceneObject& e = s.createObject("Explosion");
        e.transform().setPosition(Vec3(3, 0, 20));
        boom = &e.addComponent<ParticleEmitter>(ParticlePreset::Explosion);
        // Without gravity and at low speed the particles stay close to the emitter, where the test
        // looks for them.
        boom->gravity = Vec3(0);
        boom->speed = 0.5f;
    });
    // Top half red, bottom half blue, as the picture file has it.
    Bitmap picture(4, 4, 4, Color::blue());
    // Row 0 is the top of a bitmap, so rows 0 and 1 of the four are the upper half.
    for (int x = 0; x < 4; ++x)
        picture.setPixel(x, 0, Color::red()), picture.setPixel(x, 1, Color::red());
    auto texture = std::make_shared<Texture>(std::move(picture));
    texture->mipmaps = false;
    texture->wrap = TextureWrap::Clamp; // as pictures of the interface are
    Draw2D::drawQuad({100, 100, 200, 200}, Color::white(), texture);
    boom->emit(30);
    h->step();
    Bitmap img = frame();
    // The quad spans y 100 to 300, which is rows 420 to 620 with the colour change at 520. Red is
    // sampled in rows 430 to 480 and blue in rows 560 to 610, both away from the filtered border.
    EXPECT_GT(shareOf(img, 110, 720 - 290, 180, 50, isRed), 0.95f) << "upper part of the picture";
    EXPECT_GT(shareOf(img, 110, 720 - 160, 180, 50, isBlue), 0.95f) << "lower part of the picture";
    const Vec2 p = pixelOf(*cam, Vec3(3, 0, 20), img.height);
    EXPECT_GT(shareOf(img, static_cast<int>(p.x) - 10, static_cast<int>(p.y) - 10, 20, 20, isLit), 0.9f)
        << "the explosion glows where it is";
    EXPECT_EQ(renderer->stats().particles, 30);
    boom->clear();
    h->step();
    // The picture was not drawn again and the particles were cleared, so nothing but the black
    // background may remain.
    EXPECT_EQ(shareOf(frame(), 0, 0, 1280, 720, isLit), 0.0f);
}

TEST_F(GlTest, BodiesMovedInFixedStepsAreDrawnInterpolated) {
    Camera* cam = nullptr;
    SceneObject* body = nullptr;
    h->loadScene("Motion", [&](Scene& s) {
        cam = &solidCamera(s, "Cam", Color::black(), 0, {0, 0, 1, 1});
        cam->transform().setPosition(Vec3(0, 0, -10));
        auto unlit = makeMaterial(Color::white());
        unlit->shading = MaterialShading::Unlit;
        body = &s.createObject("Body");
        // The visible box is a child of the body that carries the interpolation, so this also
        // checks that children follow the drawn pose and not the real one.
        createMeshObject(s, "Shape", makeBoxMesh(Vec3(0.4f)), unlit, body);
        body->addComponent<MotionInterpolation>();
    });
    body->transform().setPosition(Vec3(1, 0, 0)); // moved by the step of this frame
    h->step(1, 0.015f);                           // one fixed step of 0.01 s, then half of the next
    const Bitmap img = frame();
    const auto at = [&](float x) {
        const Vec2 p = pixelOf(*cam, Vec3(x, 0, 0), img.height);
        return img.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    // Half a step is left over, so the drawn x is 0 + 0.5 * (1 - 0) = 0.5. The box is 0.4 wide and
    // covers 0.3 to 0.7, which leaves the real position at x = 1 dark.
    EXPECT_TRUE(isWhite(at(0.5f))) << "drawn halfway between the steps";
    EXPECT_TRUE(isDark(at(1.0f)));
}
