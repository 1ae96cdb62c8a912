// tests/game/menus/make_screenshot_gl_test.cpp — the shared picture, drawn by the OpenGL renderer.
#include "game/menus/make_screenshot.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/ui_widgets.h"
#include "tests/support/temp_dir.h"

#include "engine/render/bitmap.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/services/share.h"
#include "engine/storage/app_paths.h"

using namespace engine;
using render_test::GlTest;
using render_test::shareOf;

namespace {
// The limits leave room for rounding, while an even blend of the red button and the green picture,
// (0.5, 0.5, 0), counts as neither colour.
bool isRed(const Color& c) {
    return c.r > 0.8f && c.g < 0.2f && c.b < 0.2f;
}
bool isGreen(const Color& c) {
    return c.g > 0.8f && c.r < 0.2f && c.b < 0.2f;
}
} // namespace

TEST_F(GlTest, TheSharedScreenshotLeavesOutTheHiddenButtons) {
    testing_storage::TempDir dir;
    AppPaths paths;
    paths.data = dir.path();
    paths.cache = dir.path() / "cache";
    AppPaths::setCurrent(paths);
    auto recording = std::make_unique<RecordingShareService>();
    // The raw pointer is taken before the move, because set() receives the owner while the test
    // still has to read the recorded shares.
    RecordingShareService* shares = recording.get();
    ShareService::set(std::move(recording));

    SceneObject* button = nullptr;
    MakeScreenshot* shot = nullptr;
    h->loadScene("Menu", [&](Scene& s) {
        SceneObject& canvas = render_test::addCanvas(s);
        render_test::addPicture(canvas, {100, 100, 300, 200}, Color(0, 1, 0, 1)); // stays in the picture
        button = &render_test::addPicture(canvas, {800, 400, 200, 100}, Color(1, 0, 0, 1));
        shot = &s.createObject("Screenshot").addComponent<MakeScreenshot>();
        shot->hideDuringScreenshot = {button};
    });
    h->step();
    // addPicture counts y from the bottom edge and the pixel rectangles count it from the top: 720
    // − 400 − 100 = 220 here, and 720 − 100 − 200 = 420 for the green picture below. This check
    // also makes sure that a missing red area later means hidden, not never drawn.
    ASSERT_GT(shareOf(frame(), 800, 220, 200, 100, isRed), 0.98f) << "the button is not drawn at all";

    shot->TakeScreenshot();
    h->step();
    ASSERT_EQ(shares->shared().size(), 1u);
    const auto png = readPng(shares->shared()[0].path);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 1280);
    EXPECT_EQ(png->height, 720);
    // Of 1280 × 720 pixels, 0.0001 is about 92, so a few stray red pixels pass but no visible part
    // of the button does.
    EXPECT_LT(shareOf(*png, 0, 0, 1280, 720, isRed), 0.0001f) << "the hidden button is in the picture";
    EXPECT_GT(shareOf(*png, 100, 420, 300, 200, isGreen), 0.98f) << "the rest of the screen is missing";

    h->step();
    EXPECT_GT(shareOf(frame(), 800, 220, 200, 100, isRed), 0.98f) << "the button did not come back";
    ShareService::set(nullptr);
}
