/*
 * Checks which contact callbacks a scene delivers, how often and with what data, when moving
 * bodies meet triggers and solid walls. Each test builds its scene inside the fixture's load call,
 * attaches Recorder components to the objects it watches and keeps pointers to them. It then
 * advances simulated time and reads the counters, so the order is load, step, check. Start
 * positions and speeds are chosen so that the meeting under test falls within the simulated time.
 */
#include "engine/physics/collision.h"

#include "physics_fixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using physics_test::PhysicsFixture;

namespace {

// Records every contact callback its object receives.
class Recorder final : public Component {
public:
    int triggerEnters = 0, triggerStays = 0, triggerExits = 0;
    int collisionEnters = 0, collisionStays = 0, collisionExits = 0;
    // These hold the other side's collider from trigger callbacks in call order, so index 0
    // belongs to the first enter or exit.
    std::vector<Collider*> enterOthers, exitOthers;
    // A length cannot be negative, so -1 means no impact yet and even a zero impulse would count
    // as the first.
    float firstImpulse = -1;
    // Sums the lengths from enter and stay callbacks, not the vectors, so opposite impulses do not
    // cancel out.
    float impulseSum = 0;
    // A copy, because the tests read it long after the callback has returned.
    Collision lastEnter;
    bool disableColliderOnEnter = false;

protected:
    void OnTriggerEnter(Collider& other) override {
        ++triggerEnters;
        enterOthers.push_back(&other);
        // This disables the very collider being reported, while its contact is still being
        // delivered.
        if (disableColliderOnEnter) getComponent<Collider>()->setEnabled(false);
    }
    void OnTriggerStay(Collider&) override { ++triggerStays; }
    void OnTriggerExit(Collider& other) override {
        ++triggerExits;
        exitOthers.push_back(&other);
    }
    void OnCollisionEnter(const Collision& c) override {
        ++collisionEnters;
        if (firstImpulse < 0) firstImpulse = glm::length(c.impulse);
        impulseSum += glm::length(c.impulse);
        lastEnter = c;
    }
    void OnCollisionStay(const Collision& c) override {
        ++collisionStays;
        impulseSum += glm::length(c.impulse);
    }
    void OnCollisionExit(const Collision&) override { ++collisionExits; }
};

// Three overlapping boxes on one body, flying through whatever sits at x = 0.
Rigidbody& threeBoxCar(Scene& s, float speed) {
    SceneObject& car = s.createObject("Car");
    car.setTag("clonecar");
    car.transform().setPosition(Vec3(-6, 0, 0));
    car.addComponent<BoxCollider>(Vec3(2, 1, 1));
    // The parts span z -0.8 to 0 and 0 to 0.8, so each overlaps the main box, which spans -0.5 to
    // 0.5. They carry no tag of their own; only the root has one.
    for (float z : {-0.4f, 0.4f}) {
        SceneObject& part = car.createChild(z < 0 ? "Left" : "Right");
        part.transform().setLocalPosition(Vec3(0, 0, z));
        part.addComponent<BoxCollider>(Vec3(1.5f, 0.8f, 0.8f));
    }
    // The body sits on the root alone and takes in the children's boxes, so one body meets a gate
    // with three colliders.
    auto& rb = car.addComponent<Rigidbody>();
    rb.setMass(100);
    rb.setUseGravity(false);
    rb.setVelocity(Vec3(speed, 0, 0));
    return rb;
}

} // namespace

TEST(Contacts, TriggerReportsABodyOnceOnEnterAndOnceOnExit) {
    PhysicsFixture f;
    Recorder *gate = nullptr, *car = nullptr;
    f.load([&](Scene& s) {
        SceneObject& g = physics_test::staticBox(s, "Gate", Vec3(0), Vec3(1, 4, 4));
        g.getComponent<BoxCollider>()->setTrigger(true);
        gate = &g.addComponent<Recorder>();
        car = &threeBoxCar(s, 6).sceneObject().addComponent<Recorder>();
    });
    f.seconds(3); // passes x = 0 after one second, is clear of it well before three
    // Three boxes cross the gate, yet one enter is due for the body as a whole. The assertion also
    // guards the reads of entry 0 below.
    ASSERT_EQ(gate->triggerEnters, 1);
    EXPECT_EQ(gate->triggerExits, 1);
    // The car overlaps the gate from x = -1.5 to 1.5, which lasts half a second at speed 6 and so
    // covers many steps.
    EXPECT_GT(gate->triggerStays, 5);
    EXPECT_EQ(car->triggerEnters, 1);
    EXPECT_EQ(car->triggerExits, 1);
    // The collider named may be any of the three boxes; an untagged child still passes through its
    // attached body.
    EXPECT_TRUE(gate->enterOthers[0]->compareTag("clonecar") || gate->enterOthers[0]->attachedRigidbody());
    EXPECT_EQ(gate->enterOthers[0], gate->exitOthers[0]) << "enter and exit name the same collider";
    EXPECT_EQ(car->enterOthers[0]->name(), "Gate");
    EXPECT_EQ(gate->collisionEnters, 0) << "a trigger does not collide";
    // Unhindered, the car ends near -6 + 6 * 3 = 12.
    EXPECT_GT(car->sceneObject().transform().position().x, 6) << "and does not stop the car";
}

TEST(Contacts, TriggerOnAMovingBodyMeetsStaticSolidsButNotOtherTriggers) {
    PhysicsFixture f;
    Recorder *wall = nullptr, *zone = nullptr, *sensor = nullptr;
    f.load([&](Scene& s) {
        SceneObject& w = physics_test::staticBox(s, "Wall", Vec3(0, 0, 0), Vec3(1, 4, 4));
        w.getComponent<BoxCollider>()->setTrigger(false);
        wall = &w.addComponent<Recorder>();
        SceneObject& z = physics_test::staticBox(s, "Zone", Vec3(0, 0, 10), Vec3(1, 4, 4));
        z.getComponent<BoxCollider>()->setTrigger(true);
        zone = &z.addComponent<Recorder>();
        SceneObject& probe = s.createObject("Probe");
        // At z = 5 the probe is midway between wall and zone, so its long field crosses both in
        // one pass and the zone's silence cannot come from a miss.
        probe.transform().setPosition(Vec3(-6, 0, 5));
        auto& rb = probe.addComponent<Rigidbody>();
        rb.setUseGravity(false);
        rb.setVelocity(Vec3(6, 0, 0));
        SceneObject& field = probe.createChild("Field");
        field.addComponent<BoxCollider>(Vec3(1, 1, 12)).setTrigger(true); // spans z 0..11 around the probe
        // The recorder sits on the child that owns the collider, not on the object with the body.
        sensor = &field.addComponent<Recorder>();
    });
    f.seconds(3);
    // The wall is solid, but it still gets trigger callbacks because the other side is a trigger.
    EXPECT_EQ(wall->triggerEnters, 1);
    EXPECT_EQ(wall->triggerExits, 1);
    EXPECT_EQ(sensor->triggerEnters, 1) << "the wall only";
    EXPECT_EQ(zone->triggerEnters, 0) << "triggers never report each other";
    EXPECT_EQ(wall->collisionEnters, 0);
}

TEST(Contacts, WallImpulseGrowsWithSpeed) {
    float previous = 0;
    for (float speed : {2.0f, 5.0f, 10.0f, 20.0f}) {
        PhysicsFixture f;
        Recorder *wall = nullptr, *box = nullptr;
        f.load([&](Scene& s) {
            SceneObject& w = physics_test::staticBox(s, "Wall", Vec3(0), Vec3(2, 10, 10));
            wall = &w.addComponent<Recorder>();
            Rigidbody& rb = physics_test::dynamicBox(s, "Crate", Vec3(-3, 0, 0), Vec3(1), 50);
            // Without gravity the crate arrives with its full 50 * speed of momentum along x and
            // nothing else.
            rb.setUseGravity(false);
            rb.setVelocity(Vec3(speed, 0, 0));
            rb.sceneObject().setTag("crate");
            box = &rb.sceneObject().addComponent<Recorder>();
        });
        // The gap is 1.5, from the crate's face at -2.5 to the wall's at -1, so even speed 2 gets
        // there in 0.75 seconds.
        f.seconds(1.5f);
        ASSERT_EQ(wall->collisionEnters, 1) << speed;
        EXPECT_EQ(box->collisionEnters, 1);
        const Collision& c = wall->lastEnter;
        EXPECT_EQ(c.tag(), "crate");
        ASSERT_NE(c.rigidbody, nullptr);
        EXPECT_EQ(&c.rigidbody->sceneObject(), &box->sceneObject());
        // Seen from the wall this is the other body's velocity relative to its own, hence
        // positive.
        EXPECT_NEAR(c.relativeVelocity.x, speed, 0.01f);
        ASSERT_FALSE(c.contacts.empty());
        EXPECT_GT(c.contacts[0].normal.x, 0.9f) << "points from the crate towards the wall";
        EXPECT_EQ(c.contacts[0].otherCollider, c.collider);
        EXPECT_EQ(box->lastEnter.rigidbody, nullptr) << "the wall has no body";
        // The 50 kg crate is stopped within the step of impact: that step reports about m·v.
        EXPECT_NEAR(wall->firstImpulse, 50 * speed, 0.25f * 50 * speed) << speed;
        // Enter and stays together must keep to the same band, 75 to 125 at speed 2, so later
        // steps may not report the momentum again.
        EXPECT_NEAR(wall->impulseSum, 50 * speed, 0.25f * 50 * speed) << speed;
        EXPECT_GT(wall->firstImpulse, previous) << speed;
        previous = wall->firstImpulse;
    }
}

TEST(Contacts, CollisionEndsWhenTheBodiesPart) {
    PhysicsFixture f;
    Recorder* wall = nullptr;
    Rigidbody* rb = nullptr;
    f.load([&](Scene& s) {
        wall = &physics_test::staticBox(s, "Wall", Vec3(0), Vec3(2, 10, 10)).addComponent<Recorder>();
        rb = &physics_test::dynamicBox(s, "Crate", Vec3(-3, 0, 0), Vec3(1), 5);
        rb->setUseGravity(false);
        rb->setVelocity(Vec3(4, 0, 0));
    });
    // The crate covers the gap of 1.5 in about 0.4 seconds and is up against the wall when this
    // ends.
    f.seconds(1);
    EXPECT_EQ(wall->collisionEnters, 1);
    // The impact has used up the crate's speed, so it needs a new velocity to leave.
    rb->setVelocity(Vec3(-4, 0, 0));
    f.seconds(1);
    EXPECT_EQ(wall->collisionExits, 1);
    EXPECT_EQ(wall->collisionEnters, 1);
}

TEST(Contacts, HandlerMayDisableItsColliderDuringTheCallback) {
    PhysicsFixture f;
    Recorder* gate = nullptr;
    f.load([&](Scene& s) {
        SceneObject& g = physics_test::staticBox(s, "Gate", Vec3(0), Vec3(1, 4, 4));
        g.getComponent<BoxCollider>()->setTrigger(true);
        gate = &g.addComponent<Recorder>();
        gate->disableColliderOnEnter = true;
        threeBoxCar(s, 6);
    });
    f.seconds(3);
    // The car's other boxes are still inside the gate after the disable; a further enter or stay
    // from them would show in these counts.
    EXPECT_EQ(gate->triggerEnters, 1);
    EXPECT_EQ(gate->triggerStays, 0);
    EXPECT_EQ(gate->triggerExits, 0) << "a removed collider's contacts end without callbacks";
}

TEST(Contacts, KinematicBodyMovedByCodeEntersAndLeavesTriggers) {
    PhysicsFixture f;
    Recorder* zone = nullptr;
    Rigidbody* lift = nullptr;
    f.load([&](Scene& s) {
        SceneObject& z = physics_test::staticBox(s, "Zone", Vec3(0, 0, 0), Vec3(2));
        z.getComponent<BoxCollider>()->setTrigger(true);
        zone = &z.addComponent<Recorder>();
        lift = &physics_test::dynamicBox(s, "Lift", Vec3(0, -5, 0), Vec3(1), 10);
        lift->setKinematic(true);
    });
    // The lift's centre goes from y = -5 to 5 and overlaps the zone between -1.5 and 1.5, about 30
    // moves of 0.1. Stepping after each move matters: one big jump would pass the zone with no
    // step finding the lift inside.
    for (int i = 0; i <= 100; ++i) {
        lift->transform().setPosition(Vec3(0, -5 + 0.1f * static_cast<float>(i), 0));
        f.steps(1);
    }
    EXPECT_EQ(zone->triggerEnters, 1);
    EXPECT_EQ(zone->triggerExits, 1);
    EXPECT_EQ(zone->enterOthers[0]->name(), "Lift");
}
