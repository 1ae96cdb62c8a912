/*
 * Keeps the enabled cameras of the active `EngineContext` in a list and converts points between
 * world, viewport and screen. Cameras join and leave through their enable hooks. Matrices are
 * rebuilt from the current fields and transform on every call, so there is no cache to refresh
 * after a change. Screen conversions go through the viewport ones, and rays are built from two
 * screen conversions.
 */
#include "engine/scene/camera.h"

#include "engine/core/screen.h"
#include "engine/core/context.h"
#include "engine/scene/scene_manager.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {
struct Cameras {
    ComponentList<Camera> list;
};
ComponentList<Camera>& cameras() {
    return EngineContext::active().get<Cameras>().list;
}
} // namespace

void Camera::OnEnable() {
    // `order_` is fixed at construction, so a camera that is disabled and enabled again returns to
    // its old place.
    cameras().join(*this, order_);
}

void Camera::OnDisable() {
    cameras().leave(*this);
}

const std::vector<Camera*>& Camera::allCameras() {
    // This is the live list, not a copy: enabling or disabling a camera while looping over it
    // invalidates the iterators.
    return cameras().items();
}

Camera* Camera::main() {
    SceneManager* scenes = SceneManager::current();
    if (!scenes) return nullptr;
    for (SceneObject* o : scenes->findObjectsWithTag("MainCamera"))
        if (auto* c = o->getComponent<Camera>(); c && c->isActiveAndEnabled()) return c;
    return nullptr;
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {viewport.x * w, viewport.y * h, viewport.width * w, viewport.height * h};
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Scale is left out, so a scaled object does not distort view distances.
    const Mat4 world = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(world);
}

Mat4 Camera::projectionMatrix() const {
    // Left-handed view space (Z forward) into OpenGL's -1..1 depth range.
    if (orthographic) {
        // A size of 5 with an aspect of 2 shows 20 m by 10 m.
        const float h = orthographicSize, w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(fieldOfView * DEG2RAD, aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    const Vec4 clip = viewProjectionMatrix() * Vec4(world, 1);
    const Vec3 view = Vec3(viewMatrix() * Vec4(world, 1));
    // Keeps the division finite for points level with the camera. Behind a perspective camera w is
    // negative and x and y come out mirrored, so check that the returned z is positive.
    const float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, view.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec3 v = worldToViewportPoint(world);
    const Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::viewportToWorldPoint(const Vec3& point) const {
    // Point on the view ray at distance z along the forward axis.
    const Vec2 ndc{point.x * 2 - 1, point.y * 2 - 1};
    const Mat4 inverseProjection = glm::inverse(projectionMatrix());
    Vec4 nearPoint = inverseProjection * Vec4(ndc, -1, 1);
    nearPoint /= nearPoint.w;
    Vec3 view;
    if (orthographic) {
        // Orthographic rays are parallel, so x and y hold at any depth.
        view = Vec3(nearPoint.x, nearPoint.y, point.z);
    } else {
        // Stretches the near-plane point along its ray from the eye: with the near plane at 0.3, a
        // z of 3 scales it by 10.
        const float scale = point.z / nearPoint.z;
        view = Vec3(nearPoint) * scale;
    }
    return Vec3(glm::inverse(viewMatrix()) * Vec4(view, 1));
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    const Rect r = pixelRect();
    // An empty viewport maps to its lower left corner instead of dividing by zero.
    const float vx = r.width > 0 ? (screen.x - r.x) / r.width : 0;
    const float vy = r.height > 0 ? (screen.y - r.y) / r.height : 0;
    return viewportToWorldPoint({vx, vy, screen.z});
}

Ray Camera::screenPointToRay(const Vec2& screen) const {
    const Vec3 a = screenToWorldPoint({screen.x, screen.y, nearClipPlane});
    // One metre deeper along the forward axis; the difference gives the direction in both
    // projections.
    const Vec3 b = screenToWorldPoint({screen.x, screen.y, nearClipPlane + 1});
    return {a, normalizedOrZero(b - a)};
}

} // namespace engine
