/*
 * Builds the default list of input axes and moves a key-driven axis value towards its target over
 * time. defaultAxes fills most definitions through one helper per kind of source. stepKeyAxis
 * takes gravity, sensitivity and snap from a definition and returns the next value; it stores
 * nothing, so the caller passes the previous value back in.
 */
#include "engine/input/input_axis.h"

#include "engine/core/math.h"

namespace engine {

std::vector<AxisDefinition> defaultAxes() {
    std::vector<AxisDefinition> axes;
    // source is left at its AxisDefinition default here, unlike in the two helpers below.
    auto keys = [&](const char* name, Key neg, Key pos, Key altNeg, Key altPos, GamepadButton padNeg,
                    GamepadButton padPos, float gravity, float sensitivity) {
        AxisDefinition a;
        a.name = name;
        a.negativeKey = neg;
        a.positiveKey = pos;
        a.altNegativeKey = altNeg;
        a.altPositiveKey = altPos;
        a.negativeButton = padNeg;
        a.positiveButton = padPos;
        a.gravity = gravity;
        a.sensitivity = sensitivity;
        axes.push_back(a);
    };
    auto pad = [&](const char* name, GamepadAxis axis, bool invert) {
        AxisDefinition a;
        a.name = name;
        a.source = AxisSource::GamepadAxis;
        a.gamepadAxis = axis;
        a.dead = 0.19f;
        a.sensitivity = 1;
        a.invert = invert;
        axes.push_back(a);
    };
    auto mouse = [&](const char* name, int axis) {
        AxisDefinition a;
        a.name = name;
        a.source = AxisSource::MouseMovement;
        a.mouseAxis = axis;
        a.sensitivity = 0.1f;
        a.dead = 0;
        axes.push_back(a);
    };
    keys("Horizontal", Key::LeftArrow, Key::RightArrow, Key::A, Key::D, GamepadButton::DpadLeft,
         GamepadButton::DpadRight, 3, 3);
    // Names repeat: Horizontal has two entries and Vertical four, so a name does not identify one
    // definition.
    pad("Horizontal", GamepadAxis::LeftX, false);
    keys("Vertical", Key::DownArrow, Key::UpArrow, Key::S, Key::W, GamepadButton::DpadDown,
         GamepadButton::DpadUp, 3, 3);
    pad("Vertical", GamepadAxis::LeftY, false);
    pad("Vertical", GamepadAxis::TriggerRight, false);
    pad("Vertical", GamepadAxis::TriggerLeft, true);
    // Jump is the handbrake: it must bite at once.
    keys("Jump", Key::None, Key::Space, Key::None, Key::None, GamepadButton::None, GamepadButton::South, 1000,
         1000);
    mouse("Mouse X", 0);
    mouse("Mouse Y", 1);
    AxisDefinition wheel;
    wheel.name = "Mouse ScrollWheel";
    wheel.source = AxisSource::MouseWheel;
    wheel.mouseAxis = 1;
    wheel.sensitivity = 1;
    wheel.dead = 0;
    axes.push_back(wheel);
    return axes;
}

float stepKeyAxis(const AxisDefinition& axis, float value, float target, float dt) {
    // With gravity 3 and dt 0.02, a released 1 falls to 0.94 and later stops exactly at 0.
    if (target == 0) return moveTowards(value, 0, axis.gravity * dt);
    // With snap, 0.8 reversing to -1 restarts from 0; at sensitivity 3 and dt 0.02 it gives -0.06
    // instead of 0.74.
    if (axis.snap && value != 0 && (value > 0) != (target > 0)) value = 0;
    return moveTowards(value, target, axis.sensitivity * dt);
}

} // namespace engine
