/*
 * Edits the heights of a terrain after its collider exists and checks that both rays and resting
 * bodies meet the new surface. The test and the collider share one TerrainData, so changes go
 * through the data and the collider is never told directly. Rays measure the world height at a
 * chosen sample, while a sleeping ball shows that a dent also wakes what lies on it.
 */
#include "engine/physics/terrain_collider.h"

#include "engine/physics/physics.h"
#include "physics_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using physics_test::PhysicsFixture;

namespace {
// 33 × 33 samples over 64 m × 64 m (2 m cells) with a 10 m height range, all at half height.
struct TerrainScene {
    PhysicsFixture f;
    TerrainDataPtr data = std::make_shared<TerrainData>(33, Vec3(64, 10, 64));
    // No axis is zero, so mixing up local and world coordinates would show in the results. A
    // height of 0.5 means 0.5 × 10 = 5 m above this origin, or y = 6 in the world.
    Vec3 origin{-20, 1, 30};
    TerrainScene() {
        data->setHeights(std::vector<float>(33 * 33, 0.5f));
        f.load([&](Scene& s) {
            SceneObject& t = s.createObject("Mud");
            t.transform().setPosition(origin);
            t.addComponent<TerrainCollider>(data);
        });
        f.steps(1);
    }
    /// World height the ray down through sample (x, z) meets.
    float hitHeight(int x, int z) const {
        RaycastHit hit;
        const Vec3 from = origin + Vec3(2.0f * static_cast<float>(x), 50, 2.0f * static_cast<float>(z));
        // A miss returns a height far below the terrain, so a comparison with an expected height
        // fails instead of passing by chance.
        if (!Physics::raycast(from, Vec3(0, -1, 0), hit)) return -1000;
        return hit.point.y;
    }
};
} // namespace

TEST(Terrain, DentedSampleChangesWhatARayHitsAtOnce) {
    TerrainScene t;
    EXPECT_NEAR(t.hitHeight(10, 20), 1 + 5.0f, 1e-3f);
    // The change is only 7 mm, but still seven times the tolerance, so a coarse threshold for
    // updates would be caught.
    t.data->setHeight(10, 20, 0.4993f);
    EXPECT_NEAR(t.hitHeight(10, 20), 1 + 4.993f, 1e-3f) << "no step needed";
    t.data->setHeight(10, 20, 0.2f);
    EXPECT_NEAR(t.hitHeight(10, 20), 1 + 2.0f, 1e-3f);
    EXPECT_NEAR(t.hitHeight(11, 20), 1 + 5.0f, 1e-3f) << "the neighbour keeps its height";
    EXPECT_NEAR(t.hitHeight(20, 10), 1 + 5.0f, 1e-3f) << "rows are along z, columns along x";
}

TEST(Terrain, ReplacingAllHeightsIsFollowedToo) {
    TerrainScene t;
    t.data->setHeights(std::vector<float>(33 * 33, 0.1f));
    EXPECT_NEAR(t.hitHeight(3, 3), 1 + 1.0f, 1e-3f);
    t.f.steps(1);
    EXPECT_NEAR(t.hitHeight(30, 5), 1 + 1.0f, 1e-3f);
}

TEST(Terrain, RestingBodyDropsIntoANewDent) {
    TerrainScene t;
    // The return type is spelled out because a lambda with a deduced type would return the
    // Rigidbody by value.
    Rigidbody& ball = [&]() -> Rigidbody& {
        SceneObject& o = t.f.h.scene().createObject("Ball");
        // Local (20, 20) is sample (10, 10) with 2 m cells. A radius of 0.5 on a 5 m surface makes
        // 5.5 the resting height from the start.
        o.transform().setPosition(t.origin + Vec3(20, 5.5f, 20));
        o.addComponent<SphereCollider>(0.5f);
        return o.addComponent<Rigidbody>();
    }();
    t.f.seconds(4);
    ASSERT_TRUE(ball.isSleeping());
    EXPECT_NEAR(ball.transform().position().y, t.origin.y + 5.5f, 0.05f);
    // Nine samples around the ball go down to 3 m, giving a flat floor 4 m wide. The ball should
    // settle near 3.5, so the limit of 4 shows it really dropped in.
    for (int x = 9; x <= 11; ++x)
        for (int z = 9; z <= 11; ++z) t.data->setHeight(x, z, 0.3f);
    t.f.seconds(2);
    EXPECT_LT(ball.transform().position().y, t.origin.y + 4.0f);
}
