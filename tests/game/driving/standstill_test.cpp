// tests/game/driving/standstill_test.cpp — a car that has stood still drives off like a fresh one:
// the player's keys on the real race scene, after waiting, on a slope, after a crash and a restart.
#include "tests/support/input_driver.h"
#include "engine/physics/rigidbody.h"
#include "tests/support/ui_driver.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/race/carloader.h"
#include "game/race/countdown.h"
#include "game/scenes/map_file.h"
#include "tests/support/game/race_scene_fixture.h"

#include <cmath>
#include <initializer_list>
#include <optional>

namespace {

using engine::Key;
using engine::Vec3;

constexpr float FRAME = 1.0f / 60;
constexpr float SLOPE = 0.2f; // rise over run

class StandstillTest : public RaceSceneTest {
protected:
    /// A fresh run of `map`, stepped to the frame the countdown lets the car go.
    void race(MapData map) {
        restartApp();
        harness->app().addSubsystem(std::make_unique<engine::PhysicsWorld>());
        RaceScene::appWideObject(harness->scenes(), SHIPPED);
        input.emplace(*harness);
        chooseEvent(0);
        startRace(std::move(map));
        ASSERT_TRUE(harness->stepUntil([] { return !countdown::isCountDownActive(); }, 600, FRAME));
        ASSERT_NE(car(), nullptr);
    }
    static MapData desert() {
        MapFile::Result file = MapFile::read(MapFile::pathFor(SHIPPED, "Desert"));
        EXPECT_TRUE(file.map);
        return file.map ? std::move(*file.map) : MapData{};
    }
    /// A 20 % ramp rising towards +Z; the car starts on it facing up (or down) the slope. The stock
    /// car cannot climb 20 %, so the layout doubles its drive force, as a map may.
    static MapData ramp(bool facingUp) {
        MapData map = smallMap(1);
        MapTerrain& t = map.terrain;
        t.resolution = 65;
        t.size = {400, 100, 400};
        t.origin = {-200, -40, -200};
        t.heights.clear();
        for (int z = 0; z < t.resolution; ++z)
            for (int x = 0; x < t.resolution; ++x) {
                const float wz = t.origin.z + t.size.z * static_cast<float>(z) / (t.resolution - 1);
                t.heights.push_back((SLOPE * wz - t.origin.y) / t.size.y);
            }
        MapLayout& l = map.layouts[0];
        l.spawn.position = {0, 1.2f, 0};
        l.spawn.rotation = {std::atan(SLOPE) * -57.29578f * (facingUp ? 1 : -1), facingUp ? 0.0f : 180.0f, 0};
        l.driveForceMultiplier = 2;
        l.gates[0].box.pose.position = {0, 1, 150}; // out of the way
        l.finish.box.pose.position = {0, 1, 180};
        return map;
    }

    static engine::VehicleController* car() { return carloader::getSpawnedCarController(); }
    static Vec3 position() { return car()->transform().position(); }
    void wait(float seconds) { harness->stepSeconds(seconds, FRAME); }
    /// Holds `keys` for `seconds`; answers the greatest speed along the car's own axis reached
    /// (backwards speed for Down).
    float hold(std::initializer_list<Key> keys, float seconds, bool backwards = false) {
        for (Key k : keys)
            input->press(k);
        float top = 0;
        for (int i = 0, n = static_cast<int>(std::lround(seconds / FRAME)); i < n; ++i) {
            harness->step(1, FRAME);
            top = std::max(top, (backwards ? -1.0f : 1.0f) * car()->forwardSpeed());
        }
        for (Key k : keys)
            input->release(k);
        return top;
    }

    std::optional<engine::InputDriver> input;
};

TEST_F(StandstillTest, AfterStandingOnTheFlatTheCarDrivesOffLikeAFreshOne) {
    struct Case {
        Key key;
        bool backwards;
    };
    for (Case c :
         {Case{Key::UpArrow, false}, Case{Key::W, false}, Case{Key::DownArrow, true}, Case{Key::S, true}}) {
        race(desert());
        const float fresh = hold({c.key}, 5, c.backwards);
        EXPECT_GT(fresh, 4.5f) << "fresh start, key " << static_cast<int>(c.key);
        for (float rest : {3.0f, 10.0f, 60.0f}) {
            race(desert());
            wait(rest);
            EXPECT_LT(glm::length(car()->rigidbody()->velocity()), 0.05f) << "stood still";
            const float after = hold({c.key}, 5, c.backwards);
            EXPECT_GE(after, 0.8f * fresh) << "after " << rest << " s, key " << static_cast<int>(c.key);
        }
    }
}

TEST_F(StandstillTest, OnARampTheCarClimbsAfterStandingAndTheHandbrakeHoldsIt) {
    for (bool facingUp : {true, false}) {
        SCOPED_TRACE(facingUp ? "facing up, drives up" : "facing down, reverses up");
        const Key pedal = facingUp ? Key::UpArrow : Key::DownArrow;
        race(ramp(facingUp));
        const float fresh = hold({pedal}, 5, !facingUp);
        EXPECT_GT(fresh, 1.2f) << "it climbs";

        race(ramp(facingUp));
        input->press(Key::Space);
        wait(1); // the handbrake takes the load
        const Vec3 held = position();
        wait(10);
        EXPECT_LT(glm::length(position() - held), 0.03f) << "the handbrake holds";
        input->release(Key::Space);
        const float after = hold({pedal}, 5, !facingUp);
        EXPECT_GE(after, 0.8f * fresh);
        EXPECT_GT((position() - held).z, 2.0f) << "up the ramp";
    }
}

TEST_F(StandstillTest, AfterACrashTheCarStopsReversesAndDrivesOn) {
    MapData map = smallMap(1);
    MapBox crate;
    crate.name = "Crate";
    crate.pose.position = {0, 1, 80};
    crate.size = {2, 2, 2};
    map.layouts[0].objects.push_back(crate);
    map.layouts[0].gates[0].box.pose.position = {30, 1, 150}; // out of the way
    map.layouts[0].finish.box.pose.position = {30, 1, 180};
    race(map);
    // Up held as a driver holds 40 km/h, until the crate stops the car.
    float impact = 0;
    for (int i = 0; i < 60 * 30 && !(impact > 30 / 3.6f && car()->forwardSpeed() < 1); ++i) {
        const float v = car()->forwardSpeed();
        impact = std::max(impact, v);
        if (v < 40 / 3.6f)
            input->press(Key::UpArrow);
        else
            input->release(Key::UpArrow);
        harness->step(1, FRAME);
    }
    input->release(Key::UpArrow);
    EXPECT_GT(impact, 36 / 3.6f) << "hit at about 40 km/h";
    wait(4);
    const Vec3 stopped = position();
    EXPECT_GT(stopped.z, 72.0f) << "at the crate";
    EXPECT_LT(stopped.z, 79.0f) << "the crate stopped it";
    EXPECT_LT(glm::length(car()->rigidbody()->velocity()), 0.1f);
    EXPECT_GT(hold({Key::DownArrow}, 4, true), 3.0f) << "reverses";
    EXPECT_LT(position().z, stopped.z - 4);
    wait(2);
    hold({Key::UpArrow, Key::LeftArrow}, 3);
    EXPECT_GT(hold({Key::UpArrow}, 5), 6.0f) << "and drives on";
}

TEST_F(StandstillTest, AfterARestartTheCarDrivesOffLikeAFreshOne) {
    race(desert());
    const Vec3 start = position();
    const float fresh = hold({Key::UpArrow}, 5);
    wait(5);
    // Escape pauses; the pause menu's restart button starts the run again with a countdown.
    input->tap(Key::Escape);
    harness->step(1, FRAME);
    engine::UiDriver ui(*harness);
    ASSERT_TRUE(ui.click("btnRestart"));
    ASSERT_TRUE(harness->stepUntil([] { return !countdown::isCountDownActive(); }, 600, FRAME));
    EXPECT_LT(glm::length(position() - start), 0.3f) << "back at the start";
    wait(10);
    EXPECT_GE(hold({Key::UpArrow}, 5), 0.8f * fresh);
}

} // namespace
