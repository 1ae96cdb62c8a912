/*
 * Turns a list of recorded poses into a denser one, a segment at a time. Each call picks four
 * neighbouring entries, clamping indices at the ends of the list, and appends points to the
 * caller's list. Positions follow a cubic through the two middle entries, while rotations are
 * blended between those two alone. Nothing is kept between calls, so the caller must go through
 * the segments in order.
 */
#include "game/ghosts/ghosts.h"
#include "game/ghosts/quat_lerp.h"

#include <cassert>

int Ghosts::splineinterpolation::ClampListPos(int pos, int length) {
    if (pos < 0) pos = 0;
    // Runs last, so a `length` of 0 gives -1; callers need a list that is not empty.
    if (pos >= length) pos = length - 1;
    return pos;
}

engine::Vec3 Ghosts::splineinterpolation::GetCatmullRomPosition(float t, const engine::Vec3& p0,
                                                                const engine::Vec3& p1,
                                                                const engine::Vec3& p2,
                                                                const engine::Vec3& p3) {
    // At t = 1 the four terms add up to 2 * p2, which the factor 0.5 turns into p2. For evenly
    // spaced values 0, 1, 2, 3 both c and d are 0, and t = 0.5 gives 0.5 * (2 + 2 * 0.5) = 1.5.
    const engine::Vec3 a = 2.0f * p1;
    const engine::Vec3 b = p2 - p0;
    const engine::Vec3 c = 2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3;
    const engine::Vec3 d = -p0 + 3.0f * p1 - 3.0f * p2 + p3;
    return 0.5f * (a + (b * t) + (c * (t * t)) + (d * (t * t * t)));
}

void Ghosts::splineinterpolation::DisplayCatmullRomSpline(const std::vector<PositionAndRotation>& positions,
                                                          int pos, int interpolationcount,
                                                          std::vector<PositionAndRotation>& returnvaluelist) {
    const int n = static_cast<int>(positions.size());
    assert(pos >= 0 && pos < n && "DisplayCatmullRomSpline: pos must index the list");
    assert(interpolationcount > 0 && "DisplayCatmullRomSpline: at least one point per segment");
    // With five entries, pos 0 uses 0, 0, 1, 2 and pos 3 uses 2, 3, 4, 4.
    const PositionAndRotation& e0 = positions[static_cast<std::size_t>(ClampListPos(pos - 1, n))];
    const PositionAndRotation& e1 = positions[static_cast<std::size_t>(pos)];
    const PositionAndRotation& e2 = positions[static_cast<std::size_t>(ClampListPos(pos + 1, n))];
    const PositionAndRotation& e3 = positions[static_cast<std::size_t>(ClampListPos(pos + 2, n))];
    const engine::Vec3 p0 = e0.position, p1 = e1.position, p2 = e2.position, p3 = e3.position;
    const engine::Quat r1 = e1.rotation, r2 = e2.rotation;
    const float step = 1.0f / static_cast<float>(interpolationcount);
    for (int i = 1; i <= interpolationcount; ++i) {
        const float t = step * static_cast<float>(i);
        // Rounding in step * i may carry t slightly past 1, and the rotation blend would
        // extrapolate there, so its t is clamped.
        returnvaluelist.emplace_back(GetCatmullRomPosition(t, p0, p1, p2, p3),
                                     ghosts_detail::nlerpUnclamped(r1, r2, engine::clamp01(t)));
    }
}
