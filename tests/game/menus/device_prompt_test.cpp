// tests/game/menus/device_prompt_test.cpp — a prompt's words follow the device the player used last.
#include "game/menus/device_prompt.h"

#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "tests/support/input_driver.h"

#include <gtest/gtest.h>

namespace {

// Each step feeds one device's event and then runs a frame, since the words are read only after
// the prompt has had a frame to react.
TEST(DevicePrompt, TheWordsFollowTheDeviceUsedLast) {
    engine::Harness h;
    engine::InputDriver input(h);
    engine::Text* text = nullptr;
    h.loadScene("Prompt", [&](engine::Scene& s) {
        engine::SceneObject& o = s.createObject("txtNext");
        text = &o.addComponent<engine::Text>();
        auto& prompt = o.addComponent<DevicePrompt>();
        prompt.touch = "Tap CONTINUE to go on";
        prompt.pointer = "Click CONTINUE to go on";
        prompt.keyboard = "Press Enter to go on";
        prompt.gamepad = "Press A to go on";
    });
    h.step();
    EXPECT_EQ(text->text, "Press Enter to go on") << "a desktop until a finger says otherwise";
    input.touchBegin(3, engine::Vec2(40, 40));
    h.step();
    EXPECT_EQ(text->text, "Tap CONTINUE to go on");
    // The finger lifts and the mouse button goes down before the same frame, and the mouse, being
    // the later of the two, decides the words.
    input.touchEnd(3, engine::Vec2(40, 40));
    input.mouseButton(engine::MouseButton::Left, true);
    h.step();
    EXPECT_EQ(text->text, "Click CONTINUE to go on");
    // The left mouse button has not been released, so a newer press must win over a button still
    // held. The same goes for the gamepad button when Enter follows.
    input.setGamepadButton(engine::GamepadButton::South, true);
    h.step();
    EXPECT_EQ(text->text, "Press A to go on");
    input.press(engine::Key::Return);
    h.step();
    EXPECT_EQ(text->text, "Press Enter to go on");
}

} // namespace
