// engine/ui/rect_utility.h — between screen pixels and a rectangle's own space.
#pragma once
#include "engine/core/math.h"

#include <array>
#include <optional>

namespace engine {

class Camera;
class RectTransform;

/// The point in `rect`'s own space (pivot at the origin, canvas units) under the screen point
/// (pixels from the lower left). `camera` is the event's camera: null for an overlay canvas.
/// Empty when the view ray runs along the rectangle's plane or meets it behind the camera.
[[nodiscard]] std::optional<Vec2>
screenPointToLocalPointInRectangle(const RectTransform& rect, const Vec2& screenPoint, const Camera* camera);
/// Whether the screen point lies on the rectangle (edges included).
[[nodiscard]] bool rectangleContainsScreenPoint(const RectTransform& rect, const Vec2& screenPoint,
                                                const Camera* camera);
/// A world point in screen pixels, through `camera` (null: the point is in pixels already).
[[nodiscard]] Vec2 worldToScreenPoint(const Camera* camera, const Vec3& world);
/// The rectangle's corners on screen (lower left, upper left, upper right, lower right), through
/// the event camera of its canvas.
[[nodiscard]] std::array<Vec2, 4> screenCorners(const RectTransform& rect);
/// Screen-space bounds of the rectangle.
[[nodiscard]] Rect screenRectOf(const RectTransform& rect);
/// The event camera of the canvas the rectangle belongs to; null for an overlay or no canvas.
[[nodiscard]] Camera* eventCameraOf(const RectTransform& rect);

} // namespace engine
