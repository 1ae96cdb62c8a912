// tests/engine/render/terrain_test.cpp
#include "tests/support/harness.h"
#include "engine/render/terrain.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A 100 m square: flat and low in the west, a steep wall in the middle, a high plateau east.
TerrainDataPtr steppedTerrain() {
    auto d = std::make_shared<TerrainData>(33, Vec3(100, 50, 100));
    for (int z = 0; z < 33; ++z)
        for (int x = 0; x < 33; ++x)
            d->setHeight(x, z, x < 14 ? 0.05f : (x > 18 ? 0.9f : 0.05f + (x - 14) * 0.17f));
    return d;
}

Terrain& addTerrain(Harness& h) {
    Terrain* t = nullptr;
    h.loadScene("T", [&](Scene& s) {
        t = &s.createObject("Ground").addComponent<Terrain>(steppedTerrain());
        t->layers = {{nullptr, 8, 0, 1, 0, 30, 0.05f},     // grass: gentle slopes
                     {nullptr, 8, 0, 1, 35, 90, 0.05f},    // rock: steep
                     {nullptr, 8, 0.7f, 1, 0, 30, 0.05f}}; // snow: high and gentle
    });
    return *t;
}

} // namespace

TEST(Terrain, GroundLayersFollowSlopeAndHeight) {
    Harness h;
    Terrain& t = addTerrain(h);
    struct Case {
        float x;
        int dominant;
    };
    const Case cases[] = {{10, 0}, {50, 1}, {90, 2}};
    for (const Case& c : cases) {
        const Vec4 w = t.layerWeights(c.x, 50);
        EXPECT_NEAR(w.x + w.y + w.z + w.w, 1.0f, 1e-4f);
        int best = 0;
        for (int i = 1; i < 4; ++i)
            if (w[i] > w[best]) best = i;
        EXPECT_EQ(best, c.dominant) << "at x " << c.x;
    }
}

TEST(Terrain, MeshFollowsHeightEditsAndDetailStep) {
    Harness h;
    Terrain& t = addTerrain(h);
    const MeshPtr& full = t.mesh(1);
    EXPECT_EQ(full->positions.size(), 33u * 33u);
    EXPECT_EQ(full->triangleCount(), 32u * 32u * 2u);
    const unsigned version = full->version;
    // The vertex at sample (2, 3) sits at x = 2 cells, z = 3 cells.
    const std::size_t k = 3 * 33 + 2;
    EXPECT_NEAR(full->positions[k].y, 0.05f * 50, 1e-3f);

    t.data->setHeight(2, 3, 0.5f);
    const MeshPtr& edited = t.mesh(1);
    EXPECT_NE(edited->version, version);
    EXPECT_NEAR(edited->positions[k].y, 25, 1e-3f);

    const MeshPtr& coarse = t.mesh(2);
    EXPECT_EQ(coarse->positions.size(), 17u * 17u); // every other sample, edges kept
    EXPECT_NEAR(coarse->positions.back().x, 100, 1e-3f);
    // Front faces point up (normals of the triangles agree with the vertex normals).
    const Vec3 a = coarse->positions[coarse->indices[0]], b = coarse->positions[coarse->indices[1]],
               c = coarse->positions[coarse->indices[2]];
    EXPECT_GT(glm::cross(b - a, c - a).y, 0);
}

TEST(Terrain, UsedLayersAreThoseSomeVertexWeighs) {
    Harness h;
    Terrain& t = addTerrain(h);
    (void)t.mesh(1);
    EXPECT_EQ(t.usedLayers(), 0b111u) << "grass west, rock on the wall, snow on the plateau";

    // Flattened low, the wall and the plateau are gone: only grass is left to sample.
    for (int z = 0; z < 33; ++z)
        for (int x = 0; x < 33; ++x)
            t.data->setHeight(x, z, 0.05f);
    (void)t.mesh(1);
    EXPECT_EQ(t.usedLayers(), 0b001u);

    // A fourth layer covering everything hides the ones beneath it.
    t.layers.push_back({nullptr, 8, 0, 1, 0, 90, 0.05f});
    t.data->setHeight(0, 0, 0.06f); // a new data version rebuilds the mesh with the new layers
    (void)t.mesh(1);
    EXPECT_EQ(t.usedLayers(), 0b1000u);
}
