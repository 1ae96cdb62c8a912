// bench/support/frame_times.h — rendered frames timed one per benchmark iteration on an offscreen context,
// reported as mean fps, median, 95th-percentile and longest frame.
#pragma once
#include "engine/app/application.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace bench {

/// An offscreen OpenGL 3.3 core context, or none after skipping the benchmark with the reason.
inline std::unique_ptr<engine::GlContext> offscreenContext(benchmark::State& state) {
    std::string error;
    auto context = engine::GlContext::createOffscreen(error);
    if (!context) state.SkipWithError(("no OpenGL 3.3 core context: " + error).c_str());
    return context;
}

/// One 1/60 s frame per iteration; a frame counts once its pixels exist.
inline void timeFrames(benchmark::State& state, engine::Application& app, engine::Renderer& renderer,
                       std::vector<double>& frameMs) {
    renderer.waitForGpu();
    frameMs.reserve(4096);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        app.frame(1.0f / 60);
        renderer.waitForGpu();
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
}

/// Counters fps, median_ms, p95_ms, max_ms and cores from the timed frames.
inline void reportFrameTimes(benchmark::State& state, std::vector<double> frameMs) {
    if (frameMs.empty()) return;
    std::sort(frameMs.begin(), frameMs.end());
    const auto at = [&](double q) {
        return frameMs[std::min(frameMs.size() - 1, static_cast<std::size_t>(q * static_cast<double>(frameMs.size())))];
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

} // namespace bench
