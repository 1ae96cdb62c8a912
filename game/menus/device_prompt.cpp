/*
 * Keeps a prompt's words in step with the input device used last, checking at start and on each
 * update.
 */
#include "game/menus/device_prompt.h"

#include "engine/input/input.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"

const std::string& DevicePrompt::textFor(engine::InputDevice device) const {
    switch (device) {
    case engine::InputDevice::Touch:
        return touch;
    case engine::InputDevice::Pointer:
        return pointer;
    case engine::InputDevice::Gamepad:
        return gamepad;
    case engine::InputDevice::Keyboard:
    case engine::InputDevice::None:
        break;
    }
    return keyboard;
}

void DevicePrompt::apply() {
    const engine::InputDevice device = engine::Input::lastDevice();
    if (static_cast<int>(device) == shown_) return;
    auto* text = getComponent<engine::Text>();
    // With no Text beside it, shown_ stays unchanged, so the next update tries again.
    if (!text) return;
    text->text = textFor(device);
    shown_ = static_cast<int>(device);
}
