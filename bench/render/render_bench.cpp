// bench/render/render_bench.cpp — frames of the race-like scene at 1280 x 720 per quality step.
// Targets on this machine under software OpenGL: "BatterySafer" 60 fps or more, "Medium" 30 or more.
#include "tests/engine/render/race_scene.h"

#include "engine/app/application.h"
#include "engine/render/gl_renderer.h"
#include "engine/scene/scene_manager.h"

#include "bench/support/frame_times.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Times frames of the race scene at the quality step named by `step`. It sets up an application, a
// GL renderer and the scene on an offscreen context, runs five untimed frames, then leaves the
// timing loop to `bench::timeFrames` and the figures to `bench::reportFrameTimes`. If the context
// or the renderer cannot be made, the benchmark is skipped and reports no frame times.
void renderScene(benchmark::State& state, const char* step) {
    const auto context = bench::offscreenContext(state);
    if (!context) return;
    std::vector<double> frameMs;
    {
        // The application lives in this inner block so that it and its renderer are destroyed
        // while `context` still exists; `frameMs` sits outside so that the samples outlive them.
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
        bench::timeFrames(state, app, renderer, frameMs);
    }
    bench::reportFrameTimes(state, std::move(frameMs));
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
