/*
 * Simulates bodies and colliders for a set time and compares positions and velocities with values
 * worked out by hand. A typical test builds its scene in the load callback, keeps raw pointers to
 * the bodies, steps the fixture, and then reads the transforms. The pointers depend on the
 * fixture, so tests that loop over cases make a new one for each case and carry no motion over.
 * The tests cover forces, constraints, sleep, kinematic and nested bodies, then the resting height
 * of collider shapes and changes to static geometry.
 */
#include "engine/physics/rigidbody.h"

#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "physics_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using physics_test::PhysicsFixture;

TEST(Rigidbody, FallsUnderGravityUnlessSwitchedOff) {
    for (bool gravity : {true, false}) {
        PhysicsFixture f;
        Rigidbody* rb = nullptr;
        f.load([&](Scene& s) {
            rb = &physics_test::dynamicBox(s, "Body", Vec3(0, 100, 0), Vec3(1), 2);
            rb->setUseGravity(gravity);
        });
        f.seconds(1.0f);
        // After 1 s the fall is 0.5 × 9.81 = 4.905 m, which leaves y = 95.095. Integrating in
        // steps of 0.01 s shifts this by about 0.05 m, so the tolerance is 0.1.
        const float expected = gravity ? 100 - 0.5f * 9.81f : 100;
        EXPECT_NEAR(rb->transform().position().y, expected, 0.1f) << "gravity " << gravity;
        EXPECT_NEAR(rb->velocity().y, gravity ? -9.81f : 0, 0.05f);
    }
}

// A body dropped onto a 25° slope while pushed sideways; the mask decides what may move.
TEST(Rigidbody, ConstraintMaskFreezesTheChosenAxes) {
    struct Case {
        // These flags say which axes must stay put. Vertical movement has no flag because the body
        // has to fall in each case.
        int mask;
        bool xFixed, zFixed, rotationFixed;
    } cases[] = {
        {0, false, false, false},
        {122, true, true, true},
        {RigidbodyConstraints::FREEZE_POSITION_X, true, false, false},
        {RigidbodyConstraints::FREEZE_ROTATION, false, false, true},
    };
    for (const Case& c : cases) {
        PhysicsFixture f;
        Rigidbody* rb = nullptr;
        f.load([&](Scene& s) {
            SceneObject& slope = physics_test::staticBox(s, "Slope", Vec3(0, 0, 0), Vec3(20, 1, 20));
            slope.transform().setEulerAngles(Vec3(25, 0, 25));
            rb = &physics_test::dynamicBox(s, "Body", Vec3(0, 3, 0), Vec3(1), 100);
            // The velocities are set before the mask, so a frozen axis must also stop motion the
            // body already has, not just later forces.
            rb->setVelocity(Vec3(2, 0, 2));
            rb->setAngularVelocity(Vec3(1, 1, 0));
            rb->setConstraints(c.mask);
        });
        const Vec3 start = rb->transform().position();
        const Quat startRot = rb->transform().rotation();
        // 200 steps are 2 s. The push is renewed before each step because one call acts for a
        // single step.
        for (int i = 0; i < 200; ++i) {
            rb->addForce(Vec3(300, 0, 300));
            f.steps(1);
        }
        const Vec3 end = rb->transform().position();
        // Comparing two booleans tests both directions: a frozen axis must stay within 1 mm, and a
        // free one must leave that range. A mask that froze too much would fail as well.
        EXPECT_EQ(std::abs(end.x - start.x) < 1e-3f, c.xFixed)
            << "mask " << c.mask << " dx " << end.x - start.x;
        EXPECT_EQ(std::abs(end.z - start.z) < 1e-3f, c.zFixed)
            << "mask " << c.mask << " dz " << end.z - start.z;
        EXPECT_EQ(angleBetween(startRot, rb->transform().rotation()) < 0.01f, c.rotationFixed)
            << "mask " << c.mask;
        EXPECT_LT(end.y, start.y - 0.5f) << "mask " << c.mask << ": it still falls";
        // Only this case leaves the body no way to slide, turn or tumble, so it is the only one
        // expected to come to rest on the slope.
        if (c.mask == 122) {
            EXPECT_NEAR(rb->velocity().y, 0, 0.05f) << "settled on the slope";
        }
    }
}

TEST(Rigidbody, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        Vec3 amount;
        int steps;
        float expectedVx;
    } cases[] = {
        {ForceMode::Impulse, Vec3(40, 0, 0), 1, 10},      // 40 N·s on 4 kg
        {ForceMode::VelocityChange, Vec3(3, 0, 0), 1, 3}, // mass does not matter
        {ForceMode::Force, Vec3(8, 0, 0), 100, 2},        // 8 N for 1 s on 4 kg
        {ForceMode::Acceleration, Vec3(5, 0, 0), 100, 5}, // 5 m/s² for 1 s
    };
    for (const Case& c : cases) {
        PhysicsFixture f;
        Rigidbody* rb = nullptr;
        f.load([&](Scene& s) {
            rb = &physics_test::dynamicBox(s, "Body", Vec3(0), Vec3(1), 4);
            rb->setUseGravity(false);
        });
        f.steps(1);
        // A Force call adds 8 / 4 × 0.01 = 0.02 m/s in its step, so 100 calls reach 2 m/s. The
        // Impulse and VelocityChange cases give their whole change in one call and do not depend
        // on the step length.
        for (int i = 0; i < c.steps; ++i) {
            rb->addForce(c.amount, c.mode);
            f.steps(1);
        }
        // The tolerance is 2 % of the expected speed, for example 0.2 on 10 m/s, so a new case
        // needs a positive expectedVx.
        EXPECT_NEAR(rb->velocity().x, c.expectedVx, 0.02f * c.expectedVx) << static_cast<int>(c.mode);
    }
}

TEST(Rigidbody, DragSlowsByTheDocumentedFactor) {
    PhysicsFixture f;
    Rigidbody* rb = nullptr;
    f.load([&](Scene& s) {
        rb = &physics_test::dynamicBox(s, "Body", Vec3(0), Vec3(1), 1);
        rb->setUseGravity(false);
        rb->setDrag(2);
        rb->setVelocity(Vec3(10, 0, 0));
    });
    f.seconds(1);
    // 100 steps of 1 / (1 + 2 · 0.01) is about e^-2.
    EXPECT_NEAR(rb->velocity().x, 10 * std::pow(1 / 1.02f, 100.0f), 0.15f);
}

TEST(Rigidbody, MovingTheObjectTeleportsTheBody) {
    PhysicsFixture f;
    Rigidbody* rb = nullptr;
    f.load([&](Scene& s) { rb = &physics_test::dynamicBox(s, "Body", Vec3(0, 10, 0), Vec3(1), 1); });
    // Ten steps of gravity give the body about -0.98 m/s before it is moved. That speed must
    // survive the move, and it explains the wider tolerance on y: the next step lowers the body by
    // about 0.01 m.
    f.steps(10);
    rb->transform().setPosition(Vec3(50, 20, 0));
    f.steps(1);
    EXPECT_NEAR(rb->transform().position().x, 50, 1e-3f);
    EXPECT_NEAR(rb->transform().position().y, 20, 0.05f);
    EXPECT_LT(rb->velocity().y, -0.5f) << "keeps its velocity";
}

TEST(Rigidbody, KinematicBodyIsMovedByCodeAndPushesOthers) {
    PhysicsFixture f;
    Rigidbody *pusher = nullptr, *crate = nullptr;
    f.load([&](Scene& s) {
        physics_test::staticBox(s, "Ground", Vec3(0, -0.5f, 0), Vec3(100, 1, 100));
        // The pusher has a tenth of the crate's mass. Being kinematic, it must follow its set path
        // regardless of that.
        pusher = &physics_test::dynamicBox(s, "Pusher", Vec3(0, 1, 0), Vec3(1, 2, 4), 1);
        pusher->setKinematic(true);
        crate = &physics_test::dynamicBox(s, "Crate", Vec3(2, 0.5f, 0), Vec3(1), 10);
    });
    for (int i = 0; i < 150; ++i) {
        // Moving 0.02 m per step is 2 m/s. The last position is 0.02 × 149 = 2.98, which puts the
        // pusher's front face at 3.48 and a crate still touching it at about 3.98. The limit of 3
        // leaves a margin above the crate's start at x = 2.
        pusher->transform().setPosition(Vec3(0.02f * static_cast<float>(i), 1, 0));
        f.steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().y, 1, 1e-4f) << "no gravity on a kinematic body";
    EXPECT_GT(crate->transform().position().x, 3.0f) << "pushed along";
}

TEST(Rigidbody, ChildCollidersFormOneBodyWithTheirCentreOfMass) {
    PhysicsFixture f;
    Rigidbody* rb = nullptr;
    f.load([&](Scene& s) {
        SceneObject& root = s.createObject("Dumbbell");
        root.addComponent<SphereCollider>(0.5f);
        SceneObject& far = root.createChild("Far");
        far.transform().setLocalPosition(Vec3(4, 0, 0));
        far.addComponent<SphereCollider>(0.5f);
        rb = &root.addComponent<Rigidbody>();
        rb->setUseGravity(false);
    });
    f.steps(1);
    // Two equal spheres at x = 0 and x = 4 balance halfway between them, at x = 2.
    EXPECT_NEAR(rb->centerOfMass().x, 2, 1e-3f);
    // A push through the centre of mass moves without turning; the child goes along.
    rb->addForceAtPosition(Vec3(0, 0, 100), Vec3(2, 0, 0), ForceMode::Impulse);
    f.steps(50);
    EXPECT_LT(glm::length(rb->angularVelocity()), 1e-3f);
    SceneObject* far = rb->sceneObject().find("Far");
    // The child keeps x = 4 only if the body did not turn, since any yaw would swing it around the
    // root.
    EXPECT_NEAR(far->transform().position().x, 4, 1e-3f);
    EXPECT_GT(far->transform().position().z, 1.0f);

    // This replaces the centre found from the colliders with the root's own origin. The world
    // position is checked before any step, so the change has to show at once.
    rb->setCenterOfMass(Vec3(0));
    EXPECT_NEAR(glm::length(rb->worldCenterOfMass() - rb->transform().position()), 0, 1e-3f);
    // The push lands 2 m to the side of the new centre and so produces a torque. The point is
    // taken relative to the current position because the body has drifted along z.
    rb->addForceAtPosition(Vec3(0, 0, 100), rb->transform().position() + Vec3(2, 0, 0), ForceMode::Impulse);
    f.steps(1);
    EXPECT_GT(glm::length(rb->angularVelocity()), 0.1f) << "the same push is now off-centre and turns it";
}

TEST(Rigidbody, RestingBodyFallsAsleepAndWakesWhenPushed) {
    PhysicsFixture f;
    Rigidbody* rb = nullptr;
    f.load([&](Scene& s) {
        physics_test::staticBox(s, "Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
        // The box starts with its underside exactly at y = 0, the ground's top, so it has nothing
        // to fall and the 4 s go to settling and falling asleep.
        rb = &physics_test::dynamicBox(s, "Body", Vec3(0, 0.5f, 0), Vec3(1), 1);
    });
    f.seconds(4);
    EXPECT_TRUE(rb->isSleeping());
    rb->addForce(Vec3(0, 0, 5), ForceMode::Impulse);
    // The call itself must wake the body, as no step has run yet. An impulse of 5 N·s on 1 kg
    // gives 5 m/s, which is 0.5 m in ten steps without friction, so 0.2 m leaves room for sliding
    // losses.
    EXPECT_FALSE(rb->isSleeping());
    f.steps(10);
    EXPECT_GT(rb->transform().position().z, 0.2f);
}

// Each shape, scaled by its object, dropped onto the ground: it comes to rest on its lowest point.
TEST(Colliders, EveryShapeRestsAtItsScaledHalfHeight) {
    auto cube = std::make_shared<Mesh>();
    // The loop order fixes the numbering used by the indices below: 4 for +x, plus 2 for +y, plus
    // 1 for +z. Corner 5 is therefore (0.5, -0.5, 0.5). Reordering the loops would scramble the
    // triangles.
    for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f})
                cube->positions.push_back({x, y, z});
    // Two triangles per face, in the order -x, +x, -y, +y, -z, +z. They are wound so that the
    // cross product of their edges points outwards: 0, 1, 2 gives -x.
    cube->indices = {0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7, 0, 4, 1, 1, 4, 5,
                     2, 3, 6, 3, 7, 6, 0, 2, 4, 2, 6, 4, 1, 5, 3, 3, 5, 7};
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> add;
        Vec3 scale;
        // Height of the object's origin at rest, not of the shape's lowest point. The box gives
        // 0.6 × 2 / 2 = 0.6 and the sphere 0.5 × 3 = 1.5. The offset box has its underside 0.5
        // above the origin, so the origin ends at -0.5, below the ground's top.
        float restHeight;
    } cases[] = {
        {"box", [](SceneObject& o) { o.addComponent<BoxCollider>(Vec3(1, 0.6f, 1)); }, Vec3(1, 2, 1), 0.6f},
        {"sphere", [](SceneObject& o) { o.addComponent<SphereCollider>(0.5f); }, Vec3(3), 1.5f},
        {"capsule", [](SceneObject& o) { o.addComponent<CapsuleCollider>(0.3f, 2.0f, 1); }, Vec3(1), 1.0f},
        {"lying capsule", [](SceneObject& o) { o.addComponent<CapsuleCollider>(0.3f, 2.0f, 2); }, Vec3(1),
         0.3f},
        {"convex mesh", [&](SceneObject& o) { o.addComponent<MeshCollider>(cube, true); }, Vec3(2, 1, 2),
         0.5f},
        {"offset centre",
         [](SceneObject& o) { o.addComponent<BoxCollider>(Vec3(1)).setCenter(Vec3(0, 1, 0)); }, Vec3(1),
         -0.5f},
    };
    for (const Case& c : cases) {
        PhysicsFixture f;
        Rigidbody* rb = nullptr;
        f.load([&](Scene& s) {
            physics_test::staticBox(s, "Ground", Vec3(0, -0.5f, 0), Vec3(50, 1, 50));
            SceneObject& o = s.createObject(c.name);
            o.transform().setPosition(Vec3(0, 4, 0));
            o.transform().setLocalScale(c.scale);
            c.add(o);
            rb = &o.addComponent<Rigidbody>();
            // Without this an upright capsule could topple and end at the height of a lying one,
            // 0.3 instead of 1.0.
            rb->setConstraints(RigidbodyConstraints::FREEZE_ROTATION);
        });
        f.seconds(3);
        EXPECT_NEAR(rb->transform().position().y, c.restHeight, 0.03f) << c.name;
    }
}

TEST(Colliders, ConcaveMeshIsSolidForOthers) {
    auto floor = std::make_shared<Mesh>();
    floor->positions = {{-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}, {5, 0, 5}};
    // Both triangles are wound so that their normals point up, towards the falling ball.
    floor->indices = {0, 2, 1, 1, 2, 3};
    PhysicsFixture f;
    Rigidbody* ball = nullptr;
    f.load([&](Scene& s) {
        SceneObject& o = s.createObject("Floor");
        o.transform().setPosition(Vec3(0, 1, 0));
        // The collider shares the mesh with the test through the shared pointer, which is why the
        // later edit of floor can reach it. Unlike the cube above, it is not asked to be convex.
        o.addComponent<MeshCollider>(floor);
        SceneObject& b = s.createObject("Ball");
        b.transform().setPosition(Vec3(0, 3, 0));
        b.addComponent<SphereCollider>(0.25f);
        ball = &b.addComponent<Rigidbody>();
    });
    f.seconds(2);
    // The surface lies at the object's height of 1, plus the ball's radius of 0.25.
    EXPECT_NEAR(ball->transform().position().y, 1.25f, 0.03f);
    // Editing the mesh (and bumping its version) moves the surface.
    for (Vec3& p : floor->positions)
        p.y = -0.5f;
    // The surface drops to 1 - 0.5 = 0.5, so the ball must follow it down to 0.75.
    ++floor->version;
    f.seconds(2);
    EXPECT_NEAR(ball->transform().position().y, 0.75f, 0.03f);
}

TEST(Rigidbody, BodiesBelowAMovingBodyMoveOnTheirOwn) {
    PhysicsFixture f;
    Rigidbody *parent = nullptr, *child = nullptr, *sleeper = nullptr;
    f.load([&](Scene& s) {
        parent = &physics_test::dynamicBox(s, "Fence", Vec3(0, 5, 0), Vec3(1), 20);
        parent->setUseGravity(false);
        parent->setVelocity(Vec3(5, 0, 0));
        // The loop runs over the addresses of the two pointers, so one body can fill both and also
        // tell by address which part it is building. The parts sit 3 m to either side of the
        // parent and do not touch it, so no contact can move them.
        for (auto* out : {&child, &sleeper}) {
            SceneObject& part = parent->sceneObject().createChild(out == &child ? "Plank" : "Post");
            part.transform().setLocalPosition(Vec3(0, 0, out == &child ? 3.0f : -3.0f));
            part.addComponent<BoxCollider>(Vec3(0.5f));
            *out = &part.addComponent<Rigidbody>();
            (*out)->setUseGravity(false);
        }
    });
    f.steps(1);
    sleeper->sleep();
    f.seconds(1);
    // One step and then 1 s at 5 m/s make 5.05 m, within the tolerance. The parts must stay at x =
    // 0 in world space although their parent's transform has moved.
    EXPECT_NEAR(parent->transform().position().x, 5, 0.1f);
    EXPECT_NEAR(child->transform().position().x, 0, 1e-3f) << "not dragged by its parent object";
    EXPECT_NEAR(sleeper->transform().position().x, 0, 1e-3f) << "nor while asleep";
}

// Static objects keep their bounds between steps; moving one from code must still move its
// bounds and wake what rested on it.
TEST(Colliders, AStaticObjectMovedFromCodeIsMetWhereItNowIs) {
    PhysicsFixture f;
    Rigidbody* rb = nullptr;
    SceneObject *ground = nullptr, *shelf = nullptr;
    f.load([&](Scene& s) {
        ground = &physics_test::staticBox(s, "Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
        shelf = &physics_test::staticBox(s, "Shelf", Vec3(50, -10, 0), Vec3(4, 1, 4));
        rb = &physics_test::dynamicBox(s, "Body", Vec3(0, 0.5f, 0), Vec3(1), 1);
    });
    f.seconds(4);
    ASSERT_TRUE(rb->isSleeping());
    ground->transform().setPosition(Vec3(100, -0.5f, 0)); // pulled from under the sleeping body
    // Free fall for 0.5 s covers about 1.2 m, from y = 0.5 to about -0.7. The body must first
    // notice that its support has gone, because it was asleep when the ground moved.
    f.seconds(0.5f);
    EXPECT_FALSE(rb->isSleeping());
    EXPECT_LT(rb->transform().position().y, -0.3f) << "it falls";
    shelf->transform().setPosition(Vec3(0, -10, 0)); // and is caught further down
    f.seconds(3);
    // The shelf's top is at -10 + 0.5 = -9.5, and half the body's height brings its centre to -9.
    EXPECT_NEAR(rb->transform().position().y, -9, 0.05f) << "rests on the shelf's new place";
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast(Vec3(50, 0, 0), Vec3(0, -1, 0), hit, 20)) << "nothing where it was";
    // At x = 1.5 the ray passes beside the body, which ends at 0.5, and still meets the shelf,
    // which reaches to 2.
    ASSERT_TRUE(Physics::raycast(Vec3(1.5f, -5, 0), Vec3(0, -1, 0), hit, 20));
    EXPECT_EQ(hit.collider->name(), "Shelf");
}
