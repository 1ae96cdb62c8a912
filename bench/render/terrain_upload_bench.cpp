// A drawn frame in which four wheels dent a 257 × 257 terrain: the dents' tiles are sent to the
// GPU alone. Against it, the same frame with the whole height map replaced (a full upload).
#include "engine/app/application.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/light.h"
#include "engine/render/quality_settings.h"
#include "engine/render/terrain.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/terrain_data.h"

#include "bench/support/frame_times.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace engine;

// Compares a frame drawn after a small terrain edit with one drawn after all heights are replaced.
// `dentFrame` builds a lit scene with one terrain; each iteration then lowers four samples, draws,
// waits for the GPU and records the time and the renderer's `meshBytes`. The benchmark argument
// picks the path: 0 calls `setHeight` per sample, 1 calls `setHeights` with the full array.
constexpr int RES = 257;

void dentFrame(benchmark::State& state) {
    const bool whole = state.range(0) != 0;
    const auto context = bench::offscreenContext(state);
    if (!context) return;
    std::vector<double> frameMs;
    double bytes = 0;
    {
        Application app;
        app.screen().width = 1280;
        app.screen().height = 720;
        auto made = createGlRenderer();
        if (!made) {
            state.SkipWithError("renderer failed to start");
            return;
        }
        Renderer& renderer = app.addSubsystem(std::move(made));
        QualitySettings::setQualityLevel(QualitySettings::indexOf("HighEnd"));
        auto data = std::make_shared<TerrainData>(RES, Vec3(128, 200, 128));
        data->setHeights(std::vector<float>(RES * RES, 0.5f));
        app.scenes().addScene({"Mud",
                               [&](Scene& s) {
                                   s.createObject("Sun").addComponent<Light>();
                                   SceneObject& ground = s.createObject("Ground");
                                   // Half the 128 m width is taken off x and z, and the flat
                                   // height 0.5 × 200 = 100 is taken off y, so the ground passes
                                   // through the origin the camera looks at.
                                   ground.transform().setPosition(Vec3(-64, -100, -64));
                                   ground.addComponent<Terrain>(data);
                                   SceneObject& c = s.createObject("Cam");
                                   c.setTag("MainCamera");
                                   c.transform().setPosition(Vec3(0, 15, -30));
                                   c.transform().lookAt(Vec3(0, 0, 0));
                                   c.addComponent<Camera>();
                               },
                               {}});
        app.scenes().loadScene(0);
        for (int i = 0; i < 5; ++i)
            app.frame(1.0f / 60);
        // Lets the GPU finish the warm-up work, which would otherwise count towards the first
        // timed frame.
        renderer.waitForGpu();
        std::vector<float> heights = data->heights();
        int step = 0;
        frameMs.reserve(4096);
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            // Four wheels of a car driving along x across the middle.
            const int x = 20 + (step++ % (RES - 40));
            // x runs from 20 to 20 + 216 = 236 and the offset adds up to 5, so the last column is
            // 241; the rows are 128 and 131. All stay within 0 to 256.
            for (const auto& [dx, dz] : {std::pair{0, 0}, {0, 3}, {5, 0}, {5, 3}}) {
                if (whole)
                    heights[static_cast<std::size_t>((RES / 2 + dz) * RES + x + dx)] = 0.4993f;
                else
                    data->setHeight(x + dx, RES / 2 + dz, 0.4993f);
            }
            if (whole) data->setHeights(heights);
            app.frame(1.0f / 60);
            renderer.waitForGpu();
            frameMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            bytes += static_cast<double>(renderer.stats().meshBytes);
        }
    }
    // Must come before the next statement, which moves `frameMs` away. The value is a mean per
    // frame: 6144 bytes over 3 frames give 2 KiB.
    state.counters["upload_kib"] = bytes / 1024.0 / static_cast<double>(frameMs.size());
    bench::reportFrameTimes(state, std::move(frameMs));
}

} // namespace

BENCHMARK(dentFrame)
    ->ArgName("whole")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
