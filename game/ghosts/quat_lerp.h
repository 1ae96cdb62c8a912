// game/ghosts/quat_lerp.h — normalised linear interpolation of rotations, as ghost playback uses it.
#pragma once
#include "engine/core/math.h"

namespace ghosts_detail {

/// From `a` at 0 to `b` at 1 along the shorter arc, normalised; `t` is not clamped, so values beyond
/// 1 extrapolate. An all-zero sum (opposite inputs at the midpoint) answers `a`.
[[nodiscard]] inline engine::Quat nlerpUnclamped(const engine::Quat& a, const engine::Quat& b, float t) {
    const float sign = glm::dot(a, b) < 0 ? -1.0f : 1.0f;
    const engine::Quat q = a * (1.0f - t) + b * (sign * t);
    const float len = glm::length(q);
    return len > 1e-12f ? q / len : a;
}

} // namespace ghosts_detail
