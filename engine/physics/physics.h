// engine/physics/physics.h — scene queries against the current physics world.
#pragma once
#include "engine/core/math.h"

#include <limits>
#include <span>

namespace engine {

class Collider;
class Rigidbody;

/// The first thing a cast met.
struct RaycastHit {
    Vec3 point{0};        ///< world position, m
    Vec3 normal{0, 1, 0}; ///< surface normal at the point
    float distance = 0;   ///< along the cast from its origin, m (for sphere casts: of the centre)
    Collider* collider = nullptr;
    [[nodiscard]] Rigidbody* rigidbody() const;
};

/// Layer bits: bit n stands for scene-object layer n.
namespace Layers {
inline constexpr unsigned ALL = 0xFFFFFFFFu;
inline constexpr int IGNORE_RAYCAST = 2;
/// Every layer but "ignore raycast".
inline constexpr unsigned DEFAULT_RAYCAST = ALL & ~(1u << IGNORE_RAYCAST);
} // namespace Layers

/// Static facade over `PhysicsWorld::current()`. Triggers are never hit. Without a world every cast
/// misses. Casts see every change made since the last step (moved objects, new colliders, terrain
/// edits).
class Physics {
public:
    static constexpr float INF = std::numeric_limits<float>::infinity();

    /// A ray from `origin` along `direction` (normalised here), at most `maxDistance` m.
    static bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = INF,
                        unsigned layerMask = Layers::DEFAULT_RAYCAST, std::span<Collider* const> ignore = {});
    static bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance = INF,
                        unsigned layerMask = Layers::DEFAULT_RAYCAST);
    /// A sphere of `radius` m swept from `origin` along `direction`; `hit.distance` is how far its
    /// centre travelled freely. A sphere that starts overlapping a collider may report it at 0.
    static bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                           float maxDistance = INF, unsigned layerMask = Layers::DEFAULT_RAYCAST,
                           std::span<Collider* const> ignore = {});

    /// World gravity, m/s²; (0, −9.81, 0) by default.
    [[nodiscard]] static Vec3 gravity();
    static void setGravity(const Vec3& g);
};

} // namespace engine
