// engine/input/input_axis.h — named axes: which sources feed them and how keyboard values ramp.
#pragma once
#include "engine/input/input_types.h"
#include "engine/input/key.h"

#include <string>
#include <vector>

namespace engine {

enum class AxisSource { KeyOrButton, MouseMovement, MouseWheel, GamepadAxis };

/// One source of a named axis. Several definitions may share a name; the axis then reads the
/// one with the largest magnitude.
struct AxisDefinition {
    std::string name;
    AxisSource source = AxisSource::KeyOrButton;
    Key negativeKey = Key::None, positiveKey = Key::None;
    Key altNegativeKey = Key::None, altPositiveKey = Key::None;
    GamepadButton negativeButton = GamepadButton::None, positiveButton = GamepadButton::None;
    /// Keys: units per second the value falls back to 0 when nothing is held.
    float gravity = 3;
    /// Keys: units per second the value rises towards ±1; mouse: value per pixel of movement;
    /// wheel: value per step.
    float sensitivity = 3;
    /// Game-pad: magnitudes below this read 0; the rest is stretched to 0..1.
    float dead = 0.001f;
    /// Keys: pressing the opposite direction jumps to 0 first instead of ramping through it.
    bool snap = true;
    bool invert = false;
    /// MouseMovement and MouseWheel: 0 for x, 1 for y. GamepadAxis: which axis.
    int mouseAxis = 0;
    engine::GamepadAxis gamepadAxis = engine::GamepadAxis::LeftX;
};

/// "Horizontal", "Vertical" (arrows, A/D, W/S, d-pad, left stick; triggers on "Vertical"),
/// "Jump" (Space, south button), "Mouse X", "Mouse Y", "Mouse ScrollWheel" (wheel steps this frame,
/// positive away from the user).
[[nodiscard]] std::vector<AxisDefinition> defaultAxes();

/// Keyboard ramp for one frame: from `value` towards `target` (-1, 0 or 1) over `dt` seconds.
[[nodiscard]] float stepKeyAxis(const AxisDefinition& axis, float value, float target, float dt);

} // namespace engine
