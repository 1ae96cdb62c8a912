// tests/game/track/hazard_scene.h — a small race map with hazards on layout 0's line, raced with
// the keyboard through the input layer; restarts go through the pause menu.
#pragma once
#include "tests/support/game/race_scene_fixture.h"

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/race/carloader.h"
#include "game/race/countdown.h"
#include "game/race/timer.h"
#include "tests/support/input_driver.h"
#include "tests/support/ui_driver.h"

#include <memory>
#include <string>

constexpr float FRAME = 1.0f / 60.0f;

inline MapBox hazardBox(std::string name, engine::Vec3 position, engine::Vec3 size) {
    MapBox b;
    b.name = std::move(name);
    b.pose.position = position;
    b.size = size;
    return b;
}

/// Counts the player car's contacts with the object it sits on.
class CarContacts final : public engine::Component {
public:
    int hits = 0;

protected:
    void OnCollisionEnter(const engine::Collision& c) override {
        if (c.collider && c.collider->sceneObject().compareTag(carloader::VEHICLE_BODY_TAG)) ++hits;
    }
};

class HazardSceneTest : public RaceSceneTest {
protected:
    /// Layout 0 of the small map (gates every 20 m along +Z), with `edit` adding hazards.
    void start(const std::function<void(MapLayout&)>& edit) {
        MapData map = smallMap(4);
        edit(map.layouts[0]);
        chooseEvent(0);
        input = std::make_unique<engine::InputDriver>(*harness); // before the scene reads its devices
        startRace(std::move(map));
        ASSERT_TRUE(harness->stepUntil([] { return timer::isGameActive(); }, 600, FRAME));
    }
    engine::SceneObject& car() { return *carloader::getSpawnedCar(); }
    engine::Vec3 carPosition() { return car().transform().position(); }
    float speed() { return glm::length(carloader::getSpawnedCarBody()->velocity()); }
    engine::SceneObject* find(std::string_view name) {
        for (const auto& o : harness->scene().objects())
            if (o->name() == name) return o.get();
        return nullptr;
    }

    /// Holds the throttle until the car is past `z` (false after 20 s without getting there).
    bool driveTo(float z) {
        input->press(engine::Key::UpArrow);
        const bool there = harness->stepUntil([&] { return carPosition().z > z; }, 60 * 20, FRAME);
        input->release(engine::Key::UpArrow);
        return there;
    }
    /// Brakes with the key until the car stands.
    void stop() {
        input->press(engine::Key::DownArrow);
        harness->stepUntil([&] { return speed() < 0.3f; }, 60 * 10, FRAME);
        input->release(engine::Key::DownArrow);
    }
    /// Escape, then the pause menu's restart button, as a player restarts.
    void restartFromPauseMenu() {
        input->tap(engine::Key::Escape);
        harness->step(1, FRAME);
        engine::UiDriver ui(*harness);
        ASSERT_TRUE(ui.click("btnRestart"));
    }

    std::unique_ptr<engine::InputDriver> input;
};
