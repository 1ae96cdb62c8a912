// game/race/hud_pictures.h — the race screen's pictures (warning lamps, damage and engine-speed
// bars, pedals, steering buttons, joysticks, button icons, plates), painted in code.
#pragma once
#include "engine/core/math.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Texture;
}

namespace hud_pictures {

// Sprite paths of the fixed pictures. The icons are light on a clear ground, so a widget's colour
// tints them (the warning lamps turn to the damage colour).
inline constexpr const char* WARNING_ENGINE = "ui/hud/warning_engine";
inline constexpr const char* WARNING_OIL = "ui/hud/warning_oil";
inline constexpr const char* DAMAGE_FRAME = "ui/hud/damage_frame";
inline constexpr const char* DAMAGE_FILL = "ui/hud/damage_fill";
inline constexpr const char* RPM_FILL = "ui/hud/rpm_fill";
inline constexpr const char* PEDAL_THROTTLE = "ui/hud/pedal_throttle";
inline constexpr const char* PEDAL_THROTTLE_PRESSED = "ui/hud/pedal_throttle_pressed";
inline constexpr const char* PEDAL_BRAKE = "ui/hud/pedal_brake";
inline constexpr const char* PEDAL_BRAKE_PRESSED = "ui/hud/pedal_brake_pressed";
inline constexpr const char* BUTTON_LEFT = "ui/hud/button_left";
inline constexpr const char* BUTTON_RIGHT = "ui/hud/button_right";
inline constexpr const char* BUTTON_GAS = "ui/hud/button_gas";
inline constexpr const char* BUTTON_BRAKE = "ui/hud/button_brake";
inline constexpr const char* JOYSTICK_RING = "ui/hud/joystick_ring";
inline constexpr const char* JOYSTICK_KNOB = "ui/hud/joystick_knob";
inline constexpr const char* ICON_RESPAWN = "ui/hud/icon_respawn";
inline constexpr const char* ICON_CAMERA = "ui/hud/icon_camera";
inline constexpr const char* ICON_PAUSE = "ui/hud/icon_pause";

/// Every fixed picture's path, for tests and tools.
inline constexpr const char* ALL[] = {
    WARNING_ENGINE,         WARNING_OIL,   DAMAGE_FRAME,        DAMAGE_FILL,  RPM_FILL,     PEDAL_THROTTLE,
    PEDAL_THROTTLE_PRESSED, PEDAL_BRAKE,   PEDAL_BRAKE_PRESSED, BUTTON_LEFT,  BUTTON_RIGHT, BUTTON_GAS,
    BUTTON_BRAKE,           JOYSTICK_RING, JOYSTICK_KNOB,       ICON_RESPAWN, ICON_CAMERA,  ICON_PAUSE};

enum class PlateKind {
    Button,  ///< dark, with a light rim
    Panel,   ///< darker and see-through, for the pause and finish panels
    Message, ///< plain white with rounded corners, so the widget colour is the box colour
};

/// Makes the fixed pictures known to the UI renderer; painted once per process, so a second call
/// only registers them again.
void registerPictures();
/// The sprite path of a rounded plate for a widget of `size` canvas units (painted at that
/// aspect, so its corners stay round), registered with the UI renderer.
std::string plate(PlateKind kind, engine::Vec2 size);
/// The painted picture of a path from `registerPictures` or `plate`; null for any other.
[[nodiscard]] std::shared_ptr<engine::Texture> texture(std::string_view path);

} // namespace hud_pictures
