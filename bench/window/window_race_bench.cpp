// bench/window/window_race_bench.cpp — one frame of the running race on the test map at 1280 x 720
// with its looks, HUD, rules and physics, per quality step of the settings, under the OpenGL
// renderer. Reports mean fps, median, 95th-percentile and longest frame.
#include "app/window_race.h"

#include "engine/app/application.h"
#include "engine/physics/physics_world.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_renderer.h"
#include "engine/storage/store_session.h"
#include "game/driving/input_key_query.h"
#include "game/settings/performance_quality_settings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using QS = PerformanceQualitySettings::QualitySetting;

void raceFrame(benchmark::State& state, QS step) {
    std::string error;
    auto context = engine::GlContext::createOffscreen(error);
    if (!context) {
        state.SkipWithError(("no OpenGL 3.3 core context: " + error).c_str());
        return;
    }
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
        InputKeyQuery::install();
        PerformanceQualitySettings::SetQuality(step);
        if (!app::loadWindowRace(app, "Desert", 0)) {
            state.SkipWithError("the test map cannot be raced (set VAROK_CONTENT_DIR to the data folder)");
            return;
        }
        for (int i = 0; i < 200; ++i) // load, upload, past the countdown
            app.frame(1.0f / 60);
        renderer.waitForGpu();
        frameMs.reserve(4096);
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            app.frame(1.0f / 60);
            renderer.waitForGpu();
            frameMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
    }
    std::sort(frameMs.begin(), frameMs.end());
    const auto at = [&](double q) {
        return frameMs[std::min(frameMs.size() - 1,
                                static_cast<std::size_t>(q * static_cast<double>(frameMs.size())))];
    };
    double total = 0;
    for (double ms : frameMs)
        total += ms;
    state.counters["fps"] = static_cast<double>(frameMs.size()) * 1000.0 / total;
    state.counters["median_ms"] = at(0.5);
    state.counters["p95_ms"] = at(0.95);
    state.counters["max_ms"] = frameMs.back();
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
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
