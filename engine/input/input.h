// engine/input/input.h — static facade over the current application's input layer.
#pragma once
#include "engine/input/input_system.h"

namespace engine {

/// Game code reads input here (`Input::getKeyDown(Key::Escape)`, `Input::getAxis("Horizontal")`).
/// Without an input layer every query answers "nothing pressed".
class Input {
public:
    [[nodiscard]] static bool getKey(Key k) { return s() && s()->key(k); }
    [[nodiscard]] static bool getKeyDown(Key k) { return s() && s()->keyDownThisFrame(k); }
    [[nodiscard]] static bool getKeyUp(Key k) { return s() && s()->keyUpThisFrame(k); }
    /// By name ("escape", "left ctrl"); an unknown name answers false with one error line.
    [[nodiscard]] static bool getKey(std::string_view name);
    [[nodiscard]] static bool getKeyDown(std::string_view name);
    [[nodiscard]] static bool getKeyUp(std::string_view name);
    [[nodiscard]] static bool anyKey() { return s() && s()->anyKey(); }
    [[nodiscard]] static bool anyKeyDown() { return s() && s()->anyKeyDown(); }

    [[nodiscard]] static float getAxis(std::string_view name) { return s() ? s()->axis(name) : 0.0f; }
    [[nodiscard]] static float getAxisRaw(std::string_view name) { return s() ? s()->axisRaw(name) : 0.0f; }
    [[nodiscard]] static bool getButton(std::string_view name) { return s() && s()->button(name); }
    [[nodiscard]] static bool getButtonDown(std::string_view name) { return s() && s()->buttonDown(name); }
    [[nodiscard]] static bool getButtonUp(std::string_view name) { return s() && s()->buttonUp(name); }

    /// Pixels from the lower left corner.
    [[nodiscard]] static Vec2 mousePosition() { return s() ? s()->mousePosition() : Vec2(0); }
    [[nodiscard]] static Vec2 mouseScrollDelta() { return s() ? s()->mouseScrollDelta() : Vec2(0); }
    [[nodiscard]] static bool mousePresent() { return s() && s()->mousePresent(); }
    /// 0 left, 1 right, 2 middle.
    [[nodiscard]] static bool getMouseButton(int b) { return valid(b) && s()->mouseButtonHeld(mb(b)); }
    [[nodiscard]] static bool getMouseButtonDown(int b) { return valid(b) && s()->mouseButtonDown(mb(b)); }
    [[nodiscard]] static bool getMouseButtonUp(int b) { return valid(b) && s()->mouseButtonUp(mb(b)); }

    [[nodiscard]] static int touchCount() { return s() ? static_cast<int>(s()->touches().size()) : 0; }
    /// The touch at `index` (0..touchCount-1) of this frame.
    [[nodiscard]] static Touch getTouch(int index);
    [[nodiscard]] static const std::vector<Touch>& touches();
    /// Device acceleration in g; zero without an accelerometer.
    /// The device of the player's last press, touch or push; `None` before any.
    [[nodiscard]] static InputDevice lastDevice() { return s() ? s()->lastDevice() : InputDevice::None; }
    [[nodiscard]] static Vec3 acceleration() { return s() ? s()->accelerationG() : Vec3(0); }
    [[nodiscard]] static std::string inputString() { return s() ? s()->inputString() : std::string(); }

    /// The running application's input layer; null without one.
    [[nodiscard]] static InputSystem* current() { return s(); }

private:
    static InputSystem* s() { return EngineContext::active().input; }
    static bool valid(int b) { return s() && b >= 0 && b < MOUSE_BUTTON_COUNT; }
    static MouseButton mb(int b) { return static_cast<MouseButton>(b); }
};

} // namespace engine
