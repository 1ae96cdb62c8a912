/*
 * Decides which part of a filled image shows, in uv with y up. Linear fills are a rectangle from
 * `fillBounds`; radial fills turn a point into an angle from a start direction and compare it with
 * the swept share.
 */
#include "engine/ui/image.h"

#include <cmath>

namespace engine {

namespace {

/// Clockwise angle in degrees (0..360) from `start` to `v`.
float clockwiseAngle(const Vec2& start, const Vec2& v) {
    const float cross = start.x * v.y - start.y * v.x;
    const float dot = start.x * v.x + start.y * v.y;
    // `atan2` grows counterclockwise, hence the minus: from up (0, 1) to right (1, 0) it gives
    // -90, so the result is 90.
    float a = -std::atan2(cross, dot) * RAD2DEG;
    if (a < 0) a += 360;
    return a;
}

Vec2 rotateCcw(const Vec2& v, float degrees) {
    const float r = degrees * DEG2RAD, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

} // namespace

Rect Image::fillBounds() const {
    if (type != ImageType::Filled) return {0, 0, 1, 1};
    const float f = fillAmount_;
    if (fillMethod == FillMethod::Horizontal)
        return fillOrigin == 1 ? Rect{1 - f, 0, f, 1} : Rect{0, 0, f, 1};
    if (fillMethod == FillMethod::Vertical) return fillOrigin == 1 ? Rect{0, 1 - f, 1, f} : Rect{0, 0, 1, f};
    return {0, 0, 1, 1};
}

bool Image::fillCovers(const Vec2& uv) const {
    if (type != ImageType::Filled) return true;
    // Settled before the angles, as the tolerance at the end would still draw a thin ray at 0.
    if (fillAmount_ <= 0) return false;
    if (fillAmount_ >= 1) return true;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        const Rect b = fillBounds();
        return b.contains(uv);
    }
    Vec2 centre, start;
    float sweep = 360;
    // Wraps any origin into 0..3, negative ones too: -1 becomes 3 and 5 becomes 1.
    const int o = ((fillOrigin % 4) + 4) % 4;
    switch (fillMethod) {
    case FillMethod::Radial360: {
        static const Vec2 STARTS[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        centre = {0.5f, 0.5f};
        start = STARTS[o];
        break;
    }
    case FillMethod::Radial180: {
        static const Vec2 CENTRES[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static const Vec2 INWARD[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        centre = CENTRES[o];
        // Clockwise it starts on the edge to the inward direction's left.
        start = rotateCcw(INWARD[o], fillClockwise ? 90.0f : -90.0f);
        sweep = 180;
        break;
    }
    default: { // Radial90
        static const Vec2 CORNERS[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        centre = CORNERS[o];
        // The diagonal turned by 45 degrees lies along an edge: from the lower left corner,
        // clockwise starts at the left edge and ends at the bottom one.
        const Vec2 inward = glm::normalize(Vec2(0.5f) - centre);
        start = rotateCcw(inward, fillClockwise ? 45.0f : -45.0f);
        sweep = 90;
        break;
    }
    }
    const Vec2 v = uv - centre;
    // The centre itself has no angle, so it counts as drawn.
    if (v == Vec2(0)) return true;
    float angle = clockwiseAngle(start, v);
    // Mirrors the angle, but leaves 0 alone: as 360 the starting edge would fall outside the
    // sweep.
    if (!fillClockwise) angle = angle == 0 ? 0 : 360 - angle;
    return angle <= fillAmount_ * sweep + 1e-4f;
}

} // namespace engine
