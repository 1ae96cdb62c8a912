// bench/race_terrain.h — the race-sized terrain the benchmarks drive on: 513 × 513 samples over
// 1024 m, gently rolling so wheels keep working.
#pragma once
#include "engine/scene/terrain_data.h"

#include <cmath>
#include <memory>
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

} // namespace bench
