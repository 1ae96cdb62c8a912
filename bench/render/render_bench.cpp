// bench/render/render_bench.cpp — frames of the race-like scene at 1280 x 720 per quality step.
// Targets on this machine under software OpenGL: "BatterySafer" 60 fps or more, "Medium" 30 or more.
#include "tests/engine/render/race_scene.h"

#include "engine/app/application.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_renderer.h"
#include "engine/scene/scene_manager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

void renderScene(benchmark::State& state, const char* step) {
    std::string error;
    auto context = engine::GlContext::createOffscreen(error);
    if (!context) {
        state.SkipWithError(("no OpenGL 3.3 core context: " + error).c_str());
        return;
    }
    std::vector<double> frameMs;
    {
        engine::Application app;
        app.screen().width = 1280;
        app.screen().height = 720;
        auto made = engine::createGlRenderer();
        if (!made) {
            state.SkipWithError("renderer failed to start");
            return;
        }
        engine::Renderer& renderer = app.addSubsystem(std::move(made));
        render_test::RaceScene race;
        app.scenes().addScene({"Race", [&](engine::Scene& s) { render_test::buildRaceScene(s, race); }, {}});
        app.scenes().loadScene(0);
        render_test::applyQualityStep(race, step);
        for (int i = 0; i < 5; ++i)
            app.frame(1.0f / 60); // load, upload, fill the dust
        renderer.waitForGpu();
        frameMs.reserve(4096);
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            app.frame(1.0f / 60);
            renderer.waitForGpu(); // a frame counts once its pixels exist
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

BENCHMARK_CAPTURE(renderScene, Fastest, "Fastest")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();
BENCHMARK_CAPTURE(renderScene, BatterySafer, "BatterySafer")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();
BENCHMARK_CAPTURE(renderScene, Medium, "Medium")->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK_CAPTURE(renderScene, HighEnd, "HighEnd")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();
