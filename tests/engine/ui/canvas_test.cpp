// tests/engine/ui/canvas_test.cpp — the drawing order a renderer and the pointer hits share.
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "ui_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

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
        SceneObject& hud = test::makeCanvas(s, "Hud", 5);
        test::makeImage(hud, "HudBar", {0, 0}, {10, 10});
        SceneObject& cam = s.createObject("Cam");
        Camera& camera = cam.addComponent<Camera>();
        SceneObject& world = test::makeCanvas(s, "World", 99);
        world.getComponent<Canvas>()->renderMode = CanvasRenderMode::ScreenSpaceCamera;
        world.getComponent<Canvas>()->worldCamera = &camera;
        test::makeImage(world, "Backdrop", {0, 0}, {10, 10});
        menu = &test::makeCanvas(s, "Menu", 0);
        Image& panel = test::makeImage(*menu, "Panel", {0, 0}, {100, 100});
        test::makeRect(panel.sceneObject(), "Title", {0, 0}, {10, 10}).addComponent<Text>();
        test::makeImage(*menu, "Hidden", {0, 0}, {10, 10}).sceneObject().setActive(false);
        test::makeImage(*menu, "Footer", {0, 0}, {10, 10});
    });
    EXPECT_EQ(drawOrder(), (std::vector<std::string>{"Backdrop", "Panel", "Title", "Footer", "HudBar"}));
    // Moved to the first place among its siblings: drawn beneath them.
    menu->find("Footer")->setSiblingIndex(0);
    EXPECT_EQ(drawOrder(), (std::vector<std::string>{"Backdrop", "Footer", "Panel", "Title", "HudBar"}));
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
    const Rect r = item->screenRect();
    EXPECT_NEAR(r.x, 260, 1e-3f);
    EXPECT_NEAR(r.y, 120, 1e-3f);
    EXPECT_NEAR(r.width, 80, 1e-3f);
    EXPECT_NEAR(r.height, 40, 1e-3f);
    const auto clip = item->screenClipRect();
    ASSERT_TRUE(clip.has_value());
    EXPECT_NEAR(clip->x + clip->width, 300, 1e-3f); // the view's right edge cuts the item
    EXPECT_NEAR(item->drawColor().a, 0.4f, 1e-6f);
    EXPECT_EQ(item->sprite.path, "UI/pedal_pressed");
}

} // namespace
} // namespace engine
