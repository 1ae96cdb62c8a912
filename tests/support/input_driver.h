// tests/support/input_driver.h — tests press keys, move sticks and touch the screen through this.
#pragma once
#include "tests/support/harness.h"
#include "engine/input/input_system.h"

#include <cstdint>
#include <string_view>

namespace engine {

/// Installs the input layer into a harness's application (once) and feeds it like a device
/// would. What is set here takes effect in the next stepped frame and stays (a held key stays
/// held) until changed.
class InputDriver {
public:
    explicit InputDriver(Harness& harness);

    [[nodiscard]] InputSystem& system() { return *system_; }
    [[nodiscard]] Harness& harness() { return *harness_; }

    void press(Key key) { system_->keyDown(key); }
    void release(Key key) { system_->keyUp(key); }
    /// Down and up before the next frame: went-down and went-up in the same frame.
    void tap(Key key);
    void type(std::string_view utf8) { system_->text(utf8); }

    /// A named axis held at `value` until `clearAxis`.
    void setAxis(std::string_view axis, float value) { system_->setVirtualAxis(axis, value); }
    void clearAxis(std::string_view axis) { system_->clearVirtualAxis(axis); }
    void setGamepadAxis(GamepadAxis axis, float value, int pad = 0) {
        system_->gamepadAxis(pad, axis, value);
    }
    void setGamepadButton(GamepadButton button, bool down, int pad = 0) {
        system_->gamepadButton(pad, button, down);
    }

    void touchBegin(std::int64_t finger, const Vec2& position) { system_->touchDown(finger, position); }
    void touchMove(std::int64_t finger, const Vec2& position) { system_->touchMoved(finger, position); }
    void touchEnd(std::int64_t finger, const Vec2& position) { system_->touchUp(finger, position); }
    void touchCancel(std::int64_t finger) { system_->touchCancelled(finger); }

    void mouseMove(const Vec2& position) { system_->mouseMoved(position); }
    void mouseButton(MouseButton button, bool down) { system_->mouseButton(button, down); }
    /// Wheel steps for the next frame only; y positive away from the user.
    void mouseWheel(const Vec2& steps) { system_->mouseWheel(steps); }

    /// Device acceleration in g.
    void setAcceleration(const Vec3& g) { system_->acceleration(g); }

    /// The harness's input layer, installed on first use.
    static InputSystem& install(Harness& harness);

private:
    Harness* harness_;
    InputSystem* system_;
};

} // namespace engine
