/*
 * Checks which collider a ray or sphere cast reports, and how far away, when triggers, layer
 * masks, ignore lists and distance limits narrow the choice. Most tests share one row of unit
 * boxes along +X and cast from the origin, so expected distances follow from the box positions.
 * Others change the scene between casts without stepping, put a child collider under a body, or
 * cast with no physics world present. Casts go through the static Physics functions and never name
 * the world they search.
 */
#include "engine/physics/physics.h"

#include "physics_fixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using physics_test::PhysicsFixture;

namespace {
// Along +X: a trigger at 2, "Near" (layer 3) at 5, "Far" (layer 4) at 10.
struct Row {
    // The fixture owns the scene the three pointers lead into, so they are good only while this
    // Row lives. They are filled while load runs its callback.
    PhysicsFixture f;
    Collider *trigger = nullptr, *near = nullptr, *far = nullptr;
    // The boxes are 1 wide, so their front faces lie at x = 1.5, 4.5 and 9.5. The trigger is
    // nearest and would win any unfiltered cast that counted triggers. It is not given a layer
    // here, unlike the other two.
    Row() {
        f.load([&](Scene& s) {
            trigger = physics_test::staticBox(s, "Trigger", Vec3(2, 0, 0), Vec3(1)).getComponent<BoxCollider>();
            trigger->setTrigger(true);
            SceneObject& n = physics_test::staticBox(s, "Near", Vec3(5, 0, 0), Vec3(1));
            n.setLayer(3);
            near = n.getComponent<BoxCollider>();
            SceneObject& fa = physics_test::staticBox(s, "Far", Vec3(10, 0, 0), Vec3(1));
            fa.setLayer(4);
            far = fa.getComponent<BoxCollider>();
        });
    }
};
} // namespace

TEST(Queries, RaycastTakesTheNearestColliderTheFilterAllows) {
    Row row;
    // Each case changes one filter. Mask 1 << 4 admits Far alone, whose face is at 10 - 0.5 = 9.5.
    // A limit of 4 stops short of Near's face at 4.5, so nothing is hit.
    struct Case {
        unsigned mask;
        bool ignoreNear;
        float maxDistance;
        const char* expected; // null: no hit
        float distance;
    } cases[] = {
        {Layers::ALL, false, Physics::INF, "Near", 4.5f},
        {1u << 4, false, Physics::INF, "Far", 9.5f},
        {Layers::ALL, true, Physics::INF, "Far", 9.5f},
        {1u << 0, false, Physics::INF, nullptr, 0},
        {Layers::ALL, false, 4.0f, nullptr, 0},
    };
    row.f.steps(1);
    for (const Case& c : cases) {
        std::vector<Collider*> ignore;
        if (c.ignoreNear) ignore.push_back(row.near);
        RaycastHit hit;
        const bool got = Physics::raycast(Vec3(0), Vec3(1, 0, 0), hit, c.maxDistance, c.mask, ignore);
        ASSERT_EQ(got, c.expected != nullptr) << c.mask << " " << c.ignoreNear;
        // The hit is read only after a cast that succeeded; a miss gives no collider to look at.
        if (!got) continue;
        EXPECT_EQ(hit.collider->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.x, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.x, -1, 1e-3f);
    }
}

TEST(Queries, SphereCastReportsTheFreeTravelOfItsCentre) {
    Row row;
    row.f.steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::sphereCast(Vec3(0), 0.5f, Vec3(1, 0, 0), hit));
    EXPECT_EQ(hit.collider, row.near);
    // The centre stops one radius before the face: 4.5 - 0.5 = 4.0. A ray along the same line
    // would report 4.5.
    EXPECT_NEAR(hit.distance, 4.0f, 0.02f);
    // Passes beside a box the ray would have missed too, but clips one within its radius.
    EXPECT_FALSE(Physics::sphereCast(Vec3(0, 1.2f, 0), 0.5f, Vec3(1, 0, 0), hit));
    // The boxes reach up to y = 0.5. A sphere of radius 0.5 at height 1.2 has its lowest point at
    // 0.7 and passes over, while at 0.9 it reaches down to 0.4 and touches. The ray at 0.9 has no
    // radius and misses.
    ASSERT_TRUE(Physics::sphereCast(Vec3(0, 0.9f, 0), 0.5f, Vec3(1, 0, 0), hit));
    EXPECT_FALSE(Physics::raycast(Vec3(0, 0.9f, 0), Vec3(1, 0, 0)));
    std::vector<Collider*> ignore{row.near};
    ASSERT_TRUE(Physics::sphereCast(Vec3(0), 0.5f, Vec3(1, 0, 0), hit, 100, Layers::ALL, ignore));
    EXPECT_EQ(hit.collider, row.far);
}

TEST(Queries, CastsSeeChangesMadeSinceTheLastStep) {
    Row row;
    row.f.steps(1);
    row.near->transform().setPosition(Vec3(5, 10, 0)); // out of the way, no step in between
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(1, 0, 0), hit));
    EXPECT_EQ(hit.collider, row.far);
    // Created after loading and not stepped, its face at x = 2.5 must already hide Far from the
    // next ray. Disabling its collider must uncover Far again just as quickly.
    SceneObject& fresh = physics_test::staticBox(row.f.h.scene(), "Fresh", Vec3(3, 0, 0), Vec3(1));
    ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(1, 0, 0), hit));
    EXPECT_EQ(hit.collider->name(), "Fresh");
    fresh.getComponent<BoxCollider>()->setEnabled(false);
    ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(1, 0, 0), hit));
    EXPECT_EQ(hit.collider, row.far);
}

TEST(Queries, HitsOnABodyNameTheChildColliderThatWasHit) {
    PhysicsFixture f;
    Collider *front = nullptr, *back = nullptr;
    f.load([&](Scene& s) {
        SceneObject& car = s.createObject("Car");
        back = &car.addComponent<BoxCollider>(Vec3(1));
        // Nose has a collider but no Rigidbody of its own, so it belongs to the body on Car. A hit
        // must still name the sphere and not the box.
        SceneObject& nose = car.createChild("Nose");
        nose.transform().setLocalPosition(Vec3(0, 0, 3));
        nose.setLayer(5);
        front = &nose.addComponent<SphereCollider>(0.5f);
        car.addComponent<Rigidbody>().setUseGravity(false);
    });
    f.steps(1);
    RaycastHit hit;
    // At z = 3 the ray passes clear of the car's box, which ends at z = 0.5, and meets only the
    // sphere.
    ASSERT_TRUE(Physics::raycast(Vec3(0, 5, 3), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider, front);
    EXPECT_EQ(hit.rigidbody(), front->attachedRigidbody());
    // Without this check the comparison above would also pass if both pointers were null.
    ASSERT_NE(hit.rigidbody(), nullptr);
    ASSERT_TRUE(Physics::raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider, back);
    // The sphere's top is 4.5 below the start, well within the limit of 10, so only the mask can
    // cause the miss.
    EXPECT_FALSE(Physics::raycast(Vec3(0, 5, 3), Vec3(0, -1, 0), 10, 1u << 0)) << "the nose's layer is masked out";
    ASSERT_TRUE(Physics::sphereCast(Vec3(0, 5, 3), 0.2f, Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider, front);
}

TEST(Queries, NoWorldMeansNoHit) {
    Harness h; // no physics subsystem
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast(Vec3(0), Vec3(1, 0, 0), hit));
    EXPECT_FALSE(Physics::sphereCast(Vec3(0), 1, Vec3(1, 0, 0), hit));
}
