// tests/engine/render/procedural_test.cpp
#include "tests/support/harness.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/procedural/shapes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

// Every triangle of a closed convex part faces away from `inside`.
void expectWellFormed(const Mesh& m, const std::string& name, const Vec3* inside) {
    // The ASSERT macros leave just this function, so a bad mesh ends its own checks and the caller
    // still goes on to the next shape.
    ASSERT_FALSE(m.indices.empty()) << name;
    EXPECT_EQ(m.indices.size() % 3, 0u) << name;
    EXPECT_EQ(m.normals.size(), m.positions.size()) << name;
    EXPECT_EQ(m.colors.size(), m.positions.size()) << name;
    int inward = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        // Must come before the positions are read: an index past the end would make the lookups
        // below read outside the vector.
        ASSERT_LT(std::max({m.indices[t], m.indices[t + 1], m.indices[t + 2]}), m.positions.size()) << name;
        const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                   c = m.positions[m.indices[t + 2]];
        // The cross product gives the side the winding order faces. A triangle without area has a
        // zero cross product, which normalizes to NaN and fails the comparison. The 0.99 limit
        // lets the stored normal lean by about 8 degrees.
        const Vec3 n = glm::cross(b - a, c - a);
        EXPECT_GT(glm::dot(glm::normalize(n), m.normals[m.indices[t]]), 0.99f)
            << name << " triangle " << t / 3;
        // Compares the face direction with the line from the inner point to the triangle's centre.
        // Only the sign counts, so `n` needs no normalizing. Counting gives one failure per shape
        // instead of one per triangle.
        if (inside && glm::dot(n, (a + b + c) / 3.0f - *inside) < 0) ++inward;
    }
    EXPECT_EQ(inward, 0) << name << ": faces pointing inwards";
}

} // namespace

TEST(ProceduralShapes, ConvexShapesFaceOutwards) {
    struct Case {
        std::string name;
        MeshPtr mesh;
        Vec3 inside;
    };
    const Case cases[] = {
        {"box", makeBoxMesh(Vec3(2, 1, 3)), Vec3(0)},
        {"cylinder", makeCylinderMesh(0.5f, 2, 12), Vec3(0)},
        {"sphere", makeSphereMesh(1, 6, 10), Vec3(0)},
        {"rock", makeRockMesh(1.5f, 7), Vec3(0, 0.45f, 0)},
    };
    for (const Case& c : cases)
        expectWellFormed(*c.mesh, c.name, &c.inside);
    Vec3 lo, hi;
    cases[0].mesh->bounds(lo, hi);
    // Exact comparison works here because the box's sides and their halves have exact float
    // values.
    EXPECT_EQ(hi - lo, Vec3(2, 1, 3));
}

TEST(ProceduralShapes, PropsHaveTheirSizeAndStandOnTheGround) {
    struct Case {
        std::string name;
        MeshPtr mesh;
        Vec3 size;
    };
    const Case cases[] = {
        {"wheel", makeWheelMesh(0.4f, 0.3f, 16), {0.3f, 0.8f, 0.8f}},
        {"barrel", makeBarrelMesh(0.3f, 0.9f, Color::red()), {0.62f, 0.9f, 0.62f}},
        {"crate", makeCrateMesh(1), {1, 1, 1}},
        {"fence", makeFenceMesh(6, 1.2f, 4), {6.1f, 1.2f, 0.14f}},
        {"arch", makeArchMesh(8, 4, 0.5f, Color::white()), {9, 4.5f, 0.6f}},
        {"conifer", makeTreeMesh(6, false, 1), {3.12f, 6, 3.12f}},
    };
    for (const Case& c : cases) {
        // No inner point is given: on shapes with gaps or hollows, such as the arch, a correct
        // face can point towards any single point chosen.
        expectWellFormed(*c.mesh, c.name, nullptr);
        Vec3 lo, hi;
        c.mesh->bounds(lo, hi);
        // The tolerance is 6% of the side plus 0.02, so thin sides keep some slack: the barrel's
        // 0.9 height may be off by 0.074, the fence's 0.14 depth by about 0.028.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(hi[i] - lo[i], c.size[i], 0.06f * c.size[i] + 0.02f) << c.name << " axis " << i;
        // The wheel is centred on its axle instead of standing on the ground, so its lowest point
        // lies near -0.4.
        if (c.name != "wheel") {
            EXPECT_NEAR(lo.y, 0, 0.02f) << c.name;
        }
    }
    // Tread: the tyre's outer face alternates between two radii.
    const MeshPtr wheel = makeWheelMesh(0.4f, 0.3f, 16);
    int outer = 0, inner = 0;
    for (const Vec3& p : wheel->positions) {
        // Distance from the x axis, which is the axle. Leaving x out counts vertices across the
        // whole width of the tyre.
        const float r = std::sqrt(p.y * p.y + p.z * p.z);
        outer += std::abs(r - 0.4f) < 1e-3f;
        inner += std::abs(r - 0.36f) < 1e-3f;
    }
    EXPECT_GT(outer, 0);
    EXPECT_GT(inner, 0);
}
