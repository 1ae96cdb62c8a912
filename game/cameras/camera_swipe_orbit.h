// game/cameras/camera_swipe_orbit.h — the touch orbit around the car: one finger turns it (and it
// coasts on after the finger lifts), two fingers pinch to zoom, obstacles pull the camera in.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/vehicle/camera_modes.h"

#include <span>

namespace engine {
class Camera;
struct Touch;
class VehicleController;
} // namespace engine

class CameraSwipeOrbit final : public engine::VehicleCameraMode {
public:
    static constexpr float SWIPE_DEGREES_PER_PIXEL = 0.25f;
    static constexpr float PINCH_FACTOR = 0.05f;
    static constexpr float ZOOM_FACTOR = 0.25f;
    /// Below this (signed) remaining swipe step, a yaw request from outside is applied.
    static constexpr float OUTSIDE_REQUEST_THRESHOLD = 0.001f;
    /// m of `distance` per mouse-wheel step; the wheel pulls the camera closer when turned away.
    static constexpr float WHEEL_ZOOM = 1.5f;

    float distance = 10;      ///< wanted distance from the pivot, m (replaced at initialisation)
    float verticalOffset = 0; ///< pivot height above the target point, m
    float minVerticalAngle = -20, maxVerticalAngle = 80; ///< degrees
    float orbitDamping = 16;                             ///< rotation smoothing rate, 1/s
    float interna = 1.000001f;                           ///< inertia divisor: larger coasts longer
    float minDistance = 3, maxDistance = 25;             ///< zoom limits, m
    float initDistance = 7;                              ///< m
    float distanceDamping = 4;                           ///< distance smoothing rate, 1/s

    engine::Ref<engine::VehicleController> m_vehicle;
    engine::Ref<engine::Camera> m_camera;
    /// x yaw, y pitch, degrees.
    engine::Vec2 m_orbit{0};
    /// Smoothed distance actually used, m.
    float m_orbitDistance = 0;
    /// The last swipe step, degrees per frame; decays while no finger turns the view.
    engine::Vec2 m_damping{0};
    /// Yaw change asked for from outside, degrees; consumed by the next frame without touches.
    float delta_orbit_x_from_outside = 0;

    void setViewConfig(const engine::VehicleViewConfig& config) override;
    void initialize(engine::Transform& rig) override;
    void reset(engine::Transform& rig, engine::Transform* target, const engine::Vec3& targetOffset) override;
    void update(engine::Transform& rig, engine::Transform* target, const engine::Vec3& targetOffset,
                float dt) override;
    // Activation and deactivation leave the view as it is.
    void onEnable(engine::Transform&, engine::Transform*, const engine::Vec3&) override {}
    void onDisable(engine::Transform&, engine::Transform*, const engine::Vec3&) override {}

    [[nodiscard]] engine::Vec2 getCurrentRotation() const { return m_orbit; }

    /// The orbit's reaction to one frame's touches (the first part of `update`).
    void applyTouches(std::span<const engine::Touch> touches, float dt);

private:
    /// Re-reads the orbit angles from the camera (the rig when it has none).
    void Initialize(const engine::Transform& rig);
    void DetectZoom(const engine::Touch& a, const engine::Touch& b);
    void coast(float dt);
    [[nodiscard]] engine::Vec3 cameraPosition(const engine::Vec3& pivot, const engine::Vec3& back) const;
    engine::Transform* rig_ = nullptr;
};
