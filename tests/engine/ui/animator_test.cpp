// tests/engine/ui/animator_test.cpp
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "ui_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(Animator, DisplayedShowsAndHidesTheBackButton) {
    Animator* animator = nullptr;
    Button* back = nullptr;
    int clicks = 0;
    test::UiFixture f([&](Scene& s) {
        Image& img = test::makeImage(test::makeCanvas(s), "BtnBack", {0, 600}, {100, 100});
        back = &img.sceneObject().addComponent<Button>();
        animator = &img.sceneObject().addComponent<Animator>();
        animator->visibilityParameter = "displayed";
        animator->transitionSeconds = 0.25f;
        // The last argument is the starting value: 1 makes the Bool true, so the button begins
        // fully visible.
        animator->addParameter("displayed", AnimatorParameterType::Bool, 1);
    });
    back->onClick.addListener([&] { ++clicks; });
    std::vector<std::string> changed;
    animator->parameterChanged.addListener([&](const std::string& name) { changed.push_back(name); });
    Image& image = *back->sceneObject().getComponent<Image>();

    EXPECT_EQ(image.drawColor().a, 1.0f);
    animator->setBool("displayed", false);
    animator->setBool("displayed", false); // no change, no notice
    EXPECT_EQ(changed, std::vector<std::string>{"displayed"});
    EXPECT_FALSE(animator->getBool("displayed"));
    f.h.step(6); // 0.1 s of 0.25
    // 0.1 / 0.25 puts the fade at 0.4 of its way, which leaves an alpha of 1 - 0.4 = 0.6.
    EXPECT_NEAR(image.drawColor().a, 0.6f, 1e-3f);
    // Sixteen steps make about 0.27 s, longer than the fade, so alpha must stop at exactly 0.
    f.h.step(10);
    EXPECT_EQ(image.drawColor().a, 0.0f);
    f.ui.tap({50, 650}); // hidden: takes no pointer
    EXPECT_EQ(clicks, 0);
    animator->setBool("displayed", true);
    // Twenty steps, about 0.33 s, let the button fade in completely before it is tapped.
    f.h.step(20);
    f.ui.tap({50, 650});
    EXPECT_EQ(clicks, 1);
}

TEST(Animator, UndeclaredParametersChangeNothingAndWarn) {
    Harness h;
    Animator* animator = nullptr;
    h.loadScene("S", [&](Scene& s) {
        animator = &s.createObject("Door").addComponent<Animator>();
        animator->addParameter("open", AnimatorParameterType::Bool);
        animator->addParameter("speed", AnimatorParameterType::Float, 2);
    });
    animator->setBool("displayed", true);
    animator->setFloat("open", 1); // wrong type
    animator->setFloat("speed", 3.5f);
    // Reading a name that was never declared gives false and does not create the parameter.
    EXPECT_FALSE(animator->getBool("displayed"));
    EXPECT_FALSE(animator->getBool("open"));
    EXPECT_EQ(animator->getFloat("speed"), 3.5f);
    // Three calls above name a parameter that is undeclared or has another type, yet the log must
    // hold two warnings, not one for each.
    EXPECT_EQ(h.log().count(LogLevel::Warning, "Animator: parameter"), 2);
    EXPECT_TRUE(
        h.log().contains(LogLevel::Warning, "Animator: parameter 'displayed' does not exist on 'Door'"));
}

} // namespace
} // namespace engine
