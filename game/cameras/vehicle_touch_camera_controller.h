// game/cameras/vehicle_touch_camera_controller.h — the race camera: the vehicle camera's five
// modes plus the touch orbit as a sixth.
#pragma once
#include "engine/vehicle/vehicle_camera_controller.h"
#include "game/cameras/camera_swipe_orbit.h"

#include <array>

/// Other parts switch modes by writing `modeExtended` (and `target`); the switch happens in the
/// next late frame step: the old mode is deactivated, the new one activated and reset.
class VehicleTouchCameraController final : public engine::VehicleCameraController {
public:
    enum class ModeExtended {
        AttachTo = 0,
        SmoothFollow = 1,
        MouseOrbit = 2,
        LookAt = 3,
        Free = 4,
        SwipeOrbit = 5
    };
    static constexpr int MODE_EXTENDED_COUNT = 6;
    static constexpr ModeExtended CAMERA_MODE_FREE_ORBIT = ModeExtended::SwipeOrbit;

    ModeExtended modeExtended = ModeExtended::SmoothFollow;
    CameraSwipeOrbit swipeOrbit;

    VehicleTouchCameraController();
    VehicleTouchCameraController(const VehicleTouchCameraController& other);

    /// The next mode in `ModeExtended` order, wrapping to `AttachTo`; only while enabled.
    void NextCameraMode() { nextCameraMode(); }
    /// Places the camera afresh through the active mode; only while enabled.
    void ResetCamera() { resetCamera(); }
    void SetViewConfig(const engine::VehicleViewConfig& config) { setViewConfig(config); }
    /// The swipe orbit's yaw and pitch, degrees.
    [[nodiscard]] engine::Vec2 getCurrentRotation() const { return swipeOrbit.getCurrentRotation(); }
    /// Turns the swipe orbit by `degrees` of yaw in its next frame without touches.
    void addDeltaRotation(float degrees) { swipeOrbit.delta_orbit_x_from_outside += degrees; }

    void nextCameraMode() override;
    void resetCamera() override;
    void setViewConfig(const engine::VehicleViewConfig& config) override;

    [[nodiscard]] engine::VehicleCameraMode& cameraMode(ModeExtended m) { return *d_cameraModes[index(m)]; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    static std::size_t index(ModeExtended m) { return static_cast<std::size_t>(m); }
    void buildModes();
    void AdquireTarget() { acquireTarget(); }
    void ComputeTargetOffset() { computeTargetOffset(); }
    /// The active mode's step time; the touch orbit keeps moving while the game is paused.
    [[nodiscard]] float stepTime() const;
    /// Keeps the base's own mode field in step for readers of the five-mode controller.
    void mirrorMode();

    engine::Transform* d_transform = nullptr;
    ModeExtended d_prevMode = ModeExtended::SmoothFollow;
    std::array<engine::VehicleCameraMode*, MODE_EXTENDED_COUNT> d_cameraModes{};
};
