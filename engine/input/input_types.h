// engine/input/input_types.h — touches, mouse buttons and game-pad controls.
#pragma once
#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

/// One finger on the screen during one frame. Positions are pixels from the lower left corner.
struct Touch {
    /// Small and stable while the finger stays down; the lowest free number when it lands.
    int fingerId = 0;
    Vec2 position{0};
    /// Movement since the previous frame, in pixels.
    Vec2 deltaPosition{0};
    /// Seconds since the previous frame (unscaled).
    float deltaTime = 0;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

enum class MouseButton { Left, Right, Middle, Count };

/// The kind of device the player pressed, touched or pushed last: what on-screen prompts and
/// controls are for. `Pointer` is a mouse button (and the touch a mouse click stands for).
enum class InputDevice { None, Touch, Pointer, Keyboard, Gamepad };
inline constexpr int MOUSE_BUTTON_COUNT = static_cast<int>(MouseButton::Count);

/// Same order as the common controller layouts, so a backend can map by number.
/// Stick Y axes are positive upwards; triggers run 0..1.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
inline constexpr int GAMEPAD_AXIS_COUNT = static_cast<int>(GamepadAxis::Count);

enum class GamepadButton {
    South,
    East,
    West,
    North,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    None,
    Count = None
};
inline constexpr int GAMEPAD_BUTTON_COUNT = static_cast<int>(GamepadButton::Count);
inline constexpr int MAX_GAMEPADS = 4;

} // namespace engine
