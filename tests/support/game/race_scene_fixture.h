// tests/support/game/race_scene_fixture.h — a fresh install with the shipped catalogue on the
// app-wide object, the physics world, and a small flat map of two layouts to race on.
#pragma once
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_manager.h"
#include "game/events/select_event.h"
#include "game/scenes/map_data.h"
#include "game/scenes/race_scene.h"
#include "tests/support/fresh_install.h"
#include "tests/support/input_driver.h"

#include "engine/core/screen.h"

#include <filesystem>

class RaceSceneTest : public FreshInstall {
protected:
    static inline const std::filesystem::path SHIPPED = std::filesystem::path(VAROK_SOURCE_DIR) / "data";

    RaceSceneTest() {
        harness->app().addSubsystem(std::make_unique<engine::PhysicsWorld>());
        RaceScene::appWideObject(harness->scenes(), SHIPPED, &dataClean);
    }

    /// Flat ground; layout 0 drives +Z through gates at 20 m steps, layout 1 drives −X.
    static MapData smallMap(int gates = 2) {
        MapData map;
        map.name = "Island";
        map.terrain.present = true;
        map.terrain.resolution = 9;
        map.terrain.size = {400, 10, 400};
        map.terrain.origin = {-200, -1, -200};
        map.terrain.base = 0.1f; // ground at y 0
        for (int layout = 0; layout < 2; ++layout) {
            MapLayout l;
            l.name = layout == 0 ? "North" : "West";
            const engine::Vec3 dir = layout == 0 ? engine::Vec3(0, 0, 1) : engine::Vec3(-1, 0, 0);
            l.spawn.position = engine::Vec3(0, 1, 0) + 10.0f * engine::Vec3(layout, 0, 0);
            l.spawn.rotation = {0, layout == 0 ? 0.0f : -90.0f, 0};
            for (int n = 1; n <= gates; ++n) {
                MapGate g;
                g.number = n;
                g.box.pose.position = l.spawn.position + dir * (20.0f * static_cast<float>(n));
                g.box.pose.rotation = l.spawn.rotation;
                g.box.size = {12, 6, 2};
                l.gates.push_back(g);
            }
            l.finish.present = true;
            l.finish.box.pose.position = l.spawn.position + dir * (20.0f * static_cast<float>(gates + 1));
            l.finish.box.pose.rotation = l.spawn.rotation;
            l.finish.box.size = {12, 6, 2};
            map.layouts.push_back(l);
        }
        return map;
    }

    static void chooseEvent(int trackNumber, selectEvent::EventType type = selectEvent::EventType::time) {
        selectEvent::Event e;
        e.eventName = "Scene Test";
        e.map = BuildNumbers::Map::Island;
        e.trackNumber = trackNumber;
        e.eventType = type;
        e.firstPlaceTime = 20;
        selectEvent::currentEvent = e;
    }

    /// Registers and loads the map's race scene and runs its first frame.
    void startRace(MapData map) {
        const std::string name = map.name;
        RaceScene::registerScene(harness->scenes(), std::move(map));
        ASSERT_TRUE(harness->scenes().loadScene(name));
        harness->step(1);
    }

    /// A finger taps the sky at the top of the screen and lifts: from then on the player drives by
    /// touch, so the on-screen controls show.
    void touchTheScreen() {
        engine::InputDriver finger(*harness);
        const engine::Vec2 sky(static_cast<float>(engine::Screen::width()) * 0.5f,
                               static_cast<float>(engine::Screen::height()) * 0.72f);
        finger.touchBegin(7001, sky);
        harness->step(1);
        finger.touchEnd(7001, sky);
        harness->step(1);
    }

    bool dataClean = false;
};
