// One fixed step of a race-sized world: a 513 × 513 terrain, one driving car, 300 static boxes and
// 20 triggers. Target: at most 0.5 ms per step on one core.
#include "bench/support/race_terrain.h"
#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_object.h"
#include "engine/vehicle/car_builder.h"
#include "engine/vehicle/vehicle_controller.h"
#include "engine/vehicle/vehicle_input_stage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

using namespace engine;

struct RaceWorld {
    Application app;
    PhysicsWorld* world = nullptr;
    VehicleController* car = nullptr;

    RaceWorld() {
        world = &app.addSubsystem(std::make_unique<PhysicsWorld>());
        auto terrain = bench::makeRaceTerrain();
        SceneDefinition race;
        race.name = "Race";
        race.build = [&](Scene& s) {
            bench::addRaceGround(s, terrain);
            for (int i = 0; i < 20; ++i) { // gates on the car's circle
                const float a = 6.2831853f * static_cast<float>(i) / 20;
                SceneObject& g = s.createObject("Gate");
                g.transform().setPosition(Vec3(12 * std::cos(a), 1, 12 * std::sin(a)));
                g.addComponent<BoxCollider>(Vec3(8, 4, 8)).setTrigger(true);
            }
            SceneObject& root = s.createObject("Car");
            root.transform().setPosition(Vec3(-12, 1.5f, 0)); // circles the origin
            car = &buildCar(root);
            root.getComponent<VehicleInputStage>()->setEnabled(false);
        };
        app.scenes().addScene(std::move(race));
        app.scenes().loadScene(0);
        car->maxSpeedForward = 9; // a steady circle through the gates
        car->steerInput = 0.5f;
        car->throttleInput = 1;
        for (int i = 0; i < 300; ++i)
            app.frame(0.01f); // settle and get going
    }
};

void BM_PhysicsFixedStep(benchmark::State& state) {
    RaceWorld race;
    double solver = 0, total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        race.app.frame(0.01f); // exactly one fixed step
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        solver += race.world->lastSolverSeconds();
    }
    const double steps = static_cast<double>(state.iterations());
    state.counters["bullet_us"] = solver / steps * 1e6;
    state.counters["bullet_share"] = total > 0 ? solver / total : 0;
    state.counters["car_speed_mps"] = race.car->forwardSpeed();
}
BENCHMARK(BM_PhysicsFixedStep)->Unit(benchmark::kMicrosecond);

} // namespace
