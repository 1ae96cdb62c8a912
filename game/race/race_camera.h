// game/race/race_camera.h — the race camera's controller as the race screens reach it.
#pragma once
#include <string_view>

class VehicleTouchCameraController;

namespace race_camera {
/// The scene's race camera controller (enabled or not). Until the car loader carries its camera
/// link this is the scene's one `VehicleTouchCameraController`. Without one the error
/// "[<who>] No race camera controller: <what> skipped" is logged and null returned, so callers
/// skip the camera step and the race goes on.
[[nodiscard]] VehicleTouchCameraController* cameraScript(std::string_view who, std::string_view what);
} // namespace race_camera
