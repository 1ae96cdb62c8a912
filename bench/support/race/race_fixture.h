// bench/support/race/race_fixture.h — the running race the frame benchmarks measure: pause menu, rules,
// clock and car loader, the race-sized ground, 20 gates on a circle and a car circling inside it,
// settled and under way. Each benchmark adds its own objects at three fixed points of the build.
#pragma once
#include "bench/support/race_terrain.h"
#include "engine/app/application.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_object.h"
#include "engine/vehicle/car_builder.h"
#include "engine/vehicle/vehicle_controller.h"
#include "engine/vehicle/vehicle_input_stage.h"
#include "game/events/select_event.h"
#include "game/framework/menu_pause.h"
#include "game/race/carloader.h"
#include "game/race/checkpointcollider.h"
#include "game/race/event_handler.h"
#include "game/race/timer.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace bench {

/// The benchmarks' car on `root`: driven by the benchmark (its input stage off), tagged and handed to
/// `loader` as the race's car.
inline engine::VehicleController& benchCar(engine::SceneObject& root, carloader& loader) {
    engine::VehicleController& car = engine::buildCar(root);
    root.getComponent<engine::VehicleInputStage>()->setEnabled(false);
    for (engine::Collider* c : root.getComponentsInChildren<engine::Collider>(true))
        c->sceneObject().setTag(carloader::VEHICLE_BODY_TAG);
    loader.clonecar = &root;
    return car;
}

class RunningRace {
public:
    /// What a benchmark adds: after the rules (before the ground), after the gates, after the car.
    struct Extras {
        std::function<void(engine::Scene&)> afterRules, afterGates, afterCar;
    };

    /// Builds the race on an application made first, so what a benchmark opens on it (its stores)
    /// can come in between.
    void start(std::string eventName, selectEvent::EventType type, const Extras& extras = {}) {
        app.addSubsystem(std::make_unique<engine::PhysicsWorld>());
        selectEvent::Event event;
        event.eventName = std::move(eventName);
        event.eventType = type;
        selectEvent::currentEvent = event;
        auto terrain = makeRaceTerrain();
        engine::SceneDefinition race;
        race.name = "Race";
        race.build = [&](engine::Scene& s) { build(s, terrain, extras); };
        app.scenes().addScene(std::move(race));
        app.scenes().loadScene(0);
        car->maxSpeedForward = 9;
        car->steerInput = 0.5f;
        car->throttleInput = 1;
        for (int i = 0; i < 180; ++i)
            app.frame(1.0f / 60); // settle and get going
    }

    engine::Application app;
    engine::VehicleController* car = nullptr;

private:
    void build(engine::Scene& s, const engine::TerrainDataPtr& terrain, const Extras& extras) {
        using namespace engine;
        s.createObject("PauseMenu").addComponent<MenuPause>();
        SceneObject& objects = s.createObject("Race");
        objects.addComponent<EventHandler>();
        objects.addComponent<timer>();
        auto& loader = objects.addComponent<carloader>();
        if (extras.afterRules) extras.afterRules(s);
        addRaceGround(s, terrain);
        // Gates beside the car's circle: the frame's own work, no respawns.
        for (int i = 0; i < 20; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / 20;
            SceneObject& g = s.createObject("Gate");
            g.transform().setPosition(Vec3(22 * std::cos(a), 1, 22 * std::sin(a)));
            g.addComponent<BoxCollider>(Vec3(4, 4, 4)).setTrigger(true);
            auto& gate = g.addComponent<checkpointcollider>();
            gate.checkpointnumber = i + 1;
            gate.LightWhite = &s.createObject("White", &g);
            gate.LightRed = &s.createObject("Red", &g);
            gate.LightGreen = &s.createObject("Green", &g);
        }
        if (extras.afterGates) extras.afterGates(s);
        SceneObject& root = s.createObject("Car");
        root.transform().setPosition(Vec3(-12, 1.5f, 0)); // circles the origin
        car = &benchCar(root, loader);
        if (extras.afterCar) extras.afterCar(s);
    }
};

} // namespace bench
