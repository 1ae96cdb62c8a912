/*
 * Converts between Euler angles in degrees, axis angles and quaternions, and adds the vector,
 * scalar and colour helpers that go with them. The functions keep no state. angleAxis and
 * lookRotation pass directions through normalizedOrZero, so a zero direction gives the identity
 * rather than a division by zero. deltaAngle and pingPong are both built on repeat.
 */
#include "engine/core/math.h"

namespace engine {

Quat eulerToQuat(const Vec3& degrees) {
    const Quat qx = glm::angleAxis(degrees.x * DEG2RAD, VEC3_RIGHT);
    const Quat qy = glm::angleAxis(degrees.y * DEG2RAD, VEC3_UP);
    const Quat qz = glm::angleAxis(degrees.z * DEG2RAD, VEC3_FORWARD);
    // The rightmost factor acts first; quatToEuler is derived for this order, so change both
    // together.
    return qy * qx * qz;
}

static float wrap360(float degrees) {
    // fmod keeps the sign, so -30 stays -30 and becomes 330 below; results a hair under 360
    // collapse to 0.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f - 1e-4f) d = 0;
    return d;
}

Vec3 quatToEuler(const Quat& q) {
    // Inverse of qy * qx * qz: read the rotation matrix of that product.
    const Mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; for R = Ry Rx Rz the element (row 1, col 2) is -sin(x).
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    // asin limits x to -90..90, so other inputs come back as an equivalent triple: 120 about X
    // alone returns as (60, 180, 180).
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrap360(x * RAD2DEG), wrap360(y * RAD2DEG), wrap360(z * RAD2DEG)};
}

Quat angleAxis(float degrees, const Vec3& axis) {
    const Vec3 n = normalizedOrZero(axis);
    if (n == Vec3(0)) return identityQuat();
    return glm::angleAxis(degrees * DEG2RAD, n);
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = normalizedOrZero(forward);
    if (f == Vec3(0)) return identityQuat();
    Vec3 r = glm::cross(up, f);
    // An up parallel to forward leaves no right vector, so an axis not parallel to f stands in.
    if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.x) < 0.9f ? VEC3_RIGHT : VEC3_FORWARD, f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    return glm::quat_cast(Mat3(r, u, f));
}

float angleBetween(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence abs; a dot of 0.7071 gives 45, doubled to 90.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * RAD2DEG;
}

float angleBetween(const Vec3& a, const Vec3& b) {
    const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0;
    return std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * RAD2DEG;
}

float signedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    const float angle = angleBetween(from, to);
    // Zero counts as positive, so opposite vectors give +180.
    const float sign = glm::dot(axis, glm::cross(from, to)) < 0 ? -1.0f : 1.0f;
    return angle * sign;
}

Quat slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, clamp01(t)); }

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// floor rounds down, so -30 in 360 wraps to 330; length must not be zero.
float repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

float pingPong(float t, float length) {
    // With length 3, t = 4 stays 4 in the 6-long cycle and folds back to 2.
    t = repeat(t, length * 2);
    return length - std::abs(t - length);
}

float deltaAngle(float current, float target) {
    // From 350 to 10 the raw -340 wraps to 20; from 10 to 350, 340 becomes -20.
    float d = repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

Vec3 normalizedOrZero(const Vec3& v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec3(0);
}

Color lerp(const Color& a, const Color& b, float t) {
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace engine
