/*
 * Maps screen pixels onto a rectangle by casting a ray at its plane, and maps its world corners
 * back to pixels. The hit test builds on the first direction, the corner and bounds queries on the
 * second, which find the camera themselves through the root canvas. A null camera means throughout
 * that world x and y already are pixels.
 */
#include "engine/ui/rect_utility.h"

#include "engine/scene/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::optional<Vec2> screenPointToLocalPointInRectangle(const RectTransform& rect, const Vec2& screenPoint,
                                                       const Camera* camera) {
    // The transform is read directly below, so pending layout must be written into it first.
    rect.syncHierarchy();
    Ray ray;
    if (camera) {
        ray = camera->screenPointToRay(screenPoint);
    } else {
        // Overlay: world x, y are pixels; look straight along +Z from in front of everything.
        ray.origin = Vec3(screenPoint, -1e5f);
        ray.direction = VEC3_FORWARD;
    }
    const Transform& t = rect.transform();
    const Vec3 normal = t.forward();
    const float facing = glm::dot(ray.direction, normal);
    // Guards the division: a ray along the plane has no single hit. Either sign of `facing`
    // passes, so a rectangle is also hit from behind.
    if (std::abs(facing) < 1e-6f) return std::nullopt;
    const float distance = glm::dot(t.position() - ray.origin, normal) / facing;
    if (distance < 0) return std::nullopt;
    const Vec3 local = t.inverseTransformPoint(ray.point(distance));
    return Vec2(local);
}

bool rectangleContainsScreenPoint(const RectTransform& rect, const Vec2& screenPoint, const Camera* camera) {
    const auto local = screenPointToLocalPointInRectangle(rect, screenPoint, camera);
    return local && rect.rect().contains(*local);
}

Vec2 worldToScreenPoint(const Camera* camera, const Vec3& world) {
    return camera ? Vec2(camera->worldToScreenPoint(world)) : Vec2(world);
}

Camera* eventCameraOf(const RectTransform& rect) {
    const Canvas* c = rect.rootCanvas();
    return c ? c->eventCamera() : nullptr;
}

std::array<Vec2, 4> screenCorners(const RectTransform& rect) {
    const Camera* cam = eventCameraOf(rect);
    const auto world = rect.worldCorners();
    std::array<Vec2, 4> out;
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = worldToScreenPoint(cam, world[i]);
    return out;
}

Rect screenRectOf(const RectTransform& rect) {
    const auto c = screenCorners(rect);
    Vec2 lo = c[0], hi = c[0];
    // Visits all four corners, since under rotation any of them can be the outermost.
    for (const Vec2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

} // namespace engine
