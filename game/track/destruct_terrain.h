// game/track/destruct_terrain.h — a mud terrain that the player car's wheels dent as they roll
// over it; the dents reach the collision shape and the drawn mesh in the same frame.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

#include <vector>

namespace engine {
class TerrainCollider;
class WheelCollider;
} // namespace engine

class DestructTerrain : public engine::Component {
public:
    /// The deformable terrain; nothing happens without it.
    engine::Ref<engine::TerrainCollider> mud;
    /// Height-map resolution of `mud` (both the same).
    int xRes = 0, yRes = 0;
    std::vector<engine::Ref<engine::WheelCollider>> wheels;
    /// World position of the wheel being processed.
    engine::Vec3 wheelcollision{0};
    /// Frames since the last deformation pass.
    int counter = 0;
    /// Frames per deformation pass.
    int frequency = 4;
    /// A restart flattens the mud again; off, dents stay for the life of the scene.
    bool flattenOnRestart = false;

    static constexpr float FLAT_HEIGHT = 0.5f;
    static constexpr float DENT_HEIGHT = 0.4993f;

    /// Takes the player car's wheels (none before the car is spawned).
    void OnGameRestart();
    /// Fills the terrain field from the mud's own object (see `WIDGETS` in destruct_terrain.cpp).
    void bindWidgets();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnDestroy() override;

private:
    void restarted();
    void flatten();
};
