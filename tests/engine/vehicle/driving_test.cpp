// Top speeds, reversing, standing still and the countdown's freeze, on flat ground.
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/vehicle/vehicle_damage.h"
#include "vehicle_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using vehicle_test::CarScene;

// Each top speed gets a fresh car. The run must reach 80 % of it within the 15 s and stay within 5
// % above it: for 24 m/s that means reaching 19.2 and peaking at no more than 25.2.
TEST(Driving, FullThrottleNearsTopSpeedWithin15SecondsAndNeverPassesIt) {
    for (float top : {15.0f, 24.0f, 33.0f}) {
        CarScene s;
        s.car->maxSpeedForward = top;
        // The -1 means "not reached yet". It keeps the first crossing from being overwritten later
        // and makes the check after the run fail if there was none.
        float peak = 0, reachedAt = -1;
        int step = 0;
        s.inputs(0, 1);
        s.drive(15, [&] {
            ++step;
            const float v = s.car->forwardSpeed();
            peak = std::max(peak, v);
            // There are 100 steps to a second, so a crossing at step 850 is recorded as 8.5 s.
            if (reachedAt < 0 && v >= 0.8f * top) reachedAt = static_cast<float>(step) / 100;
        });
        EXPECT_GE(reachedAt, 0) << "top " << top << ": only " << peak << " m/s";
        EXPECT_LE(peak, 1.05f * top) << "top " << top;
        EXPECT_GT(s.car->gear(), 2) << "top " << top << ": the box shifted up";
        EXPECT_NEAR(s.pose().position().x, 0, 1.0f) << "top " << top << ": and ran straight";
        const auto* sound = s.car->getComponent<VehicleEngineSound>();
        EXPECT_FLOAT_EQ(sound->engineRpm, s.car->engineRpm()) << "the sound hears the engine";
        EXPECT_FLOAT_EQ(sound->maxEngineRpm, s.car->maxEngineRpm());
        EXPECT_GT(sound->engineRpm, s.car->gearbox.idleRpm);
        EXPECT_LE(sound->engineRpm, sound->maxEngineRpm);
    }
}

TEST(Driving, ReverseStaysBelowTheReverseTopSpeed) {
    CarScene s;
    float fastest = 0;
    s.inputs(0, -1);
    // Forward speed is negative while reversing, so it is negated before the maximum is taken.
    s.drive(10, [&] { fastest = std::max(fastest, -s.car->forwardSpeed()); });
    EXPECT_GT(fastest, 0.8f * s.car->maxSpeedReverse) << "it does reverse";
    EXPECT_LT(fastest, s.car->maxSpeedReverse);
    EXPECT_EQ(s.car->gear(), -1);
    EXPECT_LT(s.pose().position().z, -20);
}

TEST(Driving, WithoutDriveForceTheCarStaysPut) {
    CarScene s;
    s.car->maxDriveForce = 0;
    const Vec3 start = s.pose().position();
    // Steering and full throttle are both applied, then reverse below, so neither direction may
    // creep more than 5 cm from the start.
    s.inputs(0.5f, 1);
    s.seconds(5);
    EXPECT_LT(glm::length(s.pose().position() - start), 0.05f);
    s.inputs(0, -1);
    s.seconds(3);
    EXPECT_LT(glm::length(s.pose().position() - start), 0.05f);
}

TEST(Driving, ASwitchedOffControllerStopsDriving) {
    CarScene s;
    s.inputs(0, 1);
    s.seconds(3);
    s.car->setEnabled(false);
    // Read with no step in between: disabling the controller must itself clear the torque on the
    // wheels.
    for (auto* w : s.car->wheels())
        EXPECT_EQ(w->motorTorque, 0);
    const float v = s.car->forwardSpeed();
    s.seconds(3);
    EXPECT_LT(s.car->forwardSpeed(), v - 1) << "rolls out";
}

TEST(Driving, BrakesBringTheCarToAStandstill) {
    for (bool handbrake : {false, true}) {
        CarScene s;
        s.inputs(0, 1);
        s.seconds(4);
        // Without real speed first, the standstill check below would pass for a car that had not
        // moved.
        ASSERT_GT(s.car->forwardSpeed(), 12);
        // One pass uses only the foot brake and the other only the handbrake, which gets twice the
        // time to stop the car.
        s.inputs(0, 0, handbrake ? 0 : 1, handbrake ? 1 : 0);
        s.seconds(handbrake ? 8 : 4);
        EXPECT_LT(std::abs(s.car->forwardSpeed()), 0.1f) << "handbrake " << handbrake;
        EXPECT_GT(s.pose().up().y, 0.95f);
    }
}

TEST(Driving, FrozenByTheCountdownMaskTheCarOnlySettles) {
    CarScene s;
    s.pose().setPosition(s.pose().position() + Vec3(0, 0.4f, 0)); // dropped a little
    s.body().setConstraints(122);
    const Vec3 start = s.pose().position();
    const Quat rot = s.pose().rotation();
    // Full steering and throttle push against the mask. Position along x and z and the rotation
    // must hold all the same, while the height stays free so the car can drop onto its wheels.
    s.inputs(1, 1);
    s.seconds(3);
    const Vec3 end = s.pose().position();
    EXPECT_NEAR(end.x, start.x, 1e-3f);
    EXPECT_NEAR(end.z, start.z, 1e-3f);
    EXPECT_LT(angleBetween(rot, s.pose().rotation()), 0.05f);
    EXPECT_LT(end.y, start.y - 0.3f) << "dropped onto its wheels";
    EXPECT_NEAR(s.body().velocity().y, 0, 0.02f) << "and settled";
    // Lifting the mask must give back normal driving from the same body, with no new car or scene.
    s.body().setConstraints(0);
    s.inputs(0, 1);
    s.seconds(3);
    EXPECT_GT(s.pose().position().z - start.z, 10) << "free again, it drives off";
}

// Both passes drive into the same wall 40 m ahead. The disabled pass shows that the crash itself
// happens either way and only the counting stops: damage stays 0 and the power factor stays 1.
TEST(Driving, DamageComponentCountsHardHitsOnlyWhileEnabled) {
    for (bool enabled : {true, false}) {
        CarScene s(vehicle_test::flat, Vec3(0, 0.6f, 0), [](Scene& sc) {
            SceneObject& wall = sc.createObject("Wall");
            wall.transform().setPosition(Vec3(0, 2, 40));
            wall.addComponent<BoxCollider>(Vec3(20, 4, 2));
        });
        auto* damage = s.car->getComponent<VehicleDamage>();
        damage->setEnabled(enabled);
        s.inputs(0, 1);
        s.seconds(6);
        EXPECT_LT(s.pose().position().z, 40) << "stopped by the wall";
        if (enabled) {
            EXPECT_GT(damage->damage(), 0);
            EXPECT_LT(damage->powerFactor(), 1);
        } else {
            EXPECT_EQ(damage->damage(), 0);
            EXPECT_EQ(damage->powerFactor(), 1);
        }
    }
}

// The values the car spawner tunes: more drive force pulls harder, more grip stops shorter.
TEST(Driving, DriveForceAndTyreFrictionChangeHowTheCarPerforms) {
    auto timeTo15 = [](float force) {
        CarScene s;
        s.car->maxDriveForce = force;
        s.inputs(0, 1);
        int steps = 0;
        // The step limit ends the loop after 30 s for a car too weak to reach 15 m/s; the result
        // is then 30.
        while (s.car->forwardSpeed() < 15 && steps < 3000) {
            s.steps(1);
            ++steps;
        }
        return static_cast<float>(steps) / 100;
    };
    const float weak = timeTo15(3500), stock = timeTo15(6500), strong = timeTo15(9000);
    // The margins ask for a clear effect rather than a bare ordering: if the stock car took 4 s,
    // the weak one would have to take more than 5.2 s.
    EXPECT_GT(weak, stock * 1.3f);
    EXPECT_GT(stock, strong * 1.1f);

    auto brakingDistance = [](float friction) {
        CarScene s;
        s.car->tireFriction = friction;
        s.inputs(0, 1);
        while (s.car->forwardSpeed() < 18)
            s.steps(1);
        // Distance counts from the moment the brake goes on, so the differing run-up needed to
        // reach 18 m/s does not enter the result.
        const float z0 = s.pose().position().z;
        s.inputs(0, 0, 1);
        s.seconds(6);
        return s.pose().position().z - z0;
    };
    const float slippery = brakingDistance(0.4f), grippy = brakingDistance(1.2f);
    EXPECT_GT(slippery, grippy * 1.5f);
    // For plain sliding friction with a coefficient of 1.2, the distance is 18² / (2 × 1.2 ×
    // 9.81), about 13.8 m, so 10 m leaves some room below it.
    EXPECT_GT(grippy, 10) << "18 m/s cannot stop in less";
}

// Cars are spawned as copies of a template; each copy is a car of its own.
TEST(Driving, CopiesOfACarTemplateDriveIndependently) {
    CarScene s;
    SceneObject& original = s.car->sceneObject();
    // Switched off before the template is taken, so the original stands aside while the two copies
    // drive; they are switched on explicitly below.
    original.setActive(false); // the template
    const ObjectTemplate tpl = ObjectTemplate::ofObject(original);
    SceneObject* a = s.h.scenes().instantiate(tpl, Vec3(-10, 0.6f, 0), identityQuat());
    SceneObject* b = s.h.scenes().instantiate(tpl, Vec3(10, 0.6f, 0), identityQuat());
    ASSERT_TRUE(a && b);
    a->setActive(true);
    b->setActive(true);
    auto* ca = a->getComponent<VehicleController>();
    auto* cb = b->getComponent<VehicleController>();
    ASSERT_EQ(ca->wheels().size(), 4u);
    // References inside the car must point into the copy. If they still led to the template's
    // wheels, throttle on one copy would act on the wrong car.
    EXPECT_TRUE(ca->wheels()[0]->sceneObject().isChildOf(*a)) << "its own wheels, not the template's";
    s.seconds(1);
    // Written to the copy directly, because the fixture's inputs() sets the original car.
    ca->throttleInput = 1;
    s.seconds(3);
    EXPECT_GT(ca->forwardSpeed(), 8);
    EXPECT_LT(std::abs(cb->forwardSpeed()), 0.1f);
    EXPECT_NEAR(b->transform().position().x, 10, 0.05f);
    EXPECT_NEAR(original.transform().position().z, 0, 0.05f);
}

TEST(Driving, OnlyTheDrivenAxlePullsTheCar) {
    const struct {
        Drivetrain drivetrain;
        bool front, rear;
    } cases[] = {{Drivetrain::AllWheels, true, true},
                 {Drivetrain::FrontWheels, true, false},
                 {Drivetrain::RearWheels, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.drivetrain));
        CarScene s;
        s.car->drivetrain = c.drivetrain;
        s.inputs(0, 1);
        s.seconds(2);
        EXPECT_GT(s.car->forwardSpeed(), 4) << "it pulls away";
        for (WheelCollider* w : s.car->wheels()) {
            // Front or rear is decided from the wheel's place in the car's own space, where +z is
            // forward, so the test does not depend on the order of the wheel list.
            const bool front = s.pose().inverseTransformPoint(w->transform().position()).z > 0;
            EXPECT_EQ(w->motorTorque > 0, front ? c.front : c.rear) << w->sceneObject().name();
        }
    }
}

TEST(Driving, TheLayoutsSpringsSetHowFarTheCarSitsIntoItsTravel) {
    // A zero travel keeps the layout's own value, while a zero stiffness is written as it stands.
    // With zero stiffness the expected sag grows with the travel: 0.125 / 0.32 and 0.195 / 0.5 are
    // both 0.39. With a given stiffness it is the load per wheel over the stiffness: 1100 × 9.81 /
    // 4 is about 2698 N, and divided by 60000 that gives 0.045 m.
    const struct {
        const char* what;
        float travel, stiffness;
        float sag; ///< m, the mean compression at rest
    } cases[] = {{"defaults", 0, 0, 0.125f},
                 {"long travel", 0.5f, 0, 0.195f},
                 {"stiff springs", 0.32f, 60000, 1100 * 9.81f / 4 / 60000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CarLayout layout;
        if (c.travel > 0) layout.suspensionTravel = c.travel;
        layout.springStiffness = c.stiffness;
        CarScene s(vehicle_test::flat, Vec3(0, 0.6f, 0), {}, layout);
        s.seconds(2);
        float sag = 0;
        for (WheelCollider* w : s.car->wheels()) {
            EXPECT_FLOAT_EQ(w->suspensionDistance, c.travel > 0 ? c.travel : 0.32f);
            // A quarter from each wheel adds up to the mean, which evens out a difference between
            // front and rear load.
            sag += w->compression() / 4;
        }
        EXPECT_NEAR(sag, c.sag, 0.01f);
    }
}
