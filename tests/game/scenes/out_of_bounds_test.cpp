// tests/game/scenes/out_of_bounds_test.cpp — a car that leaves a map's playable area, or falls far
// below its ground, is put back at its last gate as the respawn button does.
#include "tests/support/game/race_scene_fixture.h"

#include "tests/support/input_driver.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "game/race/carloader.h"
#include "game/race/checkpointcollider.h"
#include "game/race/countdown.h"
#include "game/race/out_of_bounds.h"
#include "game/race/timer.h"

#include <cmath>
#include <limits>

namespace {

constexpr float FRAME = 1.0f / 60.0f;
constexpr float EDGE_Z = 30; // between gate 1 (z 20) and gate 2 (z 40) of layout 0

class OutOfBoundsTest : public RaceSceneTest {
protected:
    void startBounded() {
        MapData map = smallMap(4);
        map.bounds.present = true;
        map.bounds.min = {-50, -50};
        map.bounds.max = {50, EDGE_Z};
        chooseEvent(0);
        input = std::make_unique<engine::InputDriver>(*harness); // before the scene reads its devices
        startRace(std::move(map));
        // The player holds the throttle from the countdown on, as at a start.
        input->press(engine::Key::UpArrow);
        harness->stepSeconds(3.5f, FRAME);
        ASSERT_TRUE(timer::isGameActive());
    }
    engine::SceneObject& car() { return *carloader::getSpawnedCar(); }
    engine::Vec3 carPosition() { return car().transform().position(); }

    /// Holds the throttle key until gate 1 is passed; false when the car never got there.
    bool driveThroughGateOne() {
        input->press(engine::Key::UpArrow);
        for (int frame = 0; frame < 60 * 20 && timer::getCurrentCheckpointToUnlock() < 2; ++frame)
            harness->step(1, FRAME);
        return timer::getCurrentCheckpointToUnlock() == 2;
    }
    std::unique_ptr<engine::InputDriver> input;
};

TEST_F(OutOfBoundsTest, DrivingOffTheEdgePutsTheCarBackAtTheLastGate) {
    startBounded();
    ASSERT_TRUE(driveThroughGateOne());
    ASSERT_TRUE(checkpointcollider::getRespawnPoint());
    const engine::Vec3 gatePose = checkpointcollider::getRespawnPoint()->position;

    // Keep the key held over the edge; every frame ends with the car inside, and the frame it
    // crosses puts it back.
    float lastZ = carPosition().z;
    int framesDriven = 0;
    bool respawned = false;
    for (; framesDriven < 60 * 20 && !respawned; ++framesDriven) {
        harness->step(1, FRAME);
        const float z = carPosition().z;
        EXPECT_LE(z, EDGE_Z) << "a frame ended with the car outside the area";
        respawned = z < lastZ - 5;
        lastZ = z;
    }
    input->release(engine::Key::UpArrow);
    ASSERT_TRUE(respawned) << "the car never reached the edge";
    EXPECT_NEAR(glm::length(carPosition() - gatePose), 0, 0.05f);
    EXPECT_NEAR(glm::length(carloader::getSpawnedCarBody()->velocity()), 0, 0.05f);
    // A respawn, not a restart: the run goes on from gate 1.
    EXPECT_FALSE(countdown::isCountDownActive());
    EXPECT_EQ(timer::getCurrentCheckpointToUnlock(), 2);
    EXPECT_GT(timer::Instance()->pasttime, 1.0f);
}

TEST_F(OutOfBoundsTest, FallingFarBelowTheGroundRespawnsOrRestarts) {
    startBounded();
    // The ground of the small map lies at y 0; falling through it to 12 m below counts.
    car().transform().setPosition(engine::Vec3(0, -12, 5));
    harness->step(1, FRAME);
    EXPECT_TRUE(countdown::isCountDownActive()) << "no gate passed yet: the run restarts";
    EXPECT_LT(glm::length(carPosition() - engine::Vec3(0, 1, 0)), 1.0f) << "back at the start";

    harness->stepSeconds(3.0f, FRAME);
    ASSERT_TRUE(timer::isGameActive());
    ASSERT_TRUE(driveThroughGateOne());
    input->release(engine::Key::UpArrow);
    const engine::Vec3 gatePose = checkpointcollider::getRespawnPoint()->position;
    carloader::getSpawnedCarBody()->setVelocity(engine::Vec3(0, -30, 0));
    car().transform().setPosition(engine::Vec3(10, -12, 25));
    harness->step(1, FRAME);
    EXPECT_NEAR(glm::length(carPosition() - gatePose), 0, 0.05f);
    EXPECT_FALSE(countdown::isCountDownActive());
}

TEST(OutOfBounds, WhatCountsAsOutside) {
    OutOfBounds bounds;
    bounds.min = {-10, -20};
    bounds.max = {10, 20};
    bounds.lowestGround = -3;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        engine::Vec3 position;
        bool outside;
    } cases[] = {
        {{0, 0, 0}, false},     {{10, 0, 20}, false},    {{-10, 0, -20}, false}, {{10.1f, 0, 0}, true},
        {{0, 0, -20.1f}, true}, {{0, -12.9f, 0}, false}, {{0, -13.1f, 0}, true}, {{0, 500, 0}, false},
        {{nan, 0, 0}, true},    {{0, nan, 0}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bounds.isOutside(c.position), c.outside)
            << c.position.x << ", " << c.position.y << ", " << c.position.z;
}

} // namespace
