// Top speeds, reversing, standing still and the countdown's freeze, on flat ground.
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/vehicle/vehicle_damage.h"
#include "vehicle_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using vehicle_test::CarScene;

TEST(Driving, FullThrottleNearsTopSpeedWithin15SecondsAndNeverPassesIt) {
    for (float top : {15.0f, 24.0f, 33.0f}) {
        CarScene s;
        s.car->maxSpeedForward = top;
        float peak = 0, reachedAt = -1;
        int step = 0;
        s.inputs(0, 1);
        s.drive(15, [&] {
            ++step;
            const float v = s.car->forwardSpeed();
            peak = std::max(peak, v);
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
    for (auto* w : s.car->wheels()) EXPECT_EQ(w->motorTorque, 0);
    const float v = s.car->forwardSpeed();
    s.seconds(3);
    EXPECT_LT(s.car->forwardSpeed(), v - 1) << "rolls out";
}

TEST(Driving, BrakesBringTheCarToAStandstill) {
    for (bool handbrake : {false, true}) {
        CarScene s;
        s.inputs(0, 1);
        s.seconds(4);
        ASSERT_GT(s.car->forwardSpeed(), 12);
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
    s.inputs(1, 1);
    s.seconds(3);
    const Vec3 end = s.pose().position();
    EXPECT_NEAR(end.x, start.x, 1e-3f);
    EXPECT_NEAR(end.z, start.z, 1e-3f);
    EXPECT_LT(angleBetween(rot, s.pose().rotation()), 0.05f);
    EXPECT_LT(end.y, start.y - 0.3f) << "dropped onto its wheels";
    EXPECT_NEAR(s.body().velocity().y, 0, 0.02f) << "and settled";
    s.body().setConstraints(0);
    s.inputs(0, 1);
    s.seconds(3);
    EXPECT_GT(s.pose().position().z - start.z, 10) << "free again, it drives off";
}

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
