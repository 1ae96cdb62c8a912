// tests/engine/ui/rect_transform_test.cpp — layout, canvas scaling and screen-to-local points.
#include "engine/ui/rect_utility.h"
#include "ui_scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

using test::makeCanvas;
using test::makeRect;

// Builds small scenes through a Harness and checks where rectangles land in screen pixels, how a
// canvas scales with the screen, and how screen points map back into a rectangle. Objects are made
// inside the loadScene callback and kept as pointers for later reads. Most tests step the engine
// once before the first read, while later changes to size, position or screen are checked with no
// further step, so layout has to answer on demand. This helper compares x and y separately, so a
// failure shows which axis is off.
void expectNear(const Vec2& a, const Vec2& b, float tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
}

TEST(RectTransform, AnchorsStretchWithTheParentAndCornersLandInScreenPixels) {
    Harness h;
    SceneObject* panel = nullptr;
    SceneObject* inner = nullptr;
    h.loadScene("S", [&](Scene& s) {
        SceneObject& canvas = makeCanvas(s);
        panel = &makeRect(canvas, "Panel", {100, 50}, {400, 200});
        inner = &createUiObject(*panel, "Inner");
        RectTransform& rt = rectTransformOf(*inner);
        rt.setAnchors({0, 0}, {1, 1});
        // Offsets are measured from the anchors, here the panel's own corners. The panel spans
        // (100, 50) to (500, 250), so the lower left lands at (110, 70), the upper right at (500 -
        // 30, 250 - 40) = (470, 210), and the size is 360 x 140.
        rt.setOffsetMin({10, 20});
        rt.setOffsetMax({-30, -40});
    });
    h.step();
    RectTransform& in = rectTransformOf(*inner);
    EXPECT_EQ(in.size(), Vec2(360, 140));
    // Corner 0 is the lower left and corner 2 the upper right; the tests below rely on the same
    // order.
    const auto c = in.worldCorners();
    expectNear(Vec2(c[0]), {110, 70}, 1e-3f, "lower left");
    expectNear(Vec2(c[2]), {470, 210}, 1e-3f, "upper right");

    // The parent grows: the stretched child follows, its offsets kept.
    rectTransformOf(*panel).setSizeDelta({500, 300});
    // Read without another step. The offsets take 40 off the width and 60 off the height, so 500 x
    // 300 leaves 460 x 240, and the upper right moves to (600 - 30, 350 - 40).
    EXPECT_EQ(in.size(), Vec2(460, 240));
    expectNear(Vec2(in.worldCorners()[2]), {570, 310}, 1e-3f, "upper right after growth");
}

TEST(RectTransform, MovingTheTransformMovesTheAnchoredPosition) {
    Harness h;
    SceneObject* box = nullptr;
    h.loadScene("S", [&](Scene& s) { box = &makeRect(makeCanvas(s), "Box", {200, 100}, {50, 50}); });
    h.step();
    RectTransform& rt = rectTransformOf(*box);
    // The sync comes before the position is read, because the next line builds the new position
    // from that value.
    rt.syncHierarchy();
    box->transform().setPosition(box->transform().position() + Vec3(30, -20, 0));
    // One canvas unit is one pixel here, so the move carries over unscaled: (200 + 30, 100 - 20).
    EXPECT_EQ(rt.anchoredPosition(), Vec2(230, 80));
    expectNear(Vec2(rt.worldCorners()[0]), {230, 80}, 1e-3f, "corner follows");
}

TEST(RectTransform, AWidgetAnchoredToACornerFollowsAScreenResize) {
    Harness h;
    SceneObject* badge = nullptr;
    h.loadScene("S", [&](Scene& s) {
        badge = &createUiObject(makeCanvas(s), "Badge");
        rectTransformOf(*badge).place({1, 1}, {-10, -10}, {40, 20}); // top right, 10 units in
    });
    h.step();
    const RectTransform& rt = rectTransformOf(*badge);
    // The upper right corner sits 10 units inside a 1280 x 720 screen. On the 800 x 600 screen
    // below it goes to (790, 590), and the 40 x 20 size puts the lower left at (750, 570).
    expectNear(Vec2(rt.worldCorners()[2]), {1270, 710}, 1e-3f, "before");
    // No step follows the resize, so the next reads fail if corners from the old screen size are
    // still in use.
    Screen::setSize(800, 600);
    expectNear(Vec2(rt.worldCorners()[2]), {790, 590}, 1e-3f, "after");
    expectNear(Vec2(rt.worldCorners()[0]), {750, 570}, 1e-3f, "after, lower left");
}

TEST(Canvas, ScalesTheReferenceResolutionToTheScreen) {
    const struct {
        Vec2 reference;
        // 0 takes the width ratio, 1 the height ratio, and values between blend the two. With 640
        // x 720 on a 1280 x 720 screen and 0.5, the logs to base 2 are 1 and 0, their mean is 0.5,
        // and the scale is 2^0.5.
        float match;
        float scale;
    } cases[] = {
        {{640, 360}, 0, 2},
        {{640, 360}, 1, 2},
        {{1280, 1440}, 1, 0.5f},
        {{640, 720}, 0.5f, std::sqrt(2.0f)}, // width says 2, height says 1: blended in log space
        {{640, 720}, 0, 2},
    };
    for (const auto& c : cases) {
        Harness h;
        Canvas* canvas = nullptr;
        h.loadScene("S", [&](Scene& s) {
            canvas = makeCanvas(s).getComponent<Canvas>();
            canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
            canvas->referenceResolution = c.reference;
            canvas->matchWidthOrHeight = c.match;
        });
        Screen::setSize(1280, 720);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f) << c.reference.x << "x" << c.reference.y;
        // The canvas measures itself in its own units, screen size divided by scale: at 0.5, the
        // 1280 x 720 screen is 2560 x 1440 units.
        const Vec2 size = canvas->canvasSize();
        EXPECT_NEAR(size.x, 1280 / c.scale, 1e-2f);
        EXPECT_NEAR(size.y, 720 / c.scale, 1e-2f);
    }
}

// A rectangle whose pivot is its lower right corner, as under a joystick: 200 x 100 pixels on
// screen with its lower left corner at (100, 100), seen through three kinds of canvas.
TEST(ScreenToLocal, PivotAtTheLowerRightCorner) {
    // Each mode must put the pad on the same screen pixels, so one table of points serves all
    // three.
    enum class Mode { Overlay, ScaledOverlay, Camera };
    for (Mode mode : {Mode::Overlay, Mode::ScaledOverlay, Mode::Camera}) {
        Harness h;
        SceneObject* pad = nullptr;
        Camera* camera = nullptr;
        h.loadScene("S", [&](Scene& s) {
            SceneObject& canvasObject = makeCanvas(s);
            Canvas& canvas = *canvasObject.getComponent<Canvas>();
            float unit = 1; // pixels per canvas unit
            if (mode == Mode::ScaledOverlay) {
                canvas.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
                // Both ratios, 1280 / 640 and 720 / 360, are 2, so the result does not depend on
                // how width and height are matched.
                canvas.referenceResolution = {640, 360};
                unit = 2;
            }
            if (mode == Mode::Camera) {
                SceneObject& cam = s.createObject("Camera");
                // Away from the origin, so a conversion that left out the camera's position would
                // give wrong points.
                cam.transform().setPosition({3, 2, -5});
                camera = &cam.addComponent<Camera>();
                canvas.renderMode = CanvasRenderMode::ScreenSpaceCamera;
                canvas.worldCamera = camera;
                canvas.planeDistance = 10;
            }
            pad = &createUiObject(canvasObject, "Pad");
            RectTransform& rt = rectTransformOf(*pad);
            // Both anchors at the lower left make the size delta the plain size and measure the
            // position from the canvas corner. With the pivot at the right edge, x = 300 and a
            // width of 200 put the left edge at 100.
            rt.setAnchors(Vec2(0), Vec2(0));
            rt.setPivot({1, 0});
            rt.setSizeDelta(Vec2(200, 100) / unit);
            rt.setAnchoredPosition(Vec2(300, 100) / unit);
        });
        h.step();
        const RectTransform& rt = rectTransformOf(*pad);
        const float unit = mode == Mode::ScaledOverlay ? 2.0f : 1.0f;
        // Camera mode goes through a projection and back, which costs float precision, so it gets
        // more room.
        const float tolerance = mode == Mode::Camera ? 2e-2f : 1e-3f;
        const struct {
            Vec2 screen, local;
        } points[] = {
            {{300, 100}, {0, 0}},                             // the pivot
            {{100, 100}, {-200, 0}},                          // lower left
            {{300, 200}, {0, 100}},                           // upper right
            {{250, 150}, {-50, 50}}, {{400, 50}, {100, -50}}, // outside, still converted
        };
        for (const auto& p : points) {
            // The camera is still null in the two overlay modes.
            const auto local = screenPointToLocalPointInRectangle(rt, p.screen, camera);
            // An assert rather than an expect: it leaves the test before an empty optional is
            // dereferenced.
            ASSERT_TRUE(local.has_value());
            // The table holds pixels and the result is in canvas units: at two pixels per unit,
            // (-200, 0) becomes (-100, 0).
            expectNear(*local, p.local / unit, tolerance, "local point");
        }
        // One pixel inside the right and lower edges; the next point is one pixel past the right
        // edge at x = 300.
        EXPECT_TRUE(rectangleContainsScreenPoint(rt, {299, 101}, camera));
        EXPECT_FALSE(rectangleContainsScreenPoint(rt, {301, 150}, camera));
        const Rect onScreen = screenRectOf(rt);
        EXPECT_NEAR(onScreen.x, 100, 0.05f);
        EXPECT_NEAR(onScreen.width, 200, 0.05f);
    }
}

TEST(ScreenToLocal, FailsWhenTheViewRunsAlongTheRectangle) {
    Harness h;
    SceneObject* box = nullptr;
    h.loadScene("S", [&](Scene& s) {
        box = &makeRect(makeCanvas(s), "Box", {0, 0}, {10, 10});
        box->transform().setLocalEulerAngles({0, 90, 0}); // edge-on to the overlay's view
    });
    h.step();
    // The turned rectangle's plane contains the view direction, so no single hit point exists and
    // the result is empty rather than a made-up point.
    EXPECT_FALSE(screenPointToLocalPointInRectangle(rectTransformOf(*box), {5, 5}, nullptr).has_value());
}

} // namespace
} // namespace engine
