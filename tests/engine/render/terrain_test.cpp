// tests/engine/render/terrain_test.cpp
#include "engine/render/terrain.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <array>

using namespace engine;

namespace {

// A 100 m square: flat and low in the west, a steep wall in the middle, a high plateau east.
TerrainDataPtr steppedTerrain() {
    // With 33 samples a side there are 32 cells of 3.125 m, and heights are fractions of the 50 m,
    // so 0.05 is 2.5 m and 0.9 is 45 m.
    auto d = std::make_shared<TerrainData>(33, Vec3(100, 50, 100));
    // Samples 14 to 18 climb 0.05, 0.22, 0.39, 0.56, 0.73 and meet the plateau at 19; each cell
    // rises 8.5 m over 3.125 m, a slope of about 70 degrees, well inside the rock layer's range.
    for (int z = 0; z < 33; ++z)
        for (int x = 0; x < 33; ++x)
            d->setHeight(x, z, x < 14 ? 0.05f : (x > 18 ? 0.9f : 0.05f + (x - 14) * 0.17f));
    return d;
}

// The terrain belongs to the scene inside the harness, so the reference holds only while that
// harness keeps this scene loaded.
Terrain& addTerrain(Harness& h) {
    Terrain* t = nullptr;
    h.loadScene("T", [&](Scene& s) {
        t = &s.createObject("Ground").addComponent<Terrain>(steppedTerrain());
        // Grass accepts any height, so the plateau matches both grass and snow; snow shows there
        // because later layers lie over earlier ones. The order of this list therefore matters.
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
    // At 3.125 m a cell, x 10 is near sample 3 on the low ground, x 50 is sample 16 in the middle
    // of the wall, and x 90 is near sample 29 on the plateau.
    const Case cases[] = {{10, 0}, {50, 1}, {90, 2}};
    for (const Case& c : cases) {
        const Vec4 w = t.layerWeights(c.x, 50);
        EXPECT_NEAR(w.x + w.y + w.z + w.w, 1.0f, 1e-4f);
        int best = 0;
        for (int i = 1; i < 4; ++i)
            if (w[i] > w[best]) best = i;
        // The search above replaces its choice only on a strictly greater weight, so a tie would
        // go to the lower layer.
        EXPECT_EQ(best, c.dominant) << "at x " << c.x;
    }
}

TEST(Terrain, MeshFollowsHeightEditsAndDetailStep) {
    Harness h;
    Terrain& t = addTerrain(h);
    // Step 1 takes every sample: 33 by 33 vertices, and two triangles for each of the 32 by 32
    // cells.
    const MeshPtr& full = t.mesh(1);
    EXPECT_EQ(full->positions.size(), 33u * 33u);
    EXPECT_EQ(full->triangleCount(), 32u * 32u * 2u);
    // The number is copied out because an edit may change this same mesh in place, after which the
    // old version could no longer be read from it.
    const unsigned version = full->version;
    // The vertex at sample (2, 3) sits at x = 2 cells, z = 3 cells.
    const std::size_t k = 3 * 33 + 2;
    // Vertices run along x first, then z, so sample (2, 3) is vertex 3 * 33 + 2 = 101.
    EXPECT_NEAR(full->positions[k].y, 0.05f * 50, 1e-3f);

    // Setting the height touches only the data; the following mesh() call is what brings the
    // vertices up to date, here to 0.5 * 50 = 25 m.
    t.data->setHeight(2, 3, 0.5f);
    const MeshPtr& edited = t.mesh(1);
    EXPECT_NE(edited->version, version);
    EXPECT_NEAR(edited->positions[k].y, 25, 1e-3f);

    const MeshPtr& coarse = t.mesh(2);
    // Step 2 leaves 32 / 2 = 16 cells a side and so 17 vertices, the last of them still on the far
    // edge at 100 m.
    EXPECT_EQ(coarse->positions.size(), 17u * 17u); // every other sample, edges kept
    EXPECT_NEAR(coarse->positions.back().x, 100, 1e-3f);
    // Front faces point up (normals of the triangles agree with the vertex normals).
    const Vec3 a = coarse->positions[coarse->indices[0]], b = coarse->positions[coarse->indices[1]],
               c = coarse->positions[coarse->indices[2]];
    // The cross product of two edges depends on the order of the indices, so a reversed winding
    // would turn its y negative even with correct positions.
    EXPECT_GT(glm::cross(b - a, c - a).y, 0);
}

TEST(Terrain, UsedLayersAreThoseSomeVertexWeighs) {
    Harness h;
    Terrain& t = addTerrain(h);
    (void)t.mesh(1);
    // Bit i stands for layer i. The mask is read after mesh(), which brings the vertex weights up
    // to date with the data.
    EXPECT_EQ(t.usedLayers(), 0b111u) << "grass west, rock on the wall, snow on the plateau";

    // Flattened low, the wall and the plateau are gone: only grass is left to sample.
    for (int z = 0; z < 33; ++z)
        for (int x = 0; x < 33; ++x)
            t.data->setHeight(x, z, 0.05f);
    (void)t.mesh(1);
    // At 0.05 and level, the ground is below snow's 0.7 and under rock's 35 degrees, so bits 1 and
    // 2 must clear.
    EXPECT_EQ(t.usedLayers(), 0b001u);

    // A fourth layer covering everything hides the ones beneath it.
    t.layers.push_back({nullptr, 8, 0, 1, 0, 90, 0.05f});
    // One sample changes here, yet no grass may remain in the mask: new layers have to reach every
    // vertex, not just those around the edit.
    t.data->setHeight(0, 0, 0.06f); // a new data version rebuilds the mesh with the new layers
    (void)t.mesh(1);
    EXPECT_EQ(t.usedLayers(), 0b1000u);
}

// Edits of single samples rewrite only the vertices around them, and the result is the mesh a
// rebuild of the edited data gives.
TEST(Terrain, SampleEditsPatchTheMeshAsARebuildWould) {
    struct Case {
        int step;
        std::vector<std::pair<int, int>> edits; // sample x, z
    };
    const Case cases[] = {{1, {{10, 12}}},
                          {1, {{0, 0}, {32, 32}}},
                          {1, {{5, 5}, {7, 6}, {6, 9}, {8, 8}}},
                          {2, {{11, 4}}},
                          {4, {{16, 16}, {17, 16}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step) + ", first edit " + std::to_string(c.edits[0].first));
        Harness h;
        Terrain& t = addTerrain(h);
        const MeshPtr mesh = t.mesh(c.step);
        const unsigned before = mesh->version;
        const std::vector<Vec2> uvs = mesh->uvs;
        const std::vector<std::uint32_t> indices = mesh->indices;
        for (const auto& [x, z] : c.edits)
            t.data->setHeight(x, z, 0.4f);
        ASSERT_EQ(t.mesh(c.step).get(), mesh.get());
        EXPECT_EQ(mesh->patchedFrom, before);
        EXPECT_EQ(mesh->version, before + 1);
        std::size_t patched = 0;
        for (const Mesh::Span& s : mesh->patchedSpans)
            patched += s.count;
        if (c.step < 4) {
            EXPECT_LT(patched, mesh->positions.size() / 4) << "only the tiles around the edits";
        }

        Terrain fresh(std::make_shared<TerrainData>(*t.data));
        fresh.layers = t.layers;
        const MeshPtr& rebuilt = fresh.mesh(c.step);
        ASSERT_EQ(rebuilt->positions.size(), mesh->positions.size());
        for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
            ASSERT_NEAR(glm::length(mesh->positions[i] - rebuilt->positions[i]), 0, 1e-5f) << "vertex " << i;
            ASSERT_NEAR(glm::length(mesh->normals[i] - rebuilt->normals[i]), 0, 1e-5f) << "vertex " << i;
            ASSERT_NEAR(mesh->colors[i].r - rebuilt->colors[i].r, 0, 1e-5f) << "vertex " << i;
            ASSERT_NEAR(mesh->colors[i].g - rebuilt->colors[i].g, 0, 1e-5f) << "vertex " << i;
        }
        EXPECT_EQ(mesh->uvs, uvs);
        EXPECT_EQ(mesh->indices, indices);
    }
}

TEST(Terrain, ReplacingEverySampleRebuildsTheWholeMesh) {
    Harness h;
    Terrain& t = addTerrain(h);
    const MeshPtr mesh = t.mesh();
    // This first edit gives a patch with spans, so the check below shows that a full replacement
    // clears them instead of finding them empty from the start.
    t.data->setHeight(3, 3, 0.5f);
    (void)t.mesh();
    t.data->setHeights(std::vector<float>(33 * 33, 0.2f));
    (void)t.mesh();
    // Empty spans mean the whole mesh changed; spans left from sample (3, 3) would describe only
    // part of it.
    EXPECT_TRUE(mesh->patchedSpans.empty());
    EXPECT_NEAR(mesh->positions[3 * 33 + 3].y, 0.2f * 50, 1e-4f);
}

TEST(TerrainData, EditsSinceAVersionAreTheSamplesSetAfterIt) {
    TerrainData d(17, Vec3(16, 1, 16));
    const unsigned start = d.version();
    d.setHeight(4, 5, 0.1f);
    const unsigned afterFirst = d.version();
    d.setHeight(9, 2, 0.1f);
    d.setHeight(-1, 3, 0.1f); // outside: not an edit
    std::vector<TerrainData::Sample> edits;
    // The lambda holds the list by reference, so each call reads what the latest editsSince()
    // wrote.
    const auto xz = [&] {
        std::vector<std::array<int, 2>> out;
        for (const auto& e : edits)
            out.push_back({e.x, e.z});
        return out;
    };
    ASSERT_TRUE(d.editsSince(start, edits));
    EXPECT_EQ(xz(), (std::vector<std::array<int, 2>>{{4, 5}, {9, 2}}));
    // The list is replaced, not appended to: (4, 5) from the previous call is gone.
    ASSERT_TRUE(d.editsSince(afterFirst, edits));
    EXPECT_EQ(xz(), (std::vector<std::array<int, 2>>{{9, 2}}));
    // Being up to date is a success with no edits, which callers must tell apart from false, where
    // the edits are unknown.
    ASSERT_TRUE(d.editsSince(d.version(), edits));
    EXPECT_TRUE(edits.empty());

    // The loop runs EDIT_MEMORY + 1 times. Setting the same sample to the same height still counts
    // as an edit each time, so the memory overflows.
    for (std::size_t i = 0; i <= TerrainData::EDIT_MEMORY; ++i)
        d.setHeight(1, 1, 0.2f);
    EXPECT_FALSE(d.editsSince(start, edits)) << "too many edits since to remember";
    const unsigned recent = d.version();
    d.setHeight(2, 2, 0.3f);
    EXPECT_TRUE(d.editsSince(recent, edits));
    EXPECT_EQ(edits.size(), 1u);
    d.setHeights(std::vector<float>(17 * 17, 0.5f));
    // The version asked for is only two changes old, but setHeights() keeps no list of samples, so
    // the answer is false and the caller must rebuild.
    EXPECT_FALSE(d.editsSince(recent, edits)) << "every sample replaced";
}

// Chunks hold every triangle once, in index order, inside their bounds; an edit grows the bounds
// of each chunk that touches the edited sample, so culling never drops a raised hill.
TEST(Terrain, ChunksCoverTheMeshAndFollowHeightEdits) {
    Harness h;
    Terrain& t = addTerrain(h);
    const auto check = [&](int step) {
        const MeshPtr& m = t.mesh(step);
        const auto& chunks = t.chunks();
        ASSERT_FALSE(chunks.empty());
        std::uint32_t next = 0;
        for (const Terrain::Chunk& c : chunks) {
            EXPECT_EQ(c.firstIndex, next) << "chunks follow each other";
            next = c.firstIndex + c.indexCount;
            for (std::uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) {
                const Vec3& p = m->positions[m->indices[i]];
                for (int axis = 0; axis < 3; ++axis) {
                    EXPECT_GE(p[axis], c.local.min[axis]) << "step " << step;
                    EXPECT_LE(p[axis], c.local.max[axis]) << "step " << step;
                }
            }
        }
        EXPECT_EQ(next, m->indices.size()) << "step " << step;
    };
    check(1);
    check(2);
    // 32 cells a side in chunks of 16: four chunks meet at sample (16, 16).
    (void)t.mesh(1);
    ASSERT_EQ(t.chunks().size(), 4u);
    std::array<float, 4> tops{};
    for (std::size_t i = 0; i < 4; ++i)
        tops[i] = t.chunks()[i].local.max.y;
    t.data->setHeight(16, 16, 1.0f);
    const MeshPtr& edited = t.mesh(1);
    EXPECT_FALSE(edited->patchedSpans.empty()) << "an edit patches the mesh, it is not rebuilt";
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_GE(t.chunks()[i].local.max.y, 50.0f - 1e-3f) << "chunk " << i << " holds the raised corner";
        EXPECT_GT(t.chunks()[i].local.max.y, tops[i] - 1e-3f);
    }
    check(1);
}
