// game/cameras/camera_swipe_orbit.cpp
#include "game/cameras/camera_swipe_orbit.h"

#include "engine/input/input.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/vehicle/vehicle_camera_controller.h"
#include "engine/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {
/// Euler angles read 0..360; the pitch limits are about the horizon, so −10 must not read as 350.
float aroundHorizon(float degrees) {
    return deltaAngle(0, degrees);
}
} // namespace

// Only the wanted distance goes back to its start value. `m_orbitDistance` is left alone, so
// `update` eases towards the new distance instead of jumping. A raised pitch limit moves the view
// only when the next swipe or coasting frame clamps `m_orbit.y`.
void CameraSwipeOrbit::setViewConfig(const VehicleViewConfig& config) {
    distance = initDistance;
    minDistance = config.viewMinDistance;
    minVerticalAngle = config.viewMinHeight;
}

// The camera has to be looked up before `Initialize`, which reads its angles. Setting both
// distances to the same clamped value means the first frame has nothing to ease.
void CameraSwipeOrbit::initialize(Transform& rig) {
    rig_ = &rig;
    m_camera = Ref<Camera>(rig.sceneObject().getComponentInChildren<Camera>(true));
    distance = std::clamp(initDistance, minDistance, maxDistance);
    m_orbitDistance = distance;
    Initialize(rig);
}

// Yaw comes from Euler y and goes into `m_orbit.x`, pitch from Euler x into `m_orbit.y`; `update`
// swaps them back when it builds the rotation.
void CameraSwipeOrbit::Initialize(const Transform& rig) {
    const Vec3 euler = m_camera ? m_camera->transform().eulerAngles() : rig.eulerAngles();
    m_orbit = Vec2(euler.y, aroundHorizon(euler.x));
}

// Angles and zoom survive a reset. Without a target the previous vehicle stays in use for the
// obstacle test.
void CameraSwipeOrbit::reset(Transform&, Transform* target, const Vec3&) {
    if (target)
        m_vehicle = Ref<VehicleController>(target->sceneObject().getComponentInParent<VehicleController>());
}

// Three or more fingers count as none and let the view coast. One resting finger changes nothing,
// so the last step stays in `m_damping` until the finger lifts.
void CameraSwipeOrbit::applyTouches(std::span<const Touch> touches, float dt) {
    if (touches.size() == 1) {
        const Touch& t = touches[0];
        if (t.phase == TouchPhase::Moved) {
            // A drag of 40 pixels in x turns the yaw by 10 degrees; +40 in y lowers the pitch by
            // 10.
            const Vec2 m(t.deltaPosition.x * SWIPE_DEGREES_PER_PIXEL,
                         -t.deltaPosition.y * SWIPE_DEGREES_PER_PIXEL);
            m_damping = m;
            m_orbit.x += m.x;
            m_orbit.y = std::clamp(m_orbit.y + m.y, minVerticalAngle, maxVerticalAngle);
        } else if (t.phase == TouchPhase::Began && rig_) {
            // The rotation trails `m_orbit` because `update` smooths it; re-reading the angles
            // drops the part of the turn not yet shown.
            Initialize(*rig_); // a new swipe starts from the present view
        }
    } else if (touches.size() == 2) {
        const Touch& a = touches[0];
        const Touch& b = touches[1];
        const auto zooming = [](const Touch& t) {
            return t.phase == TouchPhase::Moved || t.phase == TouchPhase::Ended;
        };
        if (a.phase != TouchPhase::Began && b.phase != TouchPhase::Began && (zooming(a) || zooming(b)))
            DetectZoom(a, b);
    } else {
        coast(dt);
    }
}

// Subtracting each delta gives last frame's finger positions. Fingers spreading from 200 to 300
// pixels give z = -5, which brings a distance of 10 down to 8.75.
void CameraSwipeOrbit::DetectZoom(const Touch& a, const Touch& b) {
    const float before = glm::distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
    const float now = glm::distance(a.position, b.position);
    const float z = (before - now) * PINCH_FACTOR;
    distance = std::clamp(distance + z * ZOOM_FACTOR, minDistance, maxDistance);
}

void CameraSwipeOrbit::coast(float dt) {
    // The step shrinks to 5·dt/interna of itself each frame; never grows, however long the frame.
    const float keep = std::min(dt * 5 / interna, 1.0f);
    m_damping *= keep;
    if (m_damping.x < OUTSIDE_REQUEST_THRESHOLD) m_orbit.x += delta_orbit_x_from_outside;
    delta_orbit_x_from_outside = 0;
    m_orbit.x += m_damping.x;
    m_orbit.y = std::clamp(m_orbit.y + m_damping.y, minVerticalAngle, maxVerticalAngle);
}

void CameraSwipeOrbit::update(Transform& rig, Transform* target, const Vec3& targetOffset, float dt) {
    if (!target) return;
    rig_ = &rig;
    const std::vector<Touch>& touches = Input::touches();
    applyTouches(touches, dt);
    // The desktop's pinch.
    const float wheel = engine::Input::getAxis("Mouse ScrollWheel");
    if (wheel != 0) distance = std::clamp(distance - wheel * WHEEL_ZOOM, minDistance, maxDistance);

    // At 60 frames per second a fifteenth of the gap closes per frame: going from 10 to 7 the
    // first step reaches 9.8. The clamp stops long frames from overshooting.
    m_orbitDistance += (distance - m_orbitDistance) * clamp01(distanceDamping * dt);
    const Quat wanted = eulerToQuat(Vec3(m_orbit.y, m_orbit.x, 0));
    rig.setRotation(slerp(rig.rotation(), wanted, clamp01(orbitDamping * dt)));

    const Vec3 pivot = target->position() + targetOffset + VEC3_UP * verticalOffset;
    // Taken from the smoothed rotation just set, not from `wanted`, so the pivot stays on the
    // camera's axis while the turn catches up.
    const Vec3 back = rig.rotation() * Vec3(0, 0, -1);
    rig.setPosition(cameraPosition(pivot, back));
}

Vec3 CameraSwipeOrbit::cameraPosition(const Vec3& pivot, const Vec3& back) const {
    if (m_vehicle && controller && controller->cameraCollisions) {
        const unsigned layers = controller->collisionLayers;
        if (m_camera) {
            const float nearClip = m_camera->nearClipPlane;
            // At least the whole near plane: its corners reach further out than its height.
            const float radius = std::max(nearClip * std::tan(m_camera->fieldOfView * 0.5f * DEG2RAD) + 0.05f,
                                          controller->lensRadius());
            // The floor of zero keeps the reach from turning negative when the near plane lies
            // beyond the orbit distance.
            const float reach = std::max(m_orbitDistance - nearClip, 0.0f);
            return pivot + back * m_vehicle->freeDistance(pivot, back, reach, radius, layers);
        }
        // Without a camera there is no near plane to keep clear, so the test uses no radius and
        // the full distance.
        return pivot + back * m_vehicle->freeDistance(pivot, back, m_orbitDistance, 0, layers);
    }
    return pivot + back * m_orbitDistance;
}
