/*
 * Drives a camera rig through interchangeable modes and offers queries that keep the lens out of
 * walls and above terrain. OnEnable sets rig_ and each mode's back pointer, which later calls
 * depend on. LateUpdate then picks up a changed target, refreshes the target offset, chooses the
 * mode from the keys, hands over between modes and updates the active one. Wall queries go through
 * the target car's freeDistance, and clearDistance_ carries the pull-in from one keepClear call to
 * the next until a reset or mode switch.
 */
#include "engine/vehicle/vehicle_camera_controller.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain_collider.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/vehicle/vehicle_controller.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace engine {

VehicleCameraController::VehicleCameraController(const VehicleCameraController& other)
    : Component(other), target(other.target), followCenterOfMass(other.followCenterOfMass),
      useUnscaledTime(other.useUnscaledTime), cameraCollisions(other.cameraCollisions),
      collisionLayers(other.collisionLayers), changeCameraKey(other.changeCameraKey), mode(other.mode),
      attachTo(other.attachTo), smoothFollow(other.smoothFollow), mouseOrbit(other.mouseOrbit),
      lookAt(other.lookAt), freeView(other.freeView) {}

VehicleCameraMode& VehicleCameraController::modeObject(Mode m) {
    switch (m) {
    case Mode::AttachTo:
        return attachTo;
    case Mode::SmoothFollow:
        return smoothFollow;
    case Mode::MouseOrbit:
        return mouseOrbit;
    case Mode::LookAt:
        return lookAt;
    case Mode::Free:
        break;
    }
    return freeView;
}

Transform* VehicleCameraController::targetTransform() const {
    return target ? &target->transform() : nullptr;
}

float VehicleCameraController::frameTime() const {
    return useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
}

// The rig and the modes are set up first because acquireTarget ends in a reset, which returns
// early without rig_. That reset still uses the old targetOffset_, so the active mode is reset
// once more after the offset is computed.
void VehicleCameraController::OnEnable() {
    rig_ = &transform();
    for (int i = 0; i < MODE_COUNT; ++i) {
        VehicleCameraMode& m = modeObject(static_cast<Mode>(i));
        m.controller = this;
        m.initialize(*rig_);
    }
    acquireTarget();
    computeTargetOffset();
    // Stored after acquireTarget, which may swap target for the car's lookAtPoint; storing the
    // earlier value would make LateUpdate see a new target on its next run.
    prevTarget_ = target;
    modeObject(mode).onEnable(*rig_, targetTransform(), targetOffset_);
    modeObject(mode).reset(*rig_, targetTransform(), targetOffset_);
    prevMode_ = mode;
}

void VehicleCameraController::OnDisable() {
    if (rig_) modeObject(mode).onDisable(*rig_, targetTransform(), targetOffset_);
}

void VehicleCameraController::acquireTarget() {
    if (target) {
        if (auto* config = target->getComponent<VehicleViewConfig>()) {
            if (config->lookAtPoint) target = config->lookAtPoint;
            setViewConfig(*config);
        }
    }
    // Dropped before the search, so a target without a Rigidbody gets a zero offset instead of the
    // previous car's centre of mass.
    targetBody_.reset();
    if (followCenterOfMass && target) {
        if (Rigidbody* rb = target->getComponentInParent<Rigidbody>()) {
            targetBody_ = Ref<Rigidbody>(rb);
            localTargetOffset_ = rb->centerOfMass();
        }
    }
    resetCamera();
}

void VehicleCameraController::computeTargetOffset() {
    Transform* t = targetTransform();
    targetOffset_ =
        followCenterOfMass && targetBody_ && t ? t->transformDirection(localTargetOffset_) : Vec3(0);
}

void VehicleCameraController::setViewConfig(const VehicleViewConfig& config) {
    for (int i = 0; i < MODE_COUNT; ++i)
        modeObject(static_cast<Mode>(i)).setViewConfig(config);
}

// Changes only the mode field: 4 wraps to (4 + 1) % 5 = 0, and LateUpdate does the handover when
// it sees that mode differs from prevMode_.
void VehicleCameraController::nextCameraMode() {
    if (!isActiveAndEnabled()) return;
    mode = static_cast<Mode>((static_cast<int>(mode) + 1) % MODE_COUNT);
}

void VehicleCameraController::resetCamera() {
    if (!isActiveAndEnabled() || !rig_) return;
    clearDistance_ = Physics::INF;
    modeObject(mode).reset(*rig_, targetTransform(), targetOffset_);
}

void VehicleCameraController::LateUpdate() {
    if (target != prevTarget_) {
        acquireTarget();
        prevTarget_ = target;
    }
    computeTargetOffset();
    if (!changeCameraKey.empty() && Input::getKeyDown(changeCameraKey)) {
        nextCameraMode();
    } else {
        for (int i = 0; i < MODE_COUNT; ++i) {
            const auto& key = modeObject(static_cast<Mode>(i)).hotKey;
            if (!key.empty() && Input::getKeyDown(key)) mode = static_cast<Mode>(i);
        }
    }
    // Compared with prevMode_ so that a mode set directly from outside is handed over too; the old
    // mode is shut down before the new one starts.
    if (mode != prevMode_) {
        clearDistance_ = Physics::INF;
        modeObject(prevMode_).onDisable(*rig_, targetTransform(), targetOffset_);
        modeObject(mode).onEnable(*rig_, targetTransform(), targetOffset_);
        modeObject(mode).reset(*rig_, targetTransform(), targetOffset_);
        prevMode_ = mode;
    }
    modeObject(mode).update(*rig_, targetTransform(), targetOffset_, frameTime());
}

float VehicleCameraController::lensRadius() const {
    const Camera* cam = rig_ ? rig_->sceneObject().getComponentInChildren<Camera>() : nullptr;
    if (!cam) return 0.35f;
    // Half the near plane's diagonal: its corners are what pokes into a wall first.
    const float halfHeight = cam->nearClipPlane * std::tan(cam->fieldOfView * 0.5f * DEG2RAD);
    const float aspect = std::max(cam->aspect(), 1.0f);
    return halfHeight * std::sqrt(1 + aspect * aspect) + 0.1f;
}

float VehicleCameraController::freeLength(const Vec3& pivot, const Vec3& dir, float length) const {
    auto* vehicle = target ? target->getComponentInParent<VehicleController>() : nullptr;
    if (!cameraCollisions || !vehicle) return length;
    // The car's own colliders are skipped by freeDistance; a contact at 5 m gives 4.98 here, one
    // at 0.01 m gives 0.
    const float free = vehicle->freeDistance(pivot, dir, length, lensRadius(), collisionLayers);
    // A hair short of the contact, so a cast from there along the surface starts clear of it.
    return free < length ? std::max(free - 0.02f, 0.0f) : length;
}

Vec3 VehicleCameraController::clearPoint(const Vec3& pivot, const Vec3& wanted) const {
    const Vec3 ray = wanted - pivot;
    const float length = glm::length(ray);
    if (length < 1e-4f) return wanted;
    const Vec3 dir = ray / length;
    return pivot + dir * freeLength(pivot, dir, length);
}

Vec3 VehicleCameraController::overGround(const Vec3& wanted) const {
    if (!cameraCollisions || !(groundClearance > 0)) return wanted;
    // From well above, so a camera already below the surface still finds it.
    constexpr float PROBE = 40; // m
    std::array<Collider*, 4> passed{};
    std::size_t n = 0;
    RaycastHit hit;
    // Covers 40 m above to 40 m below wanted. Each non-terrain hit joins passed and is ignored by
    // the next cast; after four of them, a fifth such hit ends the search and wanted is returned
    // unchanged.
    while (Physics::raycast(wanted + Vec3(0, PROBE, 0), Vec3(0, -1, 0), hit, 2 * PROBE, collisionLayers,
                            std::span<Collider* const>(passed.data(), n))) {
        if (dynamic_cast<TerrainCollider*>(hit.collider)) {
            Vec3 out = wanted;
            out.y = std::max(out.y, hit.point.y + groundClearance);
            return out;
        }
        // A beam, a branch or the car itself over the ground: look through it.
        if (n == passed.size()) break;
        passed[n++] = hit.collider;
    }
    return wanted;
}

// Call it once per frame, since each call advances the release by dt.
Vec3 VehicleCameraController::keepClear(const Vec3& pivot, const Vec3& wanted, float dt) {
    const Vec3 ray = wanted - pivot;
    const float length = glm::length(ray);
    if (length < 1e-4f) return wanted;
    const Vec3 dir = ray / length;
    const float free = freeLength(pivot, dir, length);
    // Pulling in is immediate, going out is eased: held at 3 m with 8 m free, a 0.02 s step at
    // clearRelease 3 gives 3 + 5 * 0.06 = 3.3 m. The clamp stops a long frame from overshooting.
    if (free < clearDistance_)
        clearDistance_ = free; // never a frame inside
    else
        clearDistance_ += (free - clearDistance_) * clamp01(clearRelease * dt);
    // The easing only creeps towards the full length, so the last millimetre counts as released.
    // Infinity then lets a longer view line be used at once if it is clear.
    if (clearDistance_ >= length - 1e-3f) clearDistance_ = Physics::INF;
    return pivot + dir * std::min(clearDistance_, length);
}

} // namespace engine
