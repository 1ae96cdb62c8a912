// tests/game/driving/car_aic_test.cpp — the waypoint computer car: its steering and throttle
// towards a waypoint, the waypoint loop, the gears, its faults with missing settings, and a lap of
// the shipped Desert loop.
#include "game/driving/car_aic.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/terrain_data.h"
#include "game/race/countdown.h"
#include "game/race/timer.h"
#include "game/scenes/map_file.h"
#include "game/scenes/race_hazards.h"
#include "tests/support/game/race_scene_fixture.h"
#include "tests/support/harness.h"

#include <cmath>
#include <set>

namespace {

using engine::Vec3;

// One frame at 60 frames per second, so 60 steps make a second of game time.
constexpr float FRAME = 1.0f / 60.0f;

/// A car body held in the air facing +Z, so only the computer car's own decisions show.
class CarAICTest : public ::testing::Test {
protected:
    // The physics world is added before any test loads a scene, so the bodies and wheel colliders
    // that build() creates have a world to belong to.
    CarAICTest() { harness.app().addSubsystem(std::make_unique<engine::PhysicsWorld>()); }

    // Loads a scene with a car at (0, 10, 0) and the given waypoints in world positions, then
    // returns its driver. With kinematic false the body is simulated but frozen in place, so the
    // wheels can turn while the car stays put. A further call replaces the scene and overwrites
    // ai, so take the returned reference again after each build.
    CarAIC& build(const std::vector<Vec3>& points, std::vector<float> gears = {3, 2, 1},
                  bool kinematic = true) {
        harness.loadScene("AI", [&](engine::Scene& s) {
            // The waypoints are children of one container object, and the car is given that
            // container instead of a list of points.
            engine::SceneObject& path = s.createObject("Waypoints");
            for (const Vec3& p : points)
                s.createObject("Waypoint", &path).transform().setPosition(p);
            engine::SceneObject& car = s.createObject("Car");
            car.transform().setPosition(Vec3(0, 10, 0));
            auto& body = car.addComponent<engine::Rigidbody>();
            body.setKinematic(kinematic);
            // Held where it is but simulated, so its wheels spin freely.
            body.setUseGravity(false);
            body.setConstraints(engine::RigidbodyConstraints::FREEZE_ALL);
            car.addComponent<engine::BoxCollider>(Vec3(1.8f, 0.6f, 3.9f));
            engine::WheelCollider* wheels[2];
            for (int i = 0; i < 2; ++i) {
                engine::SceneObject& w = s.createObject(i == 0 ? "WheelFL" : "WheelFR", &car);
                w.transform().setLocalPosition(Vec3(i == 0 ? -0.8f : 0.8f, 0, 1.3f));
                wheels[i] = &w.addComponent<engine::WheelCollider>();
            }
            ai = &car.addComponent<CarAIC>();
            // The settings are filled in during the load, before the first step, so the component
            // has its wheels, gears and waypoints by the time it first updates.
            ai->FrontLeftWheel = wheels[0];
            ai->FrontRightWheel = wheels[1];
            ai->GearRatio = std::move(gears);
            ai->waypointContainer = &path;
        });
        return *ai;
    }

    engine::Harness harness;
    CarAIC* ai = nullptr;
};

TEST_F(CarAICTest, SteersAndThrottlesTowardsTheCurrentWaypoint) {
    struct Case {
        const char* what;
        // Heights of 3 above and below must not change the result. For the 45 degree cases the
        // flat distance is 50, giving 0.7071, whereas counting the height would give about 0.7059
        // and miss the tolerance of 0.001.
        Vec3 waypoint; // relative to the car, at any height
        float steer, torque;
    };
    // The side of a right angle whose diagonal is 50, about 35.36, so the diagonal waypoints lie
    // as far away as the one straight ahead.
    const float d = 50 / std::sqrt(2.0f);
    for (const Case& c :
         {Case{"straight ahead", Vec3(0, 0, 50), 0, 1}, Case{"45 degrees right", Vec3(d, 3, d), 0.7071f, 0},
          Case{"45 degrees left", Vec3(-d, -3, d), -0.7071f, 0},
          Case{"slightly right", Vec3(10, 0, 40), 0.2425f, 0.9701f - 0.2425f}}) {
        SCOPED_TRACE(c.what);
        CarAIC& car = build({Vec3(0, 10, 0) + c.waypoint});
        harness.step(1, FRAME);
        EXPECT_NEAR(car.inputSteer, c.steer, 1e-3f);
        // Throttle is the forward share of the direction less the size of the steering. For (10,
        // 0, 40) the distance is 41.23, so steering is 10 / 41.23 = 0.2425 and throttle is 0.9701
        // - 0.2425 = 0.7276. At 45 degrees the two shares cancel to 0.
        EXPECT_NEAR(car.inputTorque, c.torque, 1e-3f);
        EXPECT_NEAR(car.FrontLeftWheel->steerAngle, c.steer * CarAIC::MAX_STEER_ANGLE, 1e-2f);
        // Wheel torque is the throttle times the engine torque divided by the current gear's
        // ratio, and the first ratio in the default list is 3.
        EXPECT_NEAR(car.FrontRightWheel->motorTorque, c.torque * car.EngineTorque / 3, 1e-2f) << "first gear";
        EXPECT_EQ(car.currentWaypoint, 0) << "50 m away is not reached";
    }
}

TEST_F(CarAICTest, ReachingTheLastWaypointMakesTheFirstCurrent) {
    // Index 1 is 15 m away and counts as reached, so the index wraps to 0. Index 0 is 100 m away,
    // so the second step must leave it current and not run on round the loop.
    CarAIC& car = build({Vec3(0, 10, 100), Vec3(0, 10, 15)});
    car.currentWaypoint = 1;
    harness.step(1, FRAME);
    EXPECT_EQ(car.currentWaypoint, 0);
    harness.step(1, FRAME);
    EXPECT_EQ(car.currentWaypoint, 0) << "100 m away";
}

TEST_F(CarAICTest, ACarOnItsWaypointMovesOnWithoutSteering) {
    // The first waypoint is straight below the car, so the flat distance is zero and a direction
    // divided by it would not be a number. The steering is preset to 0.4 so that the expected 0
    // must have been written by the step.
    CarAIC& car = build({Vec3(0, 3, 0), Vec3(0, 10, 60)});
    car.inputSteer = 0.4f;
    harness.step(1, FRAME);
    EXPECT_EQ(car.currentWaypoint, 1);
    EXPECT_EQ(car.inputSteer, 0);
    harness.step(1, FRAME);
    EXPECT_NEAR(car.inputTorque, 1, 1e-4f) << "and heads for the next one";
}

TEST_F(CarAICTest, WithoutWaypointsOrGearsTheCarStaysPutWithOneLine) {
    for (bool noWaypoints : {true, false}) {
        SCOPED_TRACE(noWaypoints ? "no waypoints" : "no gear ratios");
        // The harness keeps its log between the two rounds, so it is cleared to make the count of
        // 1 belong to this build alone.
        harness.log().clear();
        CarAIC& car = build(noWaypoints ? std::vector<Vec3>{} : std::vector<Vec3>{Vec3(0, 0, 50)},
                            noWaypoints ? std::vector<float>{2} : std::vector<float>{});
        // Thirty frames show that the warning is not repeated, since one line per frame would give
        // 30.
        harness.step(30, FRAME);
        EXPECT_EQ(car.FrontLeftWheel->motorTorque, 0);
        EXPECT_EQ(harness.log().count(engine::LogLevel::Warning, "[CarAIC]"), 1);
    }
}

// In the air the driven wheels spin up without limit: the gears climb while one keeps the engine
// below its top speed, then stay.
TEST_F(CarAICTest, ShiftsUpUntilNoGearKeepsTheEngineBelowItsTopSpeed) {
    // The waypoint is 500 m straight ahead, which means full throttle throughout. Engine speed is
    // wheel speed times the gear ratio, so moving from ratio 3 to 2 to 1 lowers it each time,
    // until the wheels are too fast even for ratio 1.
    CarAIC& car = build({Vec3(0, 10, 500)}, {3, 2, 1}, false);
    int gear = 0;
    bool monotonic = true;
    for (int i = 0; i < 60 * 20; ++i) {
        harness.step(1, FRAME);
        monotonic = monotonic && car.CurrentGear >= gear;
        gear = car.CurrentGear;
    }
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(car.CurrentGear, 2) << "top gear";
    const float rpm = car.FrontLeftWheel->rpm();
    // This makes the last check meaningful: even the top gear is now over the limit, so the car
    // wants a higher gear that does not exist. The index must stay at 2 and not run past the end
    // of the ratios.
    ASSERT_GT(rpm * car.GearRatio.back(), car.MaxEngineRPM) << "no gear keeps it below";
    harness.step(30, FRAME);
    EXPECT_EQ(car.CurrentGear, 2);
}

class CarAICLapTest : public RaceSceneTest {};

TEST_F(CarAICLapTest, LapsTheDesertLoop) {
    MapFile::Result file = MapFile::read(MapFile::pathFor(SHIPPED, "Desert"));
    ASSERT_TRUE(file.map);
    ASSERT_TRUE(file.map->layouts[1].computerCar.present);
    // The path and terrain are copied out now because the map is moved into startRace() below and
    // must not be read after that.
    const std::vector<Vec3> path = file.map->layouts[1].computerCar.path;
    const std::size_t points = path.size();
    const MapTerrain terrain = file.map->terrain;
    engine::TerrainData ground(terrain.resolution, terrain.size);
    ground.setHeights(terrain.samples());
    // The height data is indexed from the terrain's own corner, so the origin is taken off x and z
    // for the lookup and its height is added back to the result.
    const auto groundAt = [&](const Vec3& p) {
        return terrain.origin.y + ground.heightAt(p.x - terrain.origin.x, p.z - terrain.origin.z);
    };
    selectEvent::Event e;
    e.eventName = "Loop Test";
    e.map = BuildNumbers::Map::Desert;
    e.trackNumber = 1;
    e.eventType = selectEvent::EventType::time;
    e.firstPlaceTime = 60;
    selectEvent::currentEvent = e;
    startRace(std::move(*file.map));
    engine::SceneObject* carObject = nullptr;
    for (const auto& o : harness->scene().objects())
        if (o->name() == HazardNames::COMPUTER_CAR) carObject = o.get();
    ASSERT_NE(carObject, nullptr);
    CarAIC& car = *carObject->getComponent<CarAIC>();
    ASSERT_EQ(car.waypoints.size(), points);
    // Dropped onto the dunes at the spawn, it settles within a second of the countdown.
    harness->step(60, FRAME);
    // Taken after the car has settled, so the fall from the spawn does not count as movement
    // during the countdown.
    const Vec3 start = carObject->transform().position();
    ASSERT_TRUE(harness->stepUntil([] { return timer::isGameActive(); }, 600, FRAME));
    EXPECT_LT(glm::length(carObject->transform().position() - start), 0.5f) << "held by the countdown";

    std::set<int> visited;
    int topGear = 0, laps = 0, last = car.currentWaypoint;
    // The loop's centre and radius, from its waypoints.
    Vec3 centre(0);
    // The centre is the mean of the waypoints, and the radius is their mean flat distance from it.
    // The limits at the end compare the driven line with these.
    for (const Vec3& w : path) centre += w / static_cast<float>(points);
    float radius = 0;
    for (const Vec3& w : path)
        radius += std::hypot(w.x - centre.x, w.z - centre.z) / static_cast<float>(points);
    float minRadius = 1e9f, maxRadius = 0;
    for (int frame = 0; frame < 60 * 120 && laps < 1; ++frame) {
        harness->step(1, FRAME);
        visited.insert(car.currentWaypoint);
        // A lap is counted at the change from the last waypoint to the first, so having waypoint 0
        // current at the start adds nothing. The previous index must be updated after this
        // comparison, or the change would go unseen.
        laps += car.currentWaypoint == 0 && last == static_cast<int>(points) - 1;
        last = car.currentWaypoint;
        topGear = std::max(topGear, car.CurrentGear);
        const Vec3 p = carObject->transform().position();
        const float r = std::hypot(p.x - centre.x, p.z - centre.z);
        minRadius = std::min(minRadius, r);
        maxRadius = std::max(maxRadius, r);
        // Allows the car's origin to be up to 1 m under the terrain height before it counts as
        // having fallen through. An assertion ends the run at the first such frame.
        ASSERT_GT(p.y, groundAt(p) - 1.0f) << "on the ground at frame " << frame;
    }
    EXPECT_EQ(laps, 1) << "a lap within two minutes";
    // A set keeps each index once, so its size equals the number of waypoints when none was
    // skipped on the lap.
    EXPECT_EQ(visited.size(), points);
    EXPECT_GT(topGear, 0) << "shifted up on the way";
    EXPECT_GT(minRadius, radius - 6) << "on its loop, off the player's line";
    EXPECT_LT(maxRadius, radius + 15);
    EXPECT_GE(car.audiosource->pitch(), 1.0f);
    EXPECT_LE(car.audiosource->pitch(), 2.0f);
}

} // namespace
