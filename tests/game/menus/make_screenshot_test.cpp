/*
 * Drives MakeScreenshot without a GPU, through a renderer whose picture encodes whether a watched
 * object was shown and in which frame it was drawn. The fixture sets temporary paths, a recording
 * share service and that renderer, then builds a scene with objects to hide during the capture.
 * The tests step frame by frame and read the PNG back from disk, so hiding, drawing, sharing and
 * showing again are checked in that order. Paths and share service are set through static setters,
 * so a second harness in the last test uses them too.
 */
#include "game/menus/make_screenshot.h"

#include "tests/support/harness.h"
#include "engine/render/bitmap.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/services/share.h"
#include "engine/storage/app_paths.h"
#include "engine/ui/button.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace {

/// Draws a 4 × 2 picture: red while the watched object is shown, blue while it is hidden, and
/// remembers in which frame it was drawn (green channel = frame number).
class FakeRenderer final : public Renderer {
public:
    SceneObject* watched = nullptr;
    int frames = 0;
    [[nodiscard]] bool hasGpu() const override { return true; }
    std::optional<Bitmap> readPixels() override { return last; }

protected:
    // Asks for activeInHierarchy, so hiding a parent of the watched object counts as hiding it as
    // well. A first frame with the object shown gives (255, 1, 0). The frame number is cut to
    // eight bits, so frames 1 and 257 would look alike; the tests stay far below that.
    void draw(const RenderFrame&) override {
        ++frames;
        const bool shown = watched && watched->activeInHierarchy();
        last =
            Bitmap(4, 2, 4, Color::rgba8(shown ? 255 : 0, static_cast<std::uint8_t>(frames), shown ? 0 : 255));
    }

private:
    Bitmap last;
};

struct ShareFixture : ::testing::Test {
    ShareFixture() {
        AppPaths paths;
        paths.data = dir.path();
        paths.cache = dir.path() / "cache"; // does not exist yet
        AppPaths::setCurrent(paths);
        auto rec = std::make_unique<RecordingShareService>();
        shares = rec.get();
        ShareService::set(std::move(rec));
        // The app owns the renderer; the fixture keeps only the address that addSubsystem hands
        // back, which is valid as long as `h` lives.
        renderer = &h.app().addSubsystem(std::make_unique<FakeRenderer>());
    }
    ~ShareFixture() override { ShareService::set(nullptr); }

    void buildScreenshotScene() {
        h.loadScene("Menu", [&](Scene& s) {
            SceneObject& canvas = s.createObject("Buttons");
            button = &canvas.createChild("Screenshot").addComponent<Button>();
            other = &canvas.createChild("Other");
            shot = &s.createObject("Screenshot logic").addComponent<MakeScreenshot>();
            shot->screenshotButton = button;
            // The list names both a parent and its child. Thus other->activeSelf() tells whether
            // the child itself was switched, while the screenshot button, which is not listed,
            // disappears with its parent.
            shot->hideDuringScreenshot = {&canvas, other};
            renderer->watched = other;
        });
        h.step();
    }

    // Members are destroyed in reverse order, so the harness shuts down before the directory that
    // its paths point to is removed.
    testing_storage::TempDir dir;
    Harness h;
    RecordingShareService* shares = nullptr;
    FakeRenderer* renderer = nullptr;
    Button* button = nullptr;
    SceneObject* other = nullptr;
    MakeScreenshot* shot = nullptr;
};

} // namespace

TEST_F(ShareFixture, AScreenshotLeavesTheHiddenObjectsOutAndShowsThemOneFrameAfterTheShare) {
    buildScreenshotScene();
    button->onClick.invoke(); // during a frame's updates, like a click
    EXPECT_FALSE(other->activeSelf());
    EXPECT_TRUE(shares->shared().empty()) << "shared before the frame was drawn";

    h.step(); // drawn without the buttons, then captured and shared at the end of the frame
    ASSERT_EQ(shares->shared().size(), 1u);
    EXPECT_EQ(shares->shared()[0].path, (dir.path() / "cache" / "shared img.png").string());
    EXPECT_EQ(shares->shared()[0].mimeType, "");
    EXPECT_FALSE(other->activeSelf()) << "still hidden in the frame of the share request";

    const auto png = readPng(shares->shared()[0].path);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 4);
    EXPECT_EQ(png->height, 2);
    // Full blue is what the renderer paints when the watched object was inactive at the moment of
    // drawing, so this proves the order of hiding and drawing, not just the state afterwards.
    // Pixel (3, 1) is the last one of the 4 × 2 picture.
    EXPECT_EQ(png->pixel(0, 0).b, 1.0f) << "the picture shows the hidden objects";
    EXPECT_EQ(png->pixel(3, 1).a, 1.0f);

    h.step(); // the sheet runs on its own; whatever the player does there, the buttons return
    EXPECT_TRUE(other->activeSelf());
    EXPECT_TRUE(button->sceneObject().activeInHierarchy());
}

TEST_F(ShareFixture, TwoScreenshotsInARowOverwriteTheSameFile) {
    buildScreenshotScene();
    shot->TakeScreenshot();
    // Two frames are needed, one to draw and share and one to bring the objects back; the third is
    // slack, so the next shot starts from a settled state.
    h.step(3);
    // The first picture is decoded before the second shot is taken, because afterwards the file
    // holds only the later one. The hidden objects are the same in both, so only the frame number
    // in the green channel can tell them apart.
    const auto first = readPng(MakeScreenshot::screenshotPath().string());
    shot->TakeScreenshot();
    h.step(3);
    const auto second = readPng(MakeScreenshot::screenshotPath().string());
    ASSERT_TRUE(first && second);
    ASSERT_EQ(shares->shared().size(), 2u);
    EXPECT_EQ(shares->shared()[0].path, shares->shared()[1].path);
    EXPECT_NE(first->pixel(0, 0).g, second->pixel(0, 0).g) << "the second picture did not replace the first";
    // One entry in the cache directory means that neither a numbered copy nor a temporary file
    // stays behind.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path() / "cache"))
        ++files;
    EXPECT_EQ(files, 1u);
}

// Uses its own harness, since the fixture's has a renderer that delivers pixels. The recorder is
// still the current share service, so a share from this second harness would show up in it. The
// objects must come back even though the capture failed, or the menu would stay without its
// buttons.
TEST_F(ShareFixture, AScreenshotWithoutPixelsSharesNothingAndStillShowsTheObjectsAgain) {
    Harness headless; // a run with the headless renderer only
    headless.app().addSubsystem(std::make_unique<NullRenderer>());
    SceneObject* hidden = nullptr;
    MakeScreenshot* s = nullptr;
    headless.loadScene("Menu", [&](Scene& sc) {
        hidden = &sc.createObject("Button");
        s = &sc.createObject("Logic").addComponent<MakeScreenshot>();
        s->hideDuringScreenshot = {hidden};
    });
    headless.step();
    s->TakeScreenshot();
    headless.step(2);
    EXPECT_TRUE(shares->shared().empty());
    EXPECT_TRUE(hidden->activeSelf());
    EXPECT_FALSE(std::filesystem::exists(MakeScreenshot::screenshotPath()));
    EXPECT_TRUE(headless.log().contains("[render] no image to capture"));
}
