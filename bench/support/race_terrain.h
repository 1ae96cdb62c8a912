// bench/support/race_terrain.h — the race-sized terrain the benchmarks drive on: 513 × 513 samples over
// 1024 m, gently rolling so wheels keep working.
#pragma once
#include "engine/physics/collider.h"
#include "engine/physics/terrain_collider.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/terrain_data.h"

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace bench {

inline engine::TerrainDataPtr makeRaceTerrain() {
    constexpr int RES = 513;
    auto terrain = std::make_shared<engine::TerrainData>(RES, engine::Vec3(1024, 60, 1024));
    std::vector<float> heights(static_cast<std::size_t>(RES) * RES);
    for (int z = 0; z < RES; ++z)
        for (int x = 0; x < RES; ++x)
            heights[static_cast<std::size_t>(z) * RES + x] =
                0.3f + 0.02f * std::sin(0.05f * static_cast<float>(x)) * std::cos(0.07f * static_cast<float>(z));
    terrain->setHeights(std::move(heights));
    return terrain;
}

/// The terrain's object, centred on the origin, and 300 static boxes of scenery 30–160 m around it,
/// none on the car's circle.
inline void addRaceGround(engine::Scene& s, const engine::TerrainDataPtr& terrain) {
    engine::SceneObject& t = s.createObject("Terrain");
    t.transform().setPosition(engine::Vec3(-512, -18, -512));
    t.addComponent<engine::TerrainCollider>(terrain);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> angle(0, 6.2831853f), ring(30, 160), size(0.5f, 3);
    for (int i = 0; i < 300; ++i) {
        engine::SceneObject& b = s.createObject("Box");
        const float a = angle(rng), r = ring(rng);
        b.transform().setPosition(engine::Vec3(r * std::cos(a), 1, r * std::sin(a)));
        b.addComponent<engine::BoxCollider>(engine::Vec3(size(rng), size(rng), size(rng)));
    }
}

} // namespace bench
