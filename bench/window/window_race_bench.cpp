// bench/window/window_race_bench.cpp — one frame of the running race on the test map at 1280 x 720
// with its looks, HUD, rules and physics, per quality step of the settings, and on every map at
// each step, under the OpenGL renderer. Reports mean fps, median, 95th-percentile and longest
// frame.
#include "game/scenes/race_dressing.h"

#include "engine/app/application.h"
#include "engine/physics/physics_world.h"
#include "engine/render/gl_renderer.h"
#include "engine/storage/store_session.h"
#include "game/settings/performance_quality_settings.h"

#include "bench/support/frame_times.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using QS = PerformanceQualitySettings::QualitySetting;

void raceFrameOn(benchmark::State& state, QS step, const char* map) {
    const auto context = bench::offscreenContext(state);
    if (!context) return;
    std::vector<double> frameMs;
    {
        engine::StoreSession store(""); // the chosen step is not kept
        engine::Application app;
        app.screen().width = 1280;
        app.screen().height = 720;
        app.addSubsystem(std::make_unique<engine::PhysicsWorld>());
        auto made = engine::createGlRenderer();
        if (!made) {
            state.SkipWithError("renderer failed to start");
            return;
        }
        engine::Renderer& renderer = app.addSubsystem(std::move(made));
        PerformanceQualitySettings::SetQuality(step);
        if (!loadWindowRace(app, map, 0)) {
            state.SkipWithError("the map cannot be raced (set VAROK_CONTENT_DIR to the data folder)");
            return;
        }
        for (int i = 0; i < 200; ++i) // load, upload, past the countdown
            app.frame(1.0f / 60);
        bench::timeFrames(state, app, renderer, frameMs);
    }
    bench::reportFrameTimes(state, std::move(frameMs));
}

void raceFrame(benchmark::State& state, QS step) {
    raceFrameOn(state, step, "Desert");
}

void mapFrame(benchmark::State& state, const char* map) {
    raceFrameOn(state, QS::BatterySafer, map);
}

void mapFrameMedium(benchmark::State& state, const char* map) {
    raceFrameOn(state, QS::Medium, map);
}

void mapFrameHighEnd(benchmark::State& state, const char* map) {
    raceFrameOn(state, QS::HighEnd, map);
}

} // namespace

BENCHMARK_CAPTURE(raceFrame, BatterySafer, QS::BatterySafer)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();
BENCHMARK_CAPTURE(raceFrame, Medium, QS::Medium)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK_CAPTURE(raceFrame, HighEnd, QS::HighEnd)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

// Every map at each desktop step, from the start of its first layout; the test map is Desert, and
// every map should stay within 15 % of it at each step.
#define VAROK_MAP_BENCH(Map)                                                                                 \
    BENCHMARK_CAPTURE(mapFrame, Map, #Map)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();     \
    BENCHMARK_CAPTURE(mapFrameMedium, Map, #Map)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime(); \
    BENCHMARK_CAPTURE(mapFrameHighEnd, Map, #Map)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime()
VAROK_MAP_BENCH(Alps);
VAROK_MAP_BENCH(Desert);
VAROK_MAP_BENCH(DesertValley);
VAROK_MAP_BENCH(Ice);
VAROK_MAP_BENCH(Island);
VAROK_MAP_BENCH(Jungle);
VAROK_MAP_BENCH(Mountains);
VAROK_MAP_BENCH(Racetrack);
VAROK_MAP_BENCH(Saltdesert);
VAROK_MAP_BENCH(Stone);
VAROK_MAP_BENCH(Woods);
