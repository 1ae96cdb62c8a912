// tests/engine/ui/slider_test.cpp
#include "engine/ui/slider.h"
#include "ui_scene.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

using test::makeCanvas;
using test::makeImage;
using test::makeRect;
using test::UiFixture;

/// A 200 x 20 slider at (100, 300), whole numbers 0..2, with a fill and a handle.
struct SliderScene {
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    // The reported values in order, so the tests can check both what was sent and how often.
    std::vector<float> changes;
    void build(Scene& s) {
        Image& background = makeImage(makeCanvas(s), "Quality", {100, 300}, {200, 20});
        SceneObject& area = createUiObject(background.sceneObject(), "Fill Area");
        // With the area as wide as the slider, the fill's anchors are fractions of the full track.
        rectTransformOf(area).stretchToParent();
        SceneObject& fillObject = createUiObject(area, "Fill");
        fillObject.addComponent<Image>();
        fill = &rectTransformOf(fillObject);
        // No size beyond the anchors, so the fill's right edge lies exactly at anchorMax.x, which
        // the tests read as the filled share.
        fill->setSizeDelta(Vec2(0));
        slider = &background.sceneObject().addComponent<Slider>();
        slider->setFillRect(fill);
        slider->setMaxValue(2);
        slider->setWholeNumbers(true);
    }
    // Called after the scene is built, so changes made during setup stay out of the list.
    void listen() {
        slider->onValueChanged.addListener([this](float v) { changes.push_back(v); });
    }
};

TEST(Slider, WholeNumbersSnapAndEachChangeIsReportedOnce) {
    SliderScene scene;
    UiFixture f([&](Scene& s) { scene.build(s); });
    scene.listen();
    f.ui.tap({120, 310}); // 10 %: 0.2 snaps to 0, the value it has
    EXPECT_TRUE(scene.changes.empty());
    // From 10 % to 90 % in eight steps: 0.2, 0.4 ... 1.8 snap to 0, 0, 1, 1, 1, 2, 2, 2, 2.
    f.ui.dragFrom({120, 310}, {160, 0}, 8);
    EXPECT_EQ(scene.changes, (std::vector<float>{1, 2}));
    EXPECT_EQ(scene.slider->value(), 2);
    // Value 2 on the range 0..2 fills the whole track.
    EXPECT_EQ(scene.fill->anchorMax(), Vec2(1, 1));
}

TEST(Slider, CodeChangesNotifyOnlyWhenTheValueMoves) {
    SliderScene scene;
    UiFixture f([&](Scene& s) { scene.build(s); });
    scene.slider->setValue(1); // before the listener: nothing to hear
    scene.listen();
    const struct {
        float set;
        float value;
    } steps[] = {{1.4f, 1}, {0.6f, 1}, {1.6f, 2}, {7, 2}, {-3, 0}};
    // Traced from 1: 1.4 and 0.6 both round to 1 and stay silent, 1.6 becomes 2 and is reported, 7
    // clamps to the 2 already held, and -3 clamps to 0 and is reported.
    for (const auto& s : steps) {
        scene.slider->setValue(s.set);
        EXPECT_EQ(scene.slider->value(), s.value) << s.set;
    }
    EXPECT_EQ(scene.changes, (std::vector<float>{2, 0}));
    scene.slider->setValueWithoutNotify(1);
    EXPECT_EQ(scene.slider->value(), 1);
    // The silent setter still moves the fill, to 1 / 2 of the track, while the list keeps its two
    // entries.
    EXPECT_EQ(scene.fill->anchorMax(), Vec2(0.5f, 1));
    EXPECT_EQ(scene.changes.size(), 2u);
}

TEST(Slider, ContinuousRangeFollowsTheFingerAndNarrowingTheRangeClamps) {
    SliderScene scene;
    UiFixture f([&](Scene& s) { scene.build(s); });
    // Snapping goes off before the fractional limits are set. All three changes come before
    // listen(), so moving the value off 0 is not counted.
    scene.slider->setWholeNumbers(false);
    scene.slider->setMinValue(0.1f);
    scene.slider->setMaxValue(1.9f);
    scene.listen();
    f.ui.tap({150, 305}); // a quarter along
    // 0.1 + 0.25 * (1.9 - 0.1) = 0.55.
    EXPECT_NEAR(scene.slider->value(), 0.55f, 1e-4f);
    EXPECT_NEAR(scene.fill->anchorMax().x, 0.25f, 1e-4f);
    scene.slider->setMaxValue(0.3f);
    EXPECT_NEAR(scene.slider->value(), 0.3f, 1e-6f);
    // One report for the tap and one for the clamp from 0.55 to 0.3.
    ASSERT_EQ(scene.changes.size(), 2u);
    scene.slider->setInteractable(false);
    // 95 % along would give 0.1 + 0.95 * 0.2 = 0.29, far enough from 0.3 for the check to notice a
    // change.
    f.ui.tap({290, 305});
    EXPECT_NEAR(scene.slider->value(), 0.3f, 1e-6f);
}

} // namespace
} // namespace engine
