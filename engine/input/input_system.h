// engine/input/input_system.h — the input layer of one application: device state per frame.
#pragma once
#include "engine/core/context.h"
#include "engine/core/subsystem.h"
#include "engine/input/input_axis.h"
#include "engine/input/input_feed.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Collects device events through `InputFeed` and turns them into per-frame state in
/// `beginFrame`: held keys and buttons, the ones that went down or up since the last frame, axes
/// ramped over unscaled time (so menus work while the game is paused), touches with phases.
/// Add it first to the application so every later module sees this frame's input. Once added,
/// the `Input` facade reads it.
class InputSystem final : public Subsystem, public InputFeed {
public:
    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    void beginFrame() override;
    void attach(EngineContext& context) override;
    void detach(EngineContext& context) override;

    // --- InputFeed
    void keyDown(Key key) override;
    void keyUp(Key key) override;
    void text(std::string_view utf8) override;
    void mouseMoved(const Vec2& position) override;
    void mouseButton(MouseButton button, bool down) override;
    void mouseWheel(const Vec2& steps) override;
    void touchDown(std::int64_t finger, const Vec2& position) override;
    void touchMoved(std::int64_t finger, const Vec2& position) override;
    void touchUp(std::int64_t finger, const Vec2& position) override;
    void touchCancelled(std::int64_t finger) override;
    void gamepadConnected(int pad, bool connected) override;
    void gamepadAxis(int pad, GamepadAxis axis, float value) override;
    void gamepadButton(int pad, GamepadButton button, bool down) override;
    void acceleration(const Vec3& g) override;
    void focusLost() override;
    void setVirtualAxis(std::string_view axis, float value) override;
    void clearVirtualAxis(std::string_view axis) override;

    // --- this frame's state
    [[nodiscard]] bool key(Key k) const { return keys_[idx(k)].held; }
    [[nodiscard]] bool keyDownThisFrame(Key k) const { return keys_[idx(k)].down; }
    [[nodiscard]] bool keyUpThisFrame(Key k) const { return keys_[idx(k)].up; }
    [[nodiscard]] bool anyKey() const;
    [[nodiscard]] bool anyKeyDown() const;
    /// Smoothed value, -1..1 for keys; 0 (and one error line) for an axis that is not set up.
    [[nodiscard]] float axis(std::string_view name) const;
    /// Without the keyboard ramp: -1, 0 or 1 for keys.
    [[nodiscard]] float axisRaw(std::string_view name) const;
    /// A key-or-button axis's positive source is held / went down / went up.
    [[nodiscard]] bool button(std::string_view name) const;
    [[nodiscard]] bool buttonDown(std::string_view name) const;
    [[nodiscard]] bool buttonUp(std::string_view name) const;
    [[nodiscard]] bool axisExists(std::string_view name) const;

    [[nodiscard]] const Vec2& mousePosition() const { return mouse_.position; }
    [[nodiscard]] const Vec2& mouseDelta() const { return mouse_.delta; }
    [[nodiscard]] const Vec2& mouseScrollDelta() const { return mouse_.wheel; }
    /// False until the mouse reported anything: a touch-only device has no pointer to hover.
    [[nodiscard]] bool mousePresent() const { return mouse_.present; }
    [[nodiscard]] bool mouseButtonHeld(MouseButton b) const { return mouse_.buttons[midx(b)].held; }
    [[nodiscard]] bool mouseButtonDown(MouseButton b) const { return mouse_.buttons[midx(b)].down; }
    [[nodiscard]] bool mouseButtonUp(MouseButton b) const { return mouse_.buttons[midx(b)].up; }

    /// This frame's touches in the order they landed; ended ones show once with their phase.
    [[nodiscard]] const std::vector<Touch>& touches() const { return touches_; }
    [[nodiscard]] const Vec3& accelerationG() const { return acceleration_; }
    /// A game pad's button went down since the last frame; false for a pad out of range.
    [[nodiscard]] bool gamepadButtonDown(int pad, GamepadButton b) const {
        return pad >= 0 && pad < MAX_GAMEPADS && b != GamepadButton::None &&
               pads_[static_cast<std::size_t>(pad)].buttons[static_cast<std::size_t>(b)].down;
    }
    /// A game pad's raw axis value, -1..1 (triggers 0..1); 0 for a pad out of range.
    [[nodiscard]] float gamepadAxisValue(int pad, GamepadAxis a) const {
        return pad >= 0 && pad < MAX_GAMEPADS
                   ? pads_[static_cast<std::size_t>(pad)].axes[static_cast<std::size_t>(a)]
                   : 0.0f;
    }
    /// The device of the last press, touch or push up to this frame; `None` before any.
    [[nodiscard]] InputDevice lastDevice() const { return lastDevice_; }
    /// Text typed since the last frame.
    [[nodiscard]] const std::string& inputString() const { return text_; }

    /// Replaces the axis set (the defaults come from `defaultAxes`).
    void setAxes(std::vector<AxisDefinition> axes);
    [[nodiscard]] const std::vector<AxisDefinition>& axes() const { return axes_; }
    /// Logs "Input: unknown <what> '<name>'" once per name, so a wrong name in a frame loop is
    /// reported without flooding the log.
    void reportUnknown(std::string_view what, std::string_view name) const;

private:
    struct Edge {
        bool held = false, down = false, up = false;
    };
    struct Pending {
        bool held = false, down = false, up = false;
    };
    struct PendingTouch {
        std::int64_t finger;
        int id;
        Vec2 position;
        Vec2 lastFramePosition;
        bool reported = false;
        bool ended = false;
        bool cancelled = false;
        bool gone = false; // its end was shown; removed next frame
    };
    struct Pad {
        bool connected = false;
        std::array<float, GAMEPAD_AXIS_COUNT> axes{};
        std::array<Pending, GAMEPAD_BUTTON_COUNT> pending{};
        std::array<Edge, GAMEPAD_BUTTON_COUNT> buttons{};
    };
    struct Mouse {
        Vec2 position{0}, pendingPosition{0}, delta{0}, wheel{0}, pendingWheel{0};
        bool present = false;
        std::array<Pending, MOUSE_BUTTON_COUNT> pending{};
        std::array<Edge, MOUSE_BUTTON_COUNT> buttons{};
    };
    struct VirtualAxis {
        std::string name;
        float value;
    };

    InputDevice lastDevice_ = InputDevice::None;
    InputDevice pendingDevice_ = InputDevice::None;

    static std::size_t idx(Key k) { return static_cast<std::size_t>(k); }
    static std::size_t midx(MouseButton b) { return static_cast<std::size_t>(b); }
    static void press(Pending& p, bool down);
    static void advance(Pending& p, Edge& e);
    PendingTouch* findTouch(std::int64_t finger);
    int freeTouchId() const;
    void updateTouches(float dt);
    void updateAxes(float dt);
    bool heldSource(Key k, GamepadButton b) const;
    bool edgeSource(Key k, GamepadButton b, bool down) const;
    float keyTarget(const AxisDefinition& a) const;
    float sourceValue(std::size_t i, bool raw) const;
    float combined(std::string_view name, bool raw) const;

    std::array<Pending, KEY_COUNT> pendingKeys_{};
    std::array<Edge, KEY_COUNT> keys_{};
    Mouse mouse_;
    std::array<Pad, MAX_GAMEPADS> pads_{};
    std::vector<PendingTouch> pendingTouches_;
    std::vector<Touch> touches_;
    Vec3 acceleration_{0}, pendingAcceleration_{0};
    std::string text_, pendingText_;
    std::vector<AxisDefinition> axes_;
    std::vector<float> axisValues_;
    std::vector<VirtualAxis> virtualAxes_;
    mutable std::vector<std::string> reportedUnknown_;
};

} // namespace engine
