// engine/core/math.h — vectors, rotations and colours; Y is up, Z forward, X right.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Mat3 = glm::mat3;

inline constexpr Vec3 VEC3_FORWARD{0, 0, 1};
inline constexpr Vec3 VEC3_UP{0, 1, 0};
inline constexpr Vec3 VEC3_RIGHT{1, 0, 0};
inline constexpr float DEG2RAD = 0.017453292519943295f;
inline constexpr float RAD2DEG = 57.29577951308232f;

/// The identity rotation (glm's default constructor leaves a quaternion uninitialised).
[[nodiscard]] inline Quat identityQuat() { return Quat(1, 0, 0, 0); }

/// Rotation from Euler angles in degrees, applied Z first, then X, then Y.
[[nodiscard]] Quat eulerToQuat(const Vec3& degrees);
/// Euler angles in degrees (each 0..360) of a rotation, inverse of `eulerToQuat`.
[[nodiscard]] Vec3 quatToEuler(const Quat& q);
/// Rotation about `axis` (normalised here) by `degrees`.
[[nodiscard]] Quat angleAxis(float degrees, const Vec3& axis);
/// Rotation that looks along `forward` with `up` kept as close as possible to up.
[[nodiscard]] Quat lookRotation(const Vec3& forward, const Vec3& up = VEC3_UP);
/// Angle in degrees between two rotations.
[[nodiscard]] float angleBetween(const Quat& a, const Quat& b);
/// Angle in degrees between two vectors, 0..180.
[[nodiscard]] float angleBetween(const Vec3& a, const Vec3& b);
/// Signed angle in degrees from `from` to `to` around `axis`.
[[nodiscard]] float signedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
[[nodiscard]] Quat slerp(const Quat& a, const Quat& b, float t);

[[nodiscard]] inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
[[nodiscard]] inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
[[nodiscard]] inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }
/// Moves `current` towards `target` by at most `maxDelta`.
[[nodiscard]] float moveTowards(float current, float target, float maxDelta);
/// Shortest difference between two angles in degrees, -180..180.
[[nodiscard]] float deltaAngle(float current, float target);
/// `t` wrapped into 0..length.
[[nodiscard]] float repeat(float t, float length);
/// `t` bouncing between 0 and length.
[[nodiscard]] float pingPong(float t, float length);
[[nodiscard]] inline float magnitude(const Vec3& v) { return glm::length(v); }
/// `v` normalised, or zero for a (near) zero vector.
[[nodiscard]] Vec3 normalizedOrZero(const Vec3& v);

/// A colour with straight (not premultiplied) alpha, each channel 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    /// From 0..255 channels.
    [[nodiscard]] static constexpr Color rgba8(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    [[nodiscard]] Vec4 toVec4() const { return {r, g, b, a}; }
    friend constexpr bool operator==(const Color&, const Color&) = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
};

[[nodiscard]] Color lerp(const Color& a, const Color& b, float t);

/// A half line; `direction` is unit length.
struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
    [[nodiscard]] Vec3 point(float distance) const { return origin + direction * distance; }
};

/// An axis-aligned rectangle: `x`, `y` its lower left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    [[nodiscard]] bool contains(const Vec2& p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    [[nodiscard]] Vec2 center() const { return {x + width / 2, y + height / 2}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace engine
