// One frame of the test map's race with the computer driver, with its scenery grown by 1×, 4× and
// 16× extra static rocks: what a frame costs per object shows whether per-step work grows with
// scenery that never moves.
#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/store_session.h"
#include "game/driving/computer_driver.h"
#include "game/events/select_event.h"
#include "game/race/timer.h"
#include "game/scenes/map_file.h"
#include "game/scenes/race_scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>

namespace {

const std::filesystem::path CONTENT = std::filesystem::path(VAROK_SOURCE_DIR) / "data";
constexpr int ROCKS_PER_STEP = 250;

// Rocks on a ring outside the loop layout (radius 60 m), inside the 400 m map.
void addRocks(MapLayout& layout, int count) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> angle(0, 6.2831853f), ring(95, 185), size(1, 5), turn(0, 360);
    for (int i = 0; i < count; ++i) {
        const float a = angle(rng), r = ring(rng);
        MapBox rock;
        rock.name = "Rock";
        rock.pose.position = {std::clamp(r * std::cos(a), -190.0f, 190.0f), 1,
                              std::clamp(r * std::sin(a), -190.0f, 190.0f)};
        rock.pose.rotation = {0, turn(rng), 0};
        rock.size = {size(rng), size(rng), size(rng)};
        layout.objects.push_back(rock);
    }
}

void BM_SceneryScale(benchmark::State& state) {
    engine::ScopedLogCapture quiet;
    const std::filesystem::path saved = std::filesystem::temp_directory_path() / "varok_bench_scale";
    std::filesystem::remove_all(saved);
    engine::StoreSession stores(saved);
    engine::Application app;
    app.addSubsystem(std::make_unique<engine::PhysicsWorld>());
    RaceScene::appWideObject(app.scenes(), CONTENT);
    MapFile::Result file = MapFile::read(MapFile::pathFor(CONTENT, "Desert"));
    if (!file.map || file.map->layouts.size() < 2) {
        state.SkipWithError("the test map does not read");
        return;
    }
    const int rocks = ROCKS_PER_STEP * static_cast<int>(state.range(0));
    addRocks(file.map->layouts[1], rocks);
    selectEvent::Event event;
    event.eventName = "Bench";
    event.trackNumber = 1; // the two-round loop: the race keeps going for the whole measurement
    event.eventType = selectEvent::EventType::section;
    selectEvent::currentEvent = event;
    RaceScene::registerScene(app.scenes(), std::move(*file.map));
    app.scenes().loadScene("Desert");
    app.scenes().activeScene().createObject("ComputerDriver").addComponent<ComputerDriver>();
    for (int i = 0; i < 300; ++i)
        app.frame(1.0f / 60); // through the countdown and up to speed
    const int objects = app.scenes().componentCount();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        app.frame(1.0f / 60);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (timer::isGameFinished()) {
            state.SkipWithError("the race finished during the measurement");
            break;
        }
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["rocks"] = rocks;
    state.counters["components"] = objects;
    state.counters["ns_per_component"] = seconds / frames * 1e9 / objects;
    state.counters["race_s"] = timer::Instance()->pasttime;
    app.quit();
}
BENCHMARK(BM_SceneryScale)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond)->Iterations(1200);

} // namespace
