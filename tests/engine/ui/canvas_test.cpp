// tests/engine/ui/canvas_test.cpp — the drawing order a renderer and the pointer hits share.
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "ui_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

// Lists the graphics of all canvases by name, the one drawn first, and so lowest, at the front.
std::vector<std::string> drawOrder() {
    std::vector<Graphic*> graphics;
    Canvas::allGraphicsInDrawOrder(graphics);
    std::vector<std::string> names;
    for (const Graphic* g : graphics)
        names.push_back(g->name());
    return names;
}

TEST(Canvas, DrawsCanvasesBySortOrderThenTheHierarchyInOrder) {
    Harness h;
    SceneObject* menu = nullptr;
    h.loadScene("S", [&](Scene& s) {
        // Hud is created first but sorts after Menu, so creation order alone would give a wrong
        // list.
        SceneObject& hud = test::makeCanvas(s, "Hud", 5);
        test::makeImage(hud, "HudBar", {0, 0}, {10, 10});
        SceneObject& cam = s.createObject("Cam");
        Camera& camera = cam.addComponent<Camera>();
        SceneObject& world = test::makeCanvas(s, "World", 99);
        // A camera canvas lies beneath the overlay canvases, so World comes first in spite of its
        // sort order of 99.
        world.getComponent<Canvas>()->renderMode = CanvasRenderMode::ScreenSpaceCamera;
        world.getComponent<Canvas>()->worldCamera = &camera;
        test::makeImage(world, "Backdrop", {0, 0}, {10, 10});
        menu = &test::makeCanvas(s, "Menu", 0);
        Image& panel = test::makeImage(*menu, "Panel", {0, 0}, {100, 100});
        test::makeRect(panel.sceneObject(), "Title", {0, 0}, {10, 10}).addComponent<Text>();
        test::makeImage(*menu, "Hidden", {0, 0}, {10, 10}).sceneObject().setActive(false);
        test::makeImage(*menu, "Footer", {0, 0}, {10, 10});
    });
    // World comes first, then Menu (0), then Hud (5). Within Menu a parent precedes its children
    // and they precede its next sibling: Panel, Title, Footer. Hidden is inactive and left out.
    EXPECT_EQ(drawOrder(), (std::vector<std::string>{"Backdrop", "Panel", "Title", "Footer", "HudBar"}));
    // Moved to the first place among its siblings: drawn beneath them.
    menu->find("Footer")->setSiblingIndex(0);
    EXPECT_EQ(drawOrder(), (std::vector<std::string>{"Backdrop", "Footer", "Panel", "Title", "HudBar"}));
    // Disabling the canvas component takes all the graphics below it out of the list, though their
    // objects stay active.
    menu->getComponent<Canvas>()->setEnabled(false);
    EXPECT_EQ(drawOrder(), (std::vector<std::string>{"Backdrop", "HudBar"}));
}

TEST(Graphic, ExposesWhatARendererDraws) {
    Harness h;
    Image* item = nullptr;
    h.loadScene("S", [&](Scene& s) {
        SceneObject& canvas = test::makeCanvas(s);
        canvas.getComponent<Canvas>()->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
        canvas.getComponent<Canvas>()->referenceResolution = {640, 360}; // 2 pixels a unit
        SceneObject& view = test::makeRect(canvas, "View", {50, 50}, {100, 50});
        view.addComponent<RectMask2D>();
        view.addComponent<CanvasGroup>().alpha = 0.5f;
        item = &test::makeImage(view, "Item", {80, 10}, {40, 20});
    });
    item->color = Color(1, 0.5f, 0, 0.8f);
    item->sprite = {"UI/pedal_pressed"};
    // In canvas units the item starts at (50 + 80, 50 + 10) = (130, 60) and measures 40 by 20. At
    // 2 pixels a unit that is (260, 120) and 80 by 40; the mask does not shrink this rectangle.
    const Rect r = item->screenRect();
    EXPECT_NEAR(r.x, 260, 1e-3f);
    EXPECT_NEAR(r.y, 120, 1e-3f);
    EXPECT_NEAR(r.width, 80, 1e-3f);
    EXPECT_NEAR(r.height, 40, 1e-3f);
    const auto clip = item->screenClipRect();
    ASSERT_TRUE(clip.has_value());
    // The view ends at 50 + 100 = 150 units, or 300 pixels, while the item reaches to 340.
    EXPECT_NEAR(clip->x + clip->width, 300, 1e-3f); // the view's right edge cuts the item
    // The item's own alpha times that of the group above it: 0.8 × 0.5 = 0.4.
    EXPECT_NEAR(item->drawColor().a, 0.4f, 1e-6f);
    EXPECT_EQ(item->sprite.path, "UI/pedal_pressed");
}

// Expanding keeps the whole reference on screen: the scale follows the tighter of the two axes,
// so a layout made for 1280 × 720 is never cut on a squarer or a wider screen.
TEST(Canvas, ExpandingToTheReferenceKeepsItWhollyOnEveryScreen) {
    struct Case {
        int w, h;
        float scale;
    };
    // The scale is the smaller of width / 1280 and height / 720. For 800 × 600 these are 0.625 and
    // 0.833, so 0.625; for 2560 × 1080 they are 2 and 1.5, so 1.5.
    const Case cases[] = {{800, 600, 0.625f}, {1024, 768, 0.8f},  {1280, 720, 1},
                          {1920, 1080, 1.5f}, {2560, 1080, 1.5f}, {720, 1280, 0.5625f}};
    for (const Case& c : cases) {
        Harness h;
        h.app().screen().width = c.w;
        h.app().screen().height = c.h;
        Canvas* canvas = nullptr;
        h.loadScene("S", [&](Scene& s) {
            canvas = test::makeCanvas(s).getComponent<Canvas>();
            canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
            canvas->referenceResolution = {1280, 720};
            canvas->expandToFitReference = true;
        });
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h;
        // The canvas size is the screen divided by the scale: 800 × 600 at 0.625 gives 1280 × 960,
        // so the looser axis gains room.
        const Vec2 size = canvas->canvasSize();
        EXPECT_GE(size.x, 1280 - 0.01f) << c.w << "x" << c.h;
        EXPECT_GE(size.y, 720 - 0.01f) << c.w << "x" << c.h;
        // One axis must match the reference exactly; if both were larger, the scale would be
        // smaller than it needs to be.
        EXPECT_TRUE(std::abs(size.x - 1280) < 0.01f || std::abs(size.y - 720) < 0.01f) << c.w << "x" << c.h;
    }
}

} // namespace
} // namespace engine
