// One frame of the shipped test map's race as the game builds it from its map file: every race
// component, the race camera, the driving controls, the terrain and the physics world, with the
// computer driver at the wheel. Target: at most 1 ms per frame on one core.
#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/store_session.h"
#include "game/driving/computer_driver.h"
#include "game/events/select_event.h"
#include "game/race/event_handler.h"
#include "game/race/timer.h"
#include "game/scenes/map_file.h"
#include "game/scenes/race_scene.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

const std::filesystem::path CONTENT = std::filesystem::path(VAROK_SOURCE_DIR) / "data";

void raceFrame(benchmark::State& state, const char* map) {
    engine::ScopedLogCapture quiet;
    const std::filesystem::path saved = std::filesystem::temp_directory_path() / "varok_bench_scenes";
    std::filesystem::remove_all(saved);
    engine::StoreSession stores(saved);
    engine::Application app;
    app.addSubsystem(std::make_unique<engine::PhysicsWorld>());
    RaceScene::appWideObject(app.scenes(), CONTENT);
    MapFile::Result file = MapFile::read(MapFile::pathFor(CONTENT, map));
    if (!file.map) {
        state.SkipWithError("the map does not read");
        return;
    }
    selectEvent::Event event;
    event.eventName = "Bench";
    event.trackNumber = 1; // on the test map the two-round loop: the race keeps going for the whole measurement
    event.eventType = selectEvent::EventType::section;
    selectEvent::currentEvent = event;
    RaceScene::registerScene(app.scenes(), std::move(*file.map));
    app.scenes().loadScene(map);
    app.scenes().activeScene().createObject("ComputerDriver").addComponent<ComputerDriver>();
    for (int i = 0; i < 300; ++i)
        app.frame(1.0f / 60); // through the countdown and up to speed
    for (auto _ : state) {
        app.frame(1.0f / 60);
        if (timer::isGameFinished()) {
            state.SkipWithError("the race finished during the measurement");
            break;
        }
    }
    state.counters["car_kmh"] = EventHandler::getRunningEvent()->currentSpeed;
    state.counters["race_s"] = timer::Instance()->pasttime;
    app.quit();
}
void BM_DesertRaceFrame(benchmark::State& state) {
    raceFrame(state, "Desert");
}
BENCHMARK(BM_DesertRaceFrame)->Unit(benchmark::kMicrosecond)->Iterations(2400);

// Every map's second layout the same way for 15 s of race (the shortest layouts end soon after),
// as the heavier maps must stay near the test map.
#define VAROK_MAP_FRAME(Map)                                                                                 \
    BENCHMARK_CAPTURE(raceFrame, Map, #Map)->Unit(benchmark::kMicrosecond)->Iterations(900)
VAROK_MAP_FRAME(Alps);
VAROK_MAP_FRAME(DesertValley);
VAROK_MAP_FRAME(Ice);
VAROK_MAP_FRAME(Island);
VAROK_MAP_FRAME(Jungle);
VAROK_MAP_FRAME(Mountains);
VAROK_MAP_FRAME(Racetrack);
VAROK_MAP_FRAME(Saltdesert);
VAROK_MAP_FRAME(Stone);
VAROK_MAP_FRAME(Woods);

} // namespace
