// tests/game/scenes/car_handling_test.cpp — every car of the shipped catalogue, spawned in a race
// on flat ground and driven with the player's keys: it pulls away, reaches its own top speed,
// brakes to a stop and turns, and the cars differ the way their figures say.
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/cars/cardata.h"
#include "game/driving/computer_driver.h"
#include "game/menus/menu_carselect.h"
#include "game/race/carloader.h"
#include "game/race/countdown.h"
#include "game/race/timer.h"
#include "game/scenes/map_file.h"
#include "tests/support/game/race_scene_fixture.h"
#include "tests/support/input_driver.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>

namespace {

using engine::Key;
using engine::Vec3;

constexpr float FRAME = 1.0f / 60;
constexpr float KMH = 3.6f;

/// What one car did from rest on the flat.
struct Drive {
    float zeroTo60 = -1;    ///< s, -1 when never reached
    float after5s = 0;      ///< km/h
    float top = 0;          ///< km/h, the highest forward speed with the throttle held
    float configured = 0;   ///< km/h, the catalogue's top speed
    float stopDistance = 0; ///< m from 60 km/h with the brake
    float turnDegrees = 0;  ///< heading change to the right in 2 s of full lock at 40 km/h
    float lateralG = 0;     ///< mean sideways acceleration while turning
};

class CarHandlingTest : public RaceSceneTest {
protected:
    /// A flat plain 6 km across; the gates lie far off the straight the car drives.
    static MapData plain() {
        MapData map = smallMap(1);
        map.terrain.size = {6000, 10, 6000};
        map.terrain.origin = {-3000, -1, -3000};
        MapLayout& l = map.layouts[0];
        l.spawn.position = {0, 1, -2900};
        l.gates[0].box.pose.position = {600, 1, 0};
        l.finish.box.pose.position = {600, 1, 100};
        return map;
    }

    /// A fresh run of `map` with car `index` selected, stepped until the countdown lets it go.
    void race(int index, MapData map = plain()) {
        restartApp();
        harness->app().addSubsystem(std::make_unique<engine::PhysicsWorld>());
        RaceScene::appWideObject(harness->scenes(), SHIPPED);
        input.emplace(*harness);
        menu_carselect::setSelectedOwnedCar(index);
        chooseEvent(0);
        startRace(std::move(map));
        ASSERT_TRUE(harness->stepUntil([] { return !countdown::isCountDownActive(); }, 600, FRAME));
        ASSERT_NE(car(), nullptr);
    }

    static engine::VehicleController* car() { return carloader::getSpawnedCarController(); }
    static float speedKmh() { return car()->forwardSpeed() * KMH; }
    static float heading() {
        const Vec3 f = car()->transform().forward();
        return std::atan2(f.x, f.z) * 57.29578f;
    }

    /// Drives car `index` through the whole programme.
    Drive drive(int index) {
        Drive r;
        race(index);
        r.configured =
            cardata::getCars()[static_cast<std::size_t>(index)].modelSetup.performance.maxSpeedForward * KMH;
        input->press(Key::UpArrow);
        for (int i = 1; i <= 60 * 40; ++i) {
            harness->step(1, FRAME);
            const float v = speedKmh();
            if (r.zeroTo60 < 0 && v >= 60) r.zeroTo60 = static_cast<float>(i) * FRAME;
            if (i == 60 * 5) r.after5s = v;
            r.top = std::max(r.top, v);
        }
        // Off the throttle down to 60 km/h, then the brake until it stands.
        input->release(Key::UpArrow);
        harness->stepUntil([] { return speedKmh() <= 60; }, 60 * 60, FRAME);
        const Vec3 from = car()->transform().position();
        input->press(Key::DownArrow);
        harness->stepUntil([] { return speedKmh() < 0.5f; }, 60 * 20, FRAME);
        input->release(Key::DownArrow);
        r.stopDistance = glm::length(car()->transform().position() - from);

        // Up to 40 km/h, then full lock to the right with the throttle held.
        input->press(Key::UpArrow);
        harness->stepUntil([] { return speedKmh() >= 40; }, 60 * 20, FRAME);
        input->release(Key::UpArrow);
        const float start = heading();
        float turned = 0, last = start;
        input->press(Key::RightArrow);
        for (int i = 0; i < 120; ++i) {
            harness->step(1, FRAME);
            const float h = heading();
            turned += std::remainder(h - last, 360.0f);
            last = h;
            const Vec3 v = car()->rigidbody()->velocity();
            if (i >= 30) {
                const float yawRate = car()->rigidbody()->angularVelocity().y;
                r.lateralG += std::abs(yawRate * glm::length(v)) / 9.81f / 90;
            }
        }
        input->release(Key::RightArrow);
        r.turnDegrees = turned;
        return r;
    }

    std::optional<engine::InputDriver> input;
};

TEST_F(CarHandlingTest, EveryCarPullsAwayReachesItsTopSpeedBrakesAndTurns) {
    const std::size_t count = cardata::getCars().size();
    ASSERT_GE(count, 8u);
    std::map<std::string, Drive> runs;
    std::printf(
        "| car | 0-60 km/h s | km/h after 5 s | top km/h | stop from 60 m | turn deg | lateral g |\n");
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = cardata::getCars()[i].getFullName();
        SCOPED_TRACE(name);
        const Drive r = drive(static_cast<int>(i));
        runs[name] = r;
        std::printf("| %s | %.2f | %.0f | %.0f | %.1f | %.0f | %.2f |\n", name.c_str(), r.zeroTo60, r.after5s,
                    r.top, r.stopDistance, r.turnDegrees, r.lateralG);
        EXPECT_GT(r.zeroTo60, 0) << "never reached 60 km/h";
        EXPECT_LT(r.zeroTo60, 8);
        EXPECT_GT(r.top, 0.9f * r.configured) << "its own top speed, not another's";
        EXPECT_LT(r.top, 1.02f * r.configured) << "the limiter holds";
        EXPECT_LT(r.stopDistance, 40) << "the brake stops it";
        EXPECT_GT(r.turnDegrees, 25) << "full lock to the right turns it right";
        EXPECT_EQ(log().count(engine::LogLevel::Error), 0);
    }
    ASSERT_EQ(runs.size(), count);

    // A new player's car is quick off the line.
    const Drive& starter = runs.at(cardata::getCars()[0].getFullName());
    EXPECT_GE(starter.after5s, 60);
    EXPECT_LE(starter.after5s, 80);
    // Weight, power and grip show in the measured direction.
    const Drive &buggy = runs.at("Varok Sand Flea"), &heavy = runs.at("Brenner Atlas 4x4"),
                &rally = runs.at("Halden Rallye R"), &trophy = runs.at("Torvik Baja 900");
    EXPECT_GT(heavy.zeroTo60, buggy.zeroTo60 + 0.5f) << "the heavy 4x4 is slower off the line";
    EXPECT_GT(heavy.stopDistance, buggy.stopDistance) << "and stops later";
    for (const Drive* other : {&buggy, &heavy, &starter})
        EXPECT_GT(rally.lateralG, other->lateralG + 0.1f) << "sticky tyres and stiff springs hold the corner";
    EXPECT_GT(trophy.top, starter.top + 40);
}

// The shipped desert is raced to the finish by the computer driver in every car, steering and
// pedalling through the same input stage as the player.
TEST_F(CarHandlingTest, EveryCarFinishesTheDesertWithTheComputerDriver) {
    for (std::size_t i = 0; i < cardata::getCars().size(); ++i) {
        SCOPED_TRACE(cardata::getCars()[i].getFullName());
        MapFile::Result file = MapFile::read(MapFile::pathFor(SHIPPED, "Desert"));
        ASSERT_TRUE(file.map);
        race(static_cast<int>(i), std::move(*file.map));
        harness->scene().createObject("ComputerDriver").addComponent<ComputerDriver>();
        ASSERT_TRUE(harness->stepUntil([] { return timer::isGameFinished(); }, 60 * 300, FRAME));
        std::printf("%s: Desert in %.2f s\n", cardata::getCars()[i].getFullName().c_str(),
                    timer::Instance()->pasttime);
        EXPECT_GT(timer::Instance()->pasttime, 10) << "through every gate, not past them";
    }
}

} // namespace
