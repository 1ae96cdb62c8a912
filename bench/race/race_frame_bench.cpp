// One frame of a running race at 60 frames per second: the rules, clock, HUD, 20 gates, a finish
// line, damage colliders on 300 static boxes, and the physics world with a driving car on a
// 513 × 513 terrain. Target: at most 1 ms per frame on one core.
#include "bench/support/race_terrain.h"
#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/vehicle/car_builder.h"
#include "engine/vehicle/vehicle_controller.h"
#include "engine/vehicle/vehicle_input_stage.h"
#include "game/framework/menu_pause.h"
#include "game/race/carloader.h"
#include "game/race/checkpointcollider.h"
#include "game/race/event_handler.h"
#include "game/race/finishline_collider.h"
#include "game/race/in_game_ui.h"
#include "game/race/timer.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace engine;

// Times whole frames of a race that is built and brought up to speed before measuring begins.
// RunningRace publishes the event, loads a scene whose builder creates the rules, HUD, ground,
// gates, finish and car, then fixes the car's inputs and runs untimed frames. The HUD's widget
// references are wired by hand to freshly made objects. BM_RaceFrame reads its counters through
// static accessors, so the race has to be alive until they are set.
void buildHud(Scene& s) {
    SceneObject& hud = s.createObject("HUD");
    auto& ui = hud.addComponent<InGameUI>();
    SceneObject& bar = s.createObject("damageBar", &hud);
    ui.damageBar = &bar;
    ui.imgDamageBar = &s.createObject("imgDamageBar", &bar).addComponent<Image>();
    ui.imgWarningOil = &s.createObject("imgWarningOil", &hud).addComponent<Image>();
    ui.imgWarningEngine = &s.createObject("imgWarningEngine", &hud).addComponent<Image>();
    SceneObject& box = s.createObject("messageBox", &hud);
    box.addComponent<Image>();
    s.createObject("Text", &box).addComponent<Text>();
    ui.messageBox = &box;
    SceneObject& respawn = s.createObject("btnRespawn", &hud);
    ui.btnRespawn = &respawn.addComponent<Button>();
    s.createObject("Text", &respawn).addComponent<Text>();
}

// The car pointer does not own anything: it refers to a component in the scene held by app, and is
// null until the scene is built.
struct RunningRace {
    Application app;
    VehicleController* car = nullptr;

    RunningRace() {
        app.addSubsystem(std::make_unique<PhysicsWorld>());
        selectEvent::Event event;
        event.eventName = "Bench";
        event.eventType = selectEvent::EventType::section;
        // Set before the scene loads so that the event is in place when the race components start.
        // It is shared state and outlives this object.
        selectEvent::currentEvent = event;
        auto terrain = bench::makeRaceTerrain();
        SceneDefinition race;
        race.name = "Race";
        // The builder captures the local terrain by reference and fills in car, so it may only run
        // while this constructor is running.
        race.build = [&](Scene& s) {
            s.createObject("PauseMenu").addComponent<MenuPause>();
            SceneObject& objects = s.createObject("Race");
            objects.addComponent<EventHandler>();
            objects.addComponent<timer>();
            auto& loader = objects.addComponent<carloader>();
            buildHud(s);
            bench::addRaceGround(s, terrain);
            // Gates and the finish beside the car's circle: the frame's own work, no respawns.
            for (int i = 0; i < 20; ++i) {
                // Gates stand 18 degrees apart: i = 0 lands at (22, 1, 0) and i = 5 at about (0,
                // 1, 22). With 4 m boxes, none reaches closer than about 19 m to the origin, well
                // outside the 12 m at which the car starts.
                const float a = 6.2831853f * static_cast<float>(i) / 20;
                SceneObject& g = s.createObject("Gate");
                g.transform().setPosition(Vec3(22 * std::cos(a), 1, 22 * std::sin(a)));
                g.addComponent<BoxCollider>(Vec3(4, 4, 4)).setTrigger(true);
                auto& gate = g.addComponent<checkpointcollider>();
                // Gate numbers count from 1, so the loop gives 1 to 20.
                gate.checkpointnumber = i + 1;
                gate.LightWhite = &s.createObject("White", &g);
                gate.LightRed = &s.createObject("Red", &g);
                gate.LightGreen = &s.createObject("Green", &g);
            }
            SceneObject& finish = s.createObject("Finish");
            // The finish spans z 25.5 to 26.5, clear of the nearest gate, which ends at z = 24.
            finish.transform().setPosition(Vec3(0, 1, 26));
            finish.addComponent<BoxCollider>(Vec3(4, 4, 1)).setTrigger(true);
            finish.addComponent<FinishlineCollider>();
            SceneObject& root = s.createObject("Car");
            root.transform().setPosition(Vec3(-12, 1.5f, 0)); // circles the origin
            car = &buildCar(root);
            // With the input stage off, the steering and throttle set after loading stay in charge
            // of the car.
            root.getComponent<VehicleInputStage>()->setEnabled(false);
            // Runs after buildCar so that colliders it adds are found; the tag goes on the object
            // holding each collider, which can be a child of the root.
            for (Collider* c : root.getComponentsInChildren<Collider>(true))
                c->sceneObject().setTag(carloader::VEHICLE_BODY_TAG);
            loader.clonecar = &root;
        };
        app.scenes().addScene(std::move(race));
        app.scenes().loadScene(0);
        // Needs the scene already built, since the builder is what sets car.
        car->maxSpeedForward = 9;
        car->steerInput = 0.5f;
        car->throttleInput = 1;
        // 180 frames at 1/60 s are 3 s of game time.
        for (int i = 0; i < 180; ++i)
            app.frame(1.0f / 60); // settle and get going
    }
};

void BM_RaceFrame(benchmark::State& state) {
    // Declared before the race, so it is destroyed after it and also covers log output from setup
    // and teardown.
    ScopedLogCapture quiet;
    RunningRace race;
    for (auto _ : state)
        race.app.frame(1.0f / 60);
    // Both counters are snapshots after the last frame, not averages, so race_s depends on how
    // many iterations ran.
    state.counters["car_kmh"] = EventHandler::getRunningEvent()->currentSpeed;
    state.counters["race_s"] = timer::Instance()->pasttime;
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond);

} // namespace
