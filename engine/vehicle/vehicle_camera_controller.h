// engine/vehicle/vehicle_camera_controller.h — moves the camera rig with one of five modes.
#pragma once
#include "engine/physics/physics.h"
#include "engine/scene/component.h"
#include "engine/vehicle/camera_modes.h"

#include <string>

namespace engine {

class Rigidbody;
class VehicleViewConfig;

/// On the camera rig (the camera object or its parent). Late each frame: notices a new target,
/// switches modes on the change-camera key (next mode) or a mode's hot key, and runs the active
/// mode. A game may derive from it to add modes; the steps are protected for that.
class VehicleCameraController : public Component {
public:
    enum class Mode { AttachTo = 0, SmoothFollow = 1, MouseOrbit = 2, LookAt = 3, Free = 4 };
    static constexpr int MODE_COUNT = 5;

    /// The object to follow.
    Ref<SceneObject> target;
    bool followCenterOfMass = true;
    bool useUnscaledTime = false;
    /// Modes keep the camera out of walls on these layers.
    bool cameraCollisions = true;
    unsigned collisionLayers = Layers::DEFAULT_RAYCAST;
    std::string changeCameraKey = "c";
    Mode mode = Mode::SmoothFollow;

    CameraAttachTo attachTo;
    CameraSmoothFollow smoothFollow;
    CameraMouseOrbit mouseOrbit;
    CameraLookAt lookAt;
    CameraFree freeView;

    VehicleCameraController() = default;
    VehicleCameraController(const VehicleCameraController& other);

    /// The mode object for `m`.
    [[nodiscard]] VehicleCameraMode& modeObject(Mode m);
    /// Moves to the next mode, wrapping after the last; only while enabled.
    virtual void nextCameraMode();
    /// Places the camera afresh through the active mode; only while enabled.
    virtual void resetCamera();
    /// Hands a car's view settings to every mode.
    virtual void setViewConfig(const VehicleViewConfig& config);

    /// The world offset of the followed point from the target's origin this frame.
    [[nodiscard]] const Vec3& targetOffset() const { return targetOffset_; }
    [[nodiscard]] Transform* targetTransform() const;
    /// `wanted` pulled towards `pivot` so that the lens stays clear of everything on
    /// `collisionLayers` but the target car (when camera collisions are on and the target is a
    /// car): pulled in at once when something comes between, let out again over about a second.
    /// `dt` in s; the release starts afresh after a mode switch or a reset.
    [[nodiscard]] Vec3 keepClear(const Vec3& pivot, const Vec3& wanted, float dt);
    /// The same without easing: the nearest point towards `wanted` the lens can reach from `pivot`.
    [[nodiscard]] Vec3 clearPoint(const Vec3& pivot, const Vec3& wanted) const;
    /// Radius in m of a sphere around the camera that holds its near plane, with a margin: a lens
    /// of that size never shows the inside of what it touches.
    [[nodiscard]] float lensRadius() const;
    /// Per second: how fast a pulled-in camera goes back out.
    float clearRelease = 3;
    /// m: the least height above the ground the following camera keeps; a slope rising behind the
    /// car lifts it instead of pulling it down into the hillside.
    float groundClearance = 1.4f;
    /// `wanted` raised to `groundClearance` above the terrain right under it (other colliders
    /// above the ground are looked through); unchanged without camera collisions or ground.
    [[nodiscard]] Vec3 overGround(const Vec3& wanted) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    /// Takes the view settings and centre of mass of `target`, then resets.
    void acquireTarget();
    void computeTargetOffset();
    [[nodiscard]] float frameTime() const;

    Transform* rig_ = nullptr;
    Ref<SceneObject> prevTarget_;
    Mode prevMode_ = Mode::SmoothFollow;
    Ref<Rigidbody> targetBody_;
    Vec3 localTargetOffset_{0};
    Vec3 targetOffset_{0};
    /// The distance a blocked view line was pulled in to; infinite when not pulled in.
    float clearDistance_ = Physics::INF;

private:
    [[nodiscard]] float freeLength(const Vec3& pivot, const Vec3& dir, float length) const;
};

} // namespace engine
