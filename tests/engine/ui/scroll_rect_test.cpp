// tests/engine/ui/scroll_rect_test.cpp
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/scroll_rect.h"
#include "ui_scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

using test::makeCanvas;
using test::makeImage;
using test::UiFixture;

/// A 400 x 200 viewport at (100, 100) over a 1200 x 200 content that starts at its left end,
/// with a button at the content's left end.
struct PageScene {
    // The scene owns these objects and build() fills the pointers in. The tests declare the
    // PageScene before their UiFixture, so it is destroyed after it and the listener's captured
    // this stays valid while the scene lives.
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Button* tile = nullptr;
    int clicks = 0;
    void build(Scene& s, ScrollMovement movement, bool inertia) {
        Image& view = makeImage(makeCanvas(s), "Page", {100, 100}, {400, 200});
        view.sceneObject().addComponent<RectMask2D>();
        SceneObject& contentObject = createUiObject(view.sceneObject(), "Content");
        content = &rectTransformOf(contentObject);
        // Anchor and pivot both sit at the left middle, so x is 0 at the start and falls as the
        // page scrolls on. With 1200 - 400 = 800 units hidden, x runs from 0 to -800.
        content->setAnchors({0, 0.5f}, {0, 0.5f});
        content->setPivot({0, 0.5f});
        content->setSizeDelta({1200, 200});
        // The tile covers the whole content, so a press anywhere in the viewport lands on the
        // button and the scroll view has to take the drag over from it.
        tile = &makeImage(contentObject, "Tile", {0, 0}, {1200, 200}).sceneObject().addComponent<Button>();
        scroll = &view.sceneObject().addComponent<ScrollRect>();
        scroll->setContent(content);
        scroll->vertical = false;
        scroll->movementType = movement;
        scroll->inertia = inertia;
    }
    void listen() {
        tile->onClick.addListener([this] { ++clicks; });
    }
};

TEST(ScrollRect, DraggingMovesTheNormalizedPositionAndCancelsTheClick) {
    PageScene page;
    UiFixture f([&](Scene& s) { page.build(s, ScrollMovement::Clamped, false); });
    page.listen();
    EXPECT_FLOAT_EQ(page.scroll->horizontalNormalizedPosition(), 0);
    // 800 units are hidden; a 400-pixel drag to the left shows half of them.
    f.ui.dragFrom({450, 200}, {-400, 30}, 8);
    // 400 of the 800 hidden units are passed.
    EXPECT_NEAR(page.scroll->horizontalNormalizedPosition(), 0.5f, 1e-4f);
    EXPECT_NEAR(page.content->anchoredPosition().x, -400, 1e-3f);
    EXPECT_FLOAT_EQ(page.content->anchoredPosition().y, 0); // vertical scrolling is off
    EXPECT_EQ(page.clicks, 0); // the press began on the tile, the drag went to the page
    // Clamped: dragging far past the end stops at it.
    f.ui.dragFrom({450, 200}, {-2000, 0}, 8);
    // Starting from x = -400, the drag asks for -2400 and the clamp holds the content at -800.
    EXPECT_NEAR(page.scroll->horizontalNormalizedPosition(), 1, 1e-4f);
    f.ui.tap({300, 200});
    // The same tile still takes a click when the press does not turn into a drag; the total of 1
    // also shows that the second drag counted as none.
    EXPECT_EQ(page.clicks, 1);
}

TEST(ScrollRect, SettingTheNormalizedPositionMovesTheContent) {
    PageScene page;
    UiFixture f([&](Scene& s) { page.build(s, ScrollMovement::Elastic, true); });
    // -1 lies outside the 0 to 1 range, so a callback that is not called cannot pass for a
    // reported position.
    Vec2 reported(-1);
    page.scroll->onValueChanged.addListener([&](Vec2 p) { reported = p; });
    const struct {
        // The expected x is -800 times the position: 0.434 gives -347.2.
        float position, contentX;
    } cases[] = {{0.25f, -200}, {1, -800}, {0.434f, -347.2f}, {0, 0}};
    for (const auto& c : cases) {
        page.scroll->setHorizontalNormalizedPosition(c.position);
        // Checked before the step, so the setter itself has to move the content.
        EXPECT_NEAR(page.content->anchoredPosition().x, c.contentX, 1e-2f) << c.position;
        // Elastic movement and inertia are both on, and this step gives them the chance to pull
        // the content away from where it was put.
        f.h.step();
        EXPECT_NEAR(page.scroll->horizontalNormalizedPosition(), c.position, 1e-4f) << "it stays";
        EXPECT_NEAR(reported.x, c.position, 1e-4f);
    }
}

TEST(ScrollRect, ContentOutsideTheViewportTakesNoPointer) {
    PageScene page;
    UiFixture f([&](Scene& s) { page.build(s, ScrollMovement::Clamped, false); });
    page.listen();
    f.ui.tap({700, 200}); // the tile reaches here, the viewport does not
    EXPECT_EQ(page.clicks, 0);
    // The counterpart inside the viewport, which ends at x = 500, shows that the tile does react
    // to taps.
    f.ui.tap({450, 200});
    EXPECT_EQ(page.clicks, 1);
}

TEST(ScrollRect, AFlingGlidesOnAndSlowsDownWithinTheEnds) {
    PageScene page;
    UiFixture f([&](Scene& s) { page.build(s, ScrollMovement::Clamped, true); });
    // The drag covers 200 of the 800 hidden units, which leaves room to glide before the end.
    f.ui.dragFrom({450, 200}, {-200, 0}, 4);
    const float atRelease = page.scroll->horizontalNormalizedPosition();
    // Velocity is that of the content, which moves left, so it is negative while the normalized
    // position rises.
    EXPECT_LT(page.scroll->velocity().x, 0);
    f.h.step(30);
    const float later = page.scroll->horizontalNormalizedPosition();
    EXPECT_GT(later, atRelease);
    f.h.step(600);
    // Compared exactly: a glide that just kept shrinking without being cut to zero would fail.
    EXPECT_EQ(page.scroll->velocity(), Vec2(0));
    EXPECT_LE(page.scroll->horizontalNormalizedPosition(), 1.0f + 1e-5f);
}

TEST(ScrollRect, ElasticContentPulledPastTheEndSpringsBack) {
    PageScene page;
    UiFixture f([&](Scene& s) { page.build(s, ScrollMovement::Elastic, false); });
    // Press, move and lift are separate here because the stretch has to be read while the finger
    // is still down.
    f.ui.press({200, 200});
    for (int i = 1; i <= 5; ++i)
        f.ui.moveTo({200.0f + 40.0f * static_cast<float>(i), 200});
    // The content starts at its left end, so a pull to the right opens a gap and makes x positive.
    const float pulled = page.content->anchoredPosition().x;
    EXPECT_GT(pulled, 0);
    EXPECT_LT(pulled, 200); // less than the finger moved
    f.ui.lift();
    // Inertia is off, so the return has to come from the elastic movement alone.
    f.h.step(120);
    EXPECT_NEAR(page.content->anchoredPosition().x, 0, 0.5f);
}

} // namespace
} // namespace engine

namespace engine {
namespace {

TEST(ScrollRect, TheMouseWheelScrollsTheContentOver) {
    PageScene page;
    UiFixture f([&](Scene& s) { page.build(s, ScrollMovement::Clamped, false); });
    // The pointer is put over the page first, so that the wheel has something to scroll.
    f.ui.input().mouseMove({300, 200});
    f.ui.input().system().mouseWheel({0, -5}); // towards the user: further along
    f.h.step();
    // The wheel's y moves the content along x, as vertical scrolling is off in this scene.
    EXPECT_NEAR(page.content->anchoredPosition().x, -5 * page.scroll->scrollSensitivity, 1e-3f);
    f.ui.input().system().mouseWheel({0, 50}); // far back: clamped at the start
    f.h.step();
    EXPECT_NEAR(page.scroll->horizontalNormalizedPosition(), 0, 1e-5f);
}

} // namespace
} // namespace engine

namespace engine {
namespace {

TEST(ScrollRect, AVerticalListRunsFromBottomToTop) {
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    UiFixture f([&](Scene& s) {
        Image& view = makeImage(makeCanvas(s), "List", {100, 100}, {400, 200});
        view.sceneObject().addComponent<RectMask2D>();
        SceneObject& contentObject = createUiObject(view.sceneObject(), "Content");
        content = &rectTransformOf(contentObject);
        // Anchor and pivot at the top middle make y = 0 the top of the list; y grows to 600 - 200
        // = 400 at the bottom.
        content->setAnchors({0.5f, 1}, {0.5f, 1});
        content->setPivot({0.5f, 1});
        content->setSizeDelta({400, 600}); // top aligned with the view's top
        scroll = &view.sceneObject().addComponent<ScrollRect>();
        scroll->setContent(content);
        scroll->horizontal = false;
        scroll->movementType = ScrollMovement::Clamped;
        scroll->inertia = false;
    });
    // The vertical position counts down from 1 at the top: it is 1 - y / 400.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-5f);
    f.ui.dragFrom({300, 150}, {40, 200}, 5); // the finger pushes the list up
    // Pushed up by 200 units: 1 - 200 / 400. The 40 pixels sideways have no effect, as the next
    // check shows.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);
    EXPECT_NEAR(content->anchoredPosition().x, 0, 1e-5f);
    scroll->setVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->anchoredPosition().y, 400, 1e-3f);
}

} // namespace
} // namespace engine
