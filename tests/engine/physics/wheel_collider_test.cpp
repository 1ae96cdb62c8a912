/*
 * Puts a four-wheeled cart on flat or tilted ground and checks how its wheels carry, drive, brake,
 * steer and hold it. Cart builds the scene, and the tests set motor and brake torque through
 * torque(), step the fixture, and read the wheels or the body. Torques are plain fields that stay
 * set until changed, so one call lasts for many steps. One separate test evaluates the friction
 * curve without any scene.
 */
#include "engine/physics/wheel_collider.h"

#include "physics_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine;
using physics_test::PhysicsFixture;

namespace {
// A box on four wheels (400 kg unless told), standing on a large box, flat unless tilted about x
// by `pitch` degrees (the ground then rises towards +z).
struct Cart {
    PhysicsFixture f;
    Rigidbody* rb = nullptr;
    std::vector<WheelCollider*> wheels;
    explicit Cart(float mass = 400, float pitch = 0, float heading = 0) {
        f.load([&](Scene& s) {
            const Quat tilt = angleAxis(-pitch, VEC3_RIGHT);
            physics_test::staticBox(s, "Ground", Vec3(0, -0.5f, 0), Vec3(400, 1, 400))
                .transform()
                .setRotation(tilt);
            SceneObject& body = s.createObject("Cart");
            body.transform().setPosition(Vec3(0, 1.0f, 0));
            // The order matters: the heading turns the cart about its upright axis first, and the
            // tilt then lays it flat on the slope. Reversed, a cart heading across the slope would
            // not sit parallel to the ground.
            body.transform().setRotation(tilt * angleAxis(heading, VEC3_UP));
            body.addComponent<BoxCollider>(Vec3(1.6f, 0.4f, 3));
            // x is the outer loop, so the wheels are stored as left rear, left front, right rear,
            // right front. wheels[0] is therefore a rear wheel.
            for (float x : {-0.8f, 0.8f})
                for (float z : {-1.2f, 1.2f}) {
                    SceneObject& w = body.createChild("Wheel");
                    w.transform().setLocalPosition(Vec3(x, -0.1f, z));
                    auto& wc = w.addComponent<WheelCollider>();
                    wc.suspensionSpring = {20000, 2000, 1.6f};
                    wheels.push_back(&wc);
                }
            rb = &body.addComponent<Rigidbody>();
            rb->setMass(mass);
            rb->setCenterOfMass(Vec3(0, -0.3f, 0));
        });
    }
    void torque(float motor, float brake) {
        for (auto* w : wheels) {
            w->motorTorque = motor;
            w->brakeTorque = brake;
        }
    }
    // Signed: it is negative when the cart rolls backwards, since only the part of the velocity
    // along its nose counts.
    [[nodiscard]] float forwardSpeed() const { return glm::dot(rb->velocity(), rb->transform().forward()); }
    [[nodiscard]] Vec3 position() const { return rb->transform().position(); }
};
// A rise of 20 % is a slope angle whose tangent is 0.2, and atan(0.2) is about 11.31°.
constexpr float TWENTY_PERCENT = 11.31f; // degrees
} // namespace

TEST(WheelCollider, RestsOnItsSpringsAtTheLoadItCarries) {
    Cart c;
    c.f.seconds(3);
    WheelHit hit;
    for (auto* w : c.wheels) {
        ASSERT_TRUE(w->isGrounded());
        ASSERT_TRUE(w->getGroundHit(hit));
        // 400 × 9.81 / 4 = 981 N on each wheel, with about 4 % allowed.
        EXPECT_NEAR(hit.force, 400 * 9.81f / 4, 40) << "a quarter of the weight each";
        EXPECT_EQ(hit.collider->name(), "Ground");
        Vec3 pos;
        Quat rot;
        w->getWorldPose(pos, rot);
        EXPECT_NEAR(pos.y, w->radius, 0.02f) << "the visual wheel touches the ground";
    }
    EXPECT_LT(glm::length(c.rb->velocity()), 0.01f);
}

TEST(WheelCollider, MotorDrivesBrakeStopsAndRpmFollowsTheRoll) {
    Cart c;
    c.f.seconds(1);
    c.torque(150, 0);
    c.f.seconds(3);
    const float v = c.forwardSpeed();
    EXPECT_GT(v, 3.0f);
    // Speed over radius is the turning rate in radians per second, and 60 / 2π turns it into
    // revolutions per minute. At 3 m/s on a 0.36 m wheel that is about 80.
    const float rollingRpm = v / c.wheels[0]->radius * 60 / (2 * 3.14159265f);
    EXPECT_NEAR(c.wheels[0]->rpm(), rollingRpm, 0.15f * rollingRpm) << "rolls with little slip";
    EXPECT_NEAR(c.rb->velocity().x, 0, 0.05f) << "straight ahead";
    c.torque(0, 1500);
    c.f.seconds(3);
    EXPECT_LT(std::abs(c.forwardSpeed()), 0.05f);
    EXPECT_NEAR(c.wheels[0]->rpm(), 0, 1);
}

TEST(WheelCollider, SteeredWheelsTurnTheCart) {
    Cart c;
    c.f.seconds(1);
    c.torque(100, 0);
    // Only the front wheels steer, recognised by their positive local z. A positive angle turns
    // the cart towards +x.
    for (auto* w : c.wheels)
        if (w->transform().localPosition().z > 0) w->steerAngle = 25;
    c.f.seconds(3);
    EXPECT_GT(c.rb->transform().eulerAngles().y, 20) << "yawed to the right";
    EXPECT_GT(c.rb->transform().position().x, 0.5f);
}

TEST(WheelCollider, AirborneWheelIsNotGrounded) {
    Cart c;
    // The cart is lifted before the first step, so the wheels have never met the ground. Two steps
    // of falling change the height by only millimetres.
    c.rb->transform().setPosition(Vec3(0, 30, 0));
    c.f.steps(2);
    for (auto* w : c.wheels)
        EXPECT_FALSE(w->isGrounded());
    WheelHit hit;
    EXPECT_FALSE(c.wheels[0]->getGroundHit(hit));
}

TEST(WheelFrictionCurve, RisesToItsPeakThenSettlesOnTheAsymptote) {
    WheelFrictionCurve curve; // peak 1 at slip 0.2, 0.75 from slip 0.8
    struct Case {
        // The input is slip divided by the slip at the peak, so 1 stands for 0.2 and 4 for 0.8 /
        // 0.2, where the curve turns flat. The sign does not matter: -1 gives the same 1 as +1.
        float normalised, expected;
    } cases[] = {{0, 0}, {0.5f, 0.75f}, {1, 1}, {-1, 1}, {4, 0.75f}, {20, 0.75f}};
    for (const Case& c : cases)
        EXPECT_NEAR(curve.evaluate(c.normalised), c.expected, 1e-4f) << c.normalised;
    const float mid = curve.evaluate(2.5f);
    EXPECT_LT(mid, 1);
    EXPECT_GT(mid, 0.75f);
    // Stiffness multiplies the result, so the peak of 1 becomes 1.2.
    curve.stiffness = 1.2f;
    EXPECT_NEAR(curve.evaluate(1), 1.2f, 1e-4f);
}

// The rolling resistance must not cancel the motor of a heavy cart that has stood still long
// enough for its springs to settle.
TEST(WheelCollider, AHeavyCartPullsAwayHoweverLongItStood) {
    for (float stood : {0.0f, 1.0f, 4.0f, 20.0f}) {
        // At 1500 kg the pull gives about 0.96 m/s², so the limit of 2.3 m/s leaves roughly a
        // fifth for rolling losses.
        Cart c(1500);
        c.f.seconds(0.5f + stood);
        c.torque(130, 0);
        c.f.seconds(3);
        // 4 × 130 N·m over 0.36 m pull 1444 N: about 2.9 m/s after 3 s.
        EXPECT_GT(c.forwardSpeed(), 2.3f) << "stood " << stood << " s";
    }
}

TEST(WheelCollider, TyresHoldAStandingCartOnATwentyPercentSlope) {
    struct Case {
        const char* what;
        // In the unbraked case the wheels are free to roll, but they point along the slope's
        // contour, so only the sideways grip of the tyres can hold the cart.
        float heading, brake;
    } cases[] = {{"facing uphill, braked", 0, 2000},
                 {"facing downhill, braked", 180, 2000},
                 {"across the slope, unbraked", 90, 0}};
    for (const Case& k : cases) {
        Cart c(1200, TWENTY_PERCENT, k.heading);
        c.torque(0, k.brake);
        c.f.seconds(1.5f);
        // The reference is taken after 1.5 s, so that settling on the springs does not count as
        // creep. From then on the cart may move 2 cm in 10 s.
        const Vec3 held = c.position();
        c.f.seconds(10);
        EXPECT_LT(glm::length(c.position() - held), 0.02f) << k.what;
        EXPECT_GT(c.position().y, 0.5f) << k.what << ": still on its wheels";
    }
}

TEST(WheelCollider, ASleepingCartWakesWhenDrivenOrLetGo) {
    struct Case {
        const char* what;
        float pitch, motor, brake; // after it slept: the brake lets go
    } cases[] = {{"motor on the flat", 0, 150, 0}, {"brake off on the slope", TWENTY_PERCENT, 0, 0}};
    for (const Case& k : cases) {
        Cart c(400, k.pitch);
        // The brake keeps the cart still on the slope too; otherwise it would roll and could not
        // fall asleep.
        c.torque(0, 2000);
        c.f.seconds(6);
        ASSERT_TRUE(c.rb->isSleeping()) << k.what;
        const Vec3 slept = c.position();
        // This only writes fields on the wheels and does not call the body, so the simulation
        // itself must notice the change and wake the cart.
        c.torque(k.motor, k.brake);
        c.f.seconds(2);
        EXPECT_FALSE(c.rb->isSleeping()) << k.what;
        EXPECT_GT(glm::length(c.position() - slept), 0.5f) << k.what;
    }
}
