/*
 * Places a camera rig around a followed car, with one class for each way of doing it. The modes
 * share a pattern: work out a wanted position from the target, let the controller adjust it when
 * one is set, then write position and rotation to the rig. Angles, heights and zoom live in the
 * mode between frames, and `reset` seeds the angles and smoothed height from the target or the
 * rig, so it has to run before `update` for a sensible start. The driver's view also changes the
 * camera's culling mask and puts it back when it is switched off.
 */
#include "engine/vehicle/camera_modes.h"

#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/vehicle/vehicle_camera_controller.h"
#include "engine/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Degrees about the up axis, 0 along +Z and 90 along +X: forward (1, 0, 0) gives atan2(1, 0),
// which is 90.
float yawOf(const Vec3& forward) {
    return std::atan2(forward.x, forward.z) * RAD2DEG;
}
// Share of the remaining gap to close this frame: rate 3 at dt 0.02 gives 0.06. The clamp stops a
// long frame from overshooting, as rate 3 at dt 0.5 would otherwise give 1.5.
float damp(float rate, float dt) {
    return clamp01(rate * dt);
}
Vec3 pivotOf(const Transform& target, const Vec3& offset) {
    return target.position() + offset;
}
} // namespace

void VehicleCameraMode::onEnable(Transform&, Transform*, const Vec3&) {}
void VehicleCameraMode::reset(Transform&, Transform*, const Vec3&) {}
void VehicleCameraMode::update(Transform&, Transform*, const Vec3&, float) {}
void VehicleCameraMode::onDisable(Transform&, Transform*, const Vec3&) {}

// --- attached
void CameraAttachTo::onEnable(Transform& rig, Transform* target, const Vec3&) {
    hideCar(rig, target);
}

void CameraAttachTo::onDisable(Transform& rig, Transform*, const Vec3&) {
    if (!masked_) return;
    // Only the mask is put back. The car's parts stay on `hiddenLayer`, so they are drawn again
    // only if the saved mask includes that layer.
    if (auto* cam = rig.sceneObject().getComponentInChildren<Camera>(true)) cam->cullingMask = savedMask_;
    masked_ = false;
}

void CameraAttachTo::hideCar(Transform& rig, Transform* target) {
    if (hiddenLayer < 0 || !target) return;
    auto* cam = rig.sceneObject().getComponentInChildren<Camera>(true);
    if (!cam) return;
    // This runs every frame, so the mask is saved only the first time; saving again would store
    // the reduced mask and lose the original.
    if (!masked_) {
        savedMask_ = cam->cullingMask;
        masked_ = true;
    }
    cam->cullingMask = savedMask_ & ~(1u << hiddenLayer);
    // The whole car: looks may be added to it at any time (a body dressed on it later).
    auto* vehicle = target->sceneObject().getComponentInParent<VehicleController>();
    // The target may be a part below the vehicle, so the walk starts from the controller's object,
    // or from the target itself when there is no controller above it.
    SceneObject* car = vehicle ? &vehicle->sceneObject() : &target->sceneObject();
    const auto mark = [this](auto& self, SceneObject& o) -> void {
        // Bodies and shapes keep their layer: casts and contacts filter by it.
        if (o.layer() != hiddenLayer && !o.getComponent<Collider>() && !o.getComponent<Rigidbody>())
            o.setLayer(hiddenLayer);
        // Descends below skipped objects too, so looks parented to a collider are still moved.
        for (SceneObject* c : o.children())
            self(self, *c);
    };
    for (SceneObject* c : car->children())
        mark(mark, *c);
}

void CameraAttachTo::reset(Transform& rig, Transform* target, const Vec3& targetOffset) {
    update(rig, target, targetOffset, 0);
}

void CameraAttachTo::update(Transform& rig, Transform* target, const Vec3&, float) {
    const Transform* point = attachTarget ? &attachTarget->transform() : target;
    if (point) rig.setPositionAndRotation(point->position(), point->rotation());
    hideCar(rig, target);
}

// --- smooth follow
void CameraSmoothFollow::setViewConfig(const VehicleViewConfig& config) {
    distance = config.viewDistance;
    height = config.viewHeight;
    minDistance = config.viewMinDistance;
    // Runs after both values are taken: a configured distance of 3 with a minimum of 4 ends up as
    // 4.
    distance = std::max(distance, minDistance);
}

void CameraSmoothFollow::place(Transform& rig, const Vec3& pivot, float yaw, float h, float dt) {
    const Vec3 back = angleAxis(yaw, VEC3_UP) * Vec3(0, 0, -1);
    Vec3 wanted = pivot + back * distance + VEC3_UP * h;
    // Uses the full `height`, not the smoothed `h`, so the aim point stays steady: 2.6 * 0.4 is
    // 1.04 m above the pivot by default.
    const Vec3 look = pivot + VEC3_UP * (height * viewHeightRatio);
    if (controller) wanted = controller->keepClear(look, controller->overGround(wanted), dt);
    rig.setPosition(wanted);
    rig.lookAt(look);
}

void CameraSmoothFollow::reset(Transform& rig, Transform* target, const Vec3& targetOffset) {
    if (!target) return;
    // Taken over directly, without damping, so the camera does not swing in from an old heading.
    yaw_ = yawOf(target->forward());
    height_ = height;
    place(rig, pivotOf(*target, targetOffset), yaw_, height_, 0);
}

void CameraSmoothFollow::update(Transform& rig, Transform* target, const Vec3& targetOffset, float dt) {
    if (!target) return;
    yaw_ += deltaAngle(yaw_, yawOf(target->forward())) * damp(rotationDamping, dt);
    // `reset` starts this at `height`, so it only moves after `height` itself has been changed.
    height_ += (height - height_) * damp(heightDamping, dt);
    place(rig, pivotOf(*target, targetOffset), yaw_, height_, dt);
}

// --- mouse orbit
void CameraMouseOrbit::setViewConfig(const VehicleViewConfig& config) {
    minDistance = config.viewMinDistance;
    distance = std::max(distance, minDistance);
}

void CameraMouseOrbit::reset(Transform& rig, Transform* target, const Vec3& targetOffset) {
    if (!target) return;
    yaw_ = yawOf(target->forward());
    pitch_ = std::clamp(startPitch, minVerticalAngle, maxVerticalAngle);
    update(rig, target, targetOffset, 0);
}

void CameraMouseOrbit::update(Transform& rig, Transform* target, const Vec3& targetOffset, float dt) {
    if (!target) return;
    if (Input::getMouseButton(0)) {
        yaw_ += Input::getAxis("Mouse X") * orbitSpeed;
        pitch_ -= Input::getAxis("Mouse Y") * orbitSpeed;
    }
    pitch_ = std::clamp(pitch_, minVerticalAngle, maxVerticalAngle);
    // The zoom is kept in `distance` itself, so it survives a `reset`. One unit of wheel axis
    // takes 12 to 10.5.
    distance = std::clamp(distance - Input::getAxis("Mouse ScrollWheel") * zoomSpeed, minDistance, maxDistance);
    const Vec3 pivot = pivotOf(*target, targetOffset);
    // Pitch is applied first, then yaw about world up, which keeps the horizon level. At distance
    // 12 and pitch 32 the camera sits about 6.4 m above the pivot and 10.2 m back.
    const Quat rot = angleAxis(yaw_, VEC3_UP) * angleAxis(pitch_, VEC3_RIGHT);
    Vec3 wanted = pivot + rot * Vec3(0, 0, -distance);
    if (controller) wanted = controller->keepClear(pivot, wanted, dt);
    rig.setPositionAndRotation(wanted, rot);
}

// --- look at
void CameraLookAt::setViewConfig(const VehicleViewConfig& config) {
    minDistance = config.viewMinDistance;
}

void CameraLookAt::reset(Transform& rig, Transform* target, const Vec3& targetOffset) {
    if (!target) return;
    const Vec3 pivot = pivotOf(*target, targetOffset);
    // With the defaults this is about 25.8 m from the pivot. It should stay below `maxDistance`,
    // or `update` would place the camera anew every frame.
    const Vec3 wanted =
        pivot + target->forward() * placeAhead + target->right() * placeSide + VEC3_UP * placeHeight;
    rig.setPosition(controller ? controller->clearPoint(pivot, wanted) : wanted);
    rig.lookAt(pivot);
}

void CameraLookAt::update(Transform& rig, Transform* target, const Vec3& targetOffset, float) {
    if (!target) return;
    const Vec3 pivot = pivotOf(*target, targetOffset);
    const Vec3 away = rig.position() - pivot;
    const float d = glm::length(away);
    if (d > maxDistance) {
        reset(rig, target, targetOffset);
        return;
    }
    Vec3 at = rig.position();
    // Pushes the camera out along its present direction: at 2 m with a minimum of 4 the offset
    // doubles. The lower bound avoids dividing by zero when the camera is on the pivot.
    if (d < minDistance && d > 1e-4f) at = pivot + away * (minDistance / d);
    // Something came between the car and the standing camera: it steps in front of it.
    if (controller) at = controller->clearPoint(pivot, at);
    // The adjusted position is where the next frame starts, so the camera does not return to its
    // earlier spot by itself.
    rig.setPosition(at);
    rig.lookAt(pivot);
}

// --- free
void CameraFree::reset(Transform& rig, Transform* target, const Vec3& targetOffset) {
    if (target) {
        const Vec3 pivot = pivotOf(*target, targetOffset);
        const Vec3 back = angleAxis(yawOf(target->forward()), VEC3_UP) * Vec3(0, 0, -1);
        const Vec3 wanted = pivot + back * startBehind + VEC3_UP * startHeight;
        rig.setPosition(controller ? controller->clearPoint(pivot, wanted) : wanted);
        rig.lookAt(pivot);
    }
    // Without a target the rig stays where it is. Either way the angles are read back from the
    // rig, so the first `update` continues from the present view.
    const Vec3 f = rig.forward();
    yaw_ = yawOf(f);
    // Looking down is positive pitch: a forward y of -0.5 gives 30 degrees. The clamp keeps
    // rounding just past 1 from making asin return NaN.
    pitch_ = -std::asin(std::clamp(f.y, -1.0f, 1.0f)) * RAD2DEG;
}

void CameraFree::update(Transform& rig, Transform*, const Vec3&, float dt) {
    if (Input::getMouseButton(1)) {
        yaw_ += Input::getAxis("Mouse X") * lookSpeed;
        pitch_ = std::clamp(pitch_ - Input::getAxis("Mouse Y") * lookSpeed, -89.0f, 89.0f);
    }
    const Quat rot = angleAxis(yaw_, VEC3_UP) * angleAxis(pitch_, VEC3_RIGHT);
    const float rise = (Input::getKey(Key::E) ? 1.0f : 0.0f) - (Input::getKey(Key::Q) ? 1.0f : 0.0f);
    // The two axes move along the view, while E and Q move along world up whatever the pitch.
    const Vec3 move = rot * Vec3(Input::getAxis("Horizontal"), 0, Input::getAxis("Vertical")) + VEC3_UP * rise;
    const Vec3 from = rig.position(), to = from + move * (moveSpeed * dt);
    Vec3 at = to;
    if (controller) {
        at = controller->clearPoint(from, to);
        const Vec3 rest = to - at;
        // Blocked: slide on along the level (over the ground, under a roof), then up or down.
        if (glm::length(rest) > 1e-4f) {
            // Each step starts from the point the last one reached. Flying diagonally down onto
            // level ground therefore keeps the sideways part even when the downward part stays
            // blocked.
            at = controller->clearPoint(at, at + Vec3(rest.x, 0, rest.z));
            at = controller->clearPoint(at, at + Vec3(0, rest.y, 0));
        }
    }
    rig.setPositionAndRotation(at, rot);
}

} // namespace engine
