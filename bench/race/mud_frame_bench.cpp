// One frame of a car circling on deforming mud: the mud dents the samples under its four wheels,
// the physics meets the new ground, and the drawn mesh is patched as the renderer asks for it.
// Target: at most 1.5 ms per frame on one core. Arg: frames per deformation pass (1 is every frame).
#include "bench/support/race/race_fixture.h"
#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain_collider.h"
#include "engine/render/terrain.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/terrain_data.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/framework/menu_pause.h"
#include "game/race/carloader.h"
#include "game/track/destruct_terrain.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

constexpr int RES = 129;
constexpr float SIZE = 60;   // m
constexpr float RANGE = 200; // m: a dent 0.14 m deep

struct MudRace {
    Application app;
    VehicleController* car = nullptr;
    DestructTerrain* mud = nullptr;
    Terrain* look = nullptr;

    explicit MudRace(int frequency) {
        app.addSubsystem(std::make_unique<PhysicsWorld>());
        SceneDefinition race;
        race.name = "Mud";
        race.build = [&](Scene& s) {
            s.createObject("PauseMenu").addComponent<MenuPause>();
            auto& loader = s.createObject("Race").addComponent<carloader>();
            SceneObject& ground = s.createObject("Mud");
            ground.transform().setPosition(Vec3(-SIZE / 2, -RANGE / 2, -SIZE / 2));
            auto data = std::make_shared<TerrainData>(RES, Vec3(SIZE, RANGE, SIZE));
            auto& collider = ground.addComponent<TerrainCollider>(data);
            look = &ground.addComponent<Terrain>(data);
            look->layers = {{}};
            mud = &ground.addComponent<DestructTerrain>();
            mud->mud = &collider;
            mud->frequency = frequency;
            SceneObject& root = s.createObject("Car");
            root.transform().setPosition(Vec3(-12, 1.0f, 0)); // circles the origin
            car = &bench::benchCar(root, loader);
        };
        app.scenes().addScene(std::move(race));
        app.scenes().loadScene(0);
        car->maxSpeedForward = 9;
        car->steerInput = 0.5f;
        car->throttleInput = 1;
        for (int i = 0; i < 180; ++i)
            frame(); // settle and get going
    }
    void frame() {
        app.frame(1.0f / 60);
        (void)look->mesh(); // what the renderer asks for every drawn frame
    }
};

void BM_MudFrame(benchmark::State& state) {
    ScopedLogCapture quiet;
    MudRace race(static_cast<int>(state.range(0)));
    const unsigned before = race.mud->mud->data()->version();
    std::int64_t frames = 0;
    for (auto _ : state) {
        race.frame();
        ++frames;
    }
    int dents = 0;
    for (float h : race.mud->mud->data()->heights())
        dents += h < DestructTerrain::FLAT_HEIGHT;
    state.counters["wheels"] = static_cast<double>(race.mud->wheels.size());
    state.counters["edits_per_frame"] =
        static_cast<double>(race.mud->mud->data()->version() - before) / static_cast<double>(frames);
    state.counters["dented_samples"] = dents;
    state.counters["car_kmh"] = glm::length(race.car->rigidbody()->velocity()) * 3.6f;
}
BENCHMARK(BM_MudFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

} // namespace
