// engine/input/input_feed.h — what a backend (window, devices, tests) tells the input layer.
#pragma once
#include "engine/core/math.h"
#include "engine/input/input_types.h"
#include "engine/input/key.h"

#include <cstdint>
#include <string_view>

namespace engine {

/// Device events as they arrive, between two frames. They take effect at the next frame's start,
/// so a key pressed and released between two frames still shows as went-down and went-up once.
/// Positions are pixels from the lower left corner of the screen (a window backend flips y).
class InputFeed {
public:
    virtual ~InputFeed() = default;
    /// Repeats of a held key are ignored.
    virtual void keyDown(Key key) = 0;
    virtual void keyUp(Key key) = 0;
    /// Typed text, UTF-8.
    virtual void text(std::string_view utf8) = 0;
    virtual void mouseMoved(const Vec2& position) = 0;
    virtual void mouseButton(MouseButton button, bool down) = 0;
    /// Wheel steps; y positive away from the user.
    virtual void mouseWheel(const Vec2& steps) = 0;
    /// The finger a backend feeds for a mouse's left button, so a click works as a tap; the input
    /// layer counts it as the pointer, not as a touch.
    static constexpr std::int64_t POINTER_FINGER = -1000;
    /// `finger` is the device's own id, any number; the input layer hands out small ids.
    virtual void touchDown(std::int64_t finger, const Vec2& position) = 0;
    virtual void touchMoved(std::int64_t finger, const Vec2& position) = 0;
    virtual void touchUp(std::int64_t finger, const Vec2& position) = 0;
    virtual void touchCancelled(std::int64_t finger) = 0;
    /// `pad` 0..MAX_GAMEPADS-1; a disconnected pad reads as centred.
    virtual void gamepadConnected(int pad, bool connected) = 0;
    /// Sticks -1..1 (Y up positive), triggers 0..1.
    virtual void gamepadAxis(int pad, GamepadAxis axis, float value) = 0;
    virtual void gamepadButton(int pad, GamepadButton button, bool down) = 0;
    /// Device acceleration in g (1 g = 9.81 m/s²), device axes.
    virtual void acceleration(const Vec3& g) = 0;
    /// The window lost focus: every key, button and touch is let go.
    virtual void focusLost() = 0;
    /// A named axis value set by code (a scripted driver, a test); combined with the devices by
    /// largest magnitude until cleared.
    virtual void setVirtualAxis(std::string_view axis, float value) = 0;
    virtual void clearVirtualAxis(std::string_view axis) = 0;
};

} // namespace engine
