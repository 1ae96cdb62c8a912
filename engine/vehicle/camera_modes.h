// engine/vehicle/camera_modes.h — the ways a vehicle camera can follow its target.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"

#include <string>

namespace engine {

class SceneObject;
class Transform;
class VehicleCameraController;
class VehicleViewConfig;

/// One way of placing the camera rig. The controller calls, in this slot order: `setViewConfig`
/// when it takes a new car, `initialize` once when enabled, `onEnable` and `reset` when the mode
/// becomes active (reset also on request), `update` every late frame while active, `onDisable`
/// when another mode takes over. `target` may be null; `targetOffset` is the world offset of the
/// point to follow from the target's origin (its centre of mass, when the controller follows it).
class VehicleCameraMode {
public:
    explicit VehicleCameraMode(std::string key = {}) : hotKey(std::move(key)) {}
    virtual ~VehicleCameraMode() = default;
    /// Key name that makes this mode active (as `Input::getKeyDown` names it); empty for none.
    std::string hotKey;
    /// Set by the controller before `initialize`.
    VehicleCameraController* controller = nullptr;

    virtual void setViewConfig(const VehicleViewConfig& config) { (void)config; }
    virtual void initialize(Transform& rig) { (void)rig; }
    virtual void onEnable(Transform& rig, Transform* target, const Vec3& targetOffset);
    virtual void reset(Transform& rig, Transform* target, const Vec3& targetOffset);
    virtual void update(Transform& rig, Transform* target, const Vec3& targetOffset, float dt);
    virtual void onDisable(Transform& rig, Transform* target, const Vec3& targetOffset);
};

/// Rides on a point of the car (the driver's view): takes its position and rotation each frame.
/// While it is on, the car's own looks move to `hiddenLayer`, which the rig's camera skips: the
/// lens sits inside the cabin, and roof, glass and driver would fill it.
class CameraAttachTo final : public VehicleCameraMode {
public:
    static constexpr int OWN_CAR_LAYER = 8;
    CameraAttachTo() : VehicleCameraMode("1") {}
    /// The point to ride on; the target itself when none.
    Ref<SceneObject> attachTarget;
    /// -1 keeps the car drawn.
    int hiddenLayer = OWN_CAR_LAYER;
    void onEnable(Transform& rig, Transform* target, const Vec3& targetOffset) override;
    void reset(Transform& rig, Transform* target, const Vec3& targetOffset) override;
    void update(Transform& rig, Transform* target, const Vec3& targetOffset, float dt) override;
    void onDisable(Transform& rig, Transform* target, const Vec3& targetOffset) override;

private:
    void hideCar(Transform& rig, Transform* target);
    unsigned savedMask_ = 0;
    bool masked_ = false;
};

/// Behind and above the car, turning with it after a short lag.
class CameraSmoothFollow final : public VehicleCameraMode {
public:
    CameraSmoothFollow() : VehicleCameraMode("2") {}
    float distance = 8;        ///< m behind
    float height = 2.6f;       ///< m above
    float heightDamping = 3;   ///< per second
    float rotationDamping = 3; ///< per second
    float minDistance = 4;     ///< m: the closest it is placed by its settings
    /// Share of `height` at which the camera looks over the target.
    float viewHeightRatio = 0.4f;
    void setViewConfig(const VehicleViewConfig& config) override;
    void reset(Transform& rig, Transform* target, const Vec3& targetOffset) override;
    void update(Transform& rig, Transform* target, const Vec3& targetOffset, float dt) override;

private:
    void place(Transform& rig, const Vec3& pivot, float yaw, float h, float dt);
    float yaw_ = 0, height_ = 0;
};

/// A high orbit that keeps its compass direction while the car turns; the left mouse button
/// drags it round, the wheel zooms.
class CameraMouseOrbit final : public VehicleCameraMode {
public:
    CameraMouseOrbit() : VehicleCameraMode("3") {}
    float distance = 12;
    float minDistance = 3, maxDistance = 30;
    float minVerticalAngle = -20, maxVerticalAngle = 80; ///< degrees
    float orbitSpeed = 4;                                ///< degrees per mouse axis unit
    float zoomSpeed = 1.5f;                              ///< m per wheel step
    void setViewConfig(const VehicleViewConfig& config) override;
    void reset(Transform& rig, Transform* target, const Vec3& targetOffset) override;
    void update(Transform& rig, Transform* target, const Vec3& targetOffset, float dt) override;
    [[nodiscard]] Vec2 orbit() const { return {yaw_, pitch_}; }
    /// Pitch in degrees the orbit starts from.
    float startPitch = 32;

private:
    float yaw_ = 0, pitch_ = 32;
};

/// Stands still beside the course and turns to watch the car; moves ahead of it when the car has
/// gone too far away.
class CameraLookAt final : public VehicleCameraMode {
public:
    CameraLookAt() : VehicleCameraMode("4") {}
    float maxDistance = 40; ///< m; beyond it the camera is placed ahead again
    float placeAhead = 25;  ///< m in front of the car when placed
    float placeSide = 6;    ///< m to its side
    float placeHeight = 2;  ///< m above it
    float minDistance = 4;  ///< m; the camera backs off when the car comes closer
    void setViewConfig(const VehicleViewConfig& config) override;
    void reset(Transform& rig, Transform* target, const Vec3& targetOffset) override;
    void update(Transform& rig, Transform* target, const Vec3& targetOffset, float dt) override;
};

/// Flies freely: starts high behind the car looking down on it, "Horizontal" and "Vertical"
/// move, "e" and "q" rise and sink, the right mouse button looks around; it never flies into
/// anything.
class CameraFree final : public VehicleCameraMode {
public:
    CameraFree() : VehicleCameraMode("5") {}
    float moveSpeed = 12;   ///< m/s
    float lookSpeed = 3;    ///< degrees per mouse axis unit
    float startBehind = 9;  ///< m behind the car when placed
    float startHeight = 14; ///< m above it
    void reset(Transform& rig, Transform* target, const Vec3& targetOffset) override;
    void update(Transform& rig, Transform* target, const Vec3& targetOffset, float dt) override;

private:
    float yaw_ = 0, pitch_ = 0;
};

} // namespace engine
