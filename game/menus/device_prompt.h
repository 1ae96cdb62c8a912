// game/menus/device_prompt.h — a prompt that names what the player's device does: a phone is told
// to tap, a desktop to press a key or click, a pad to press its button.
#pragma once
#include "engine/input/input_types.h"
#include "engine/scene/component.h"

#include <string>

/// Beside a text: keeps its words those of the device the player used last.
class DevicePrompt final : public engine::Component {
public:
    std::string touch, pointer, keyboard, gamepad;

    /// The words for `device`; before any input, the keyboard's (a phone's first touch comes
    /// before any prompt is read).
    [[nodiscard]] const std::string& textFor(engine::InputDevice device) const;

protected:
    void Start() override { apply(); }
    void Update() override { apply(); }

private:
    void apply();
    int shown_ = -1;
};
