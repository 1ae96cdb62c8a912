// game/race/out_of_bounds.h — puts a car that left the playable area, or fell far below the
// ground, back at its last gate, the way the respawn button does.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"

class OutOfBounds final : public engine::Component {
public:
    /// How far below the lowest ground the car may fall before it counts as lost, in m.
    static constexpr float FALL_DEPTH = 10;

    /// The playable area on the ground plane (x, z), in m.
    engine::Vec2 min{-1e9f}, max{1e9f};
    /// The lowest point of the ground, in m.
    float lowestGround = -1e9f;

    /// Whether `position` lies outside the area or more than `FALL_DEPTH` below the ground.
    [[nodiscard]] bool isOutside(const engine::Vec3& position) const;

protected:
    void Update() override;
};
