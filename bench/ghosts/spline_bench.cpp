// bench/ghosts/spline_bench.cpp — refining a ghost run into playback points; target 2 µs a segment.
#include "game/ghosts/ghosts.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

std::vector<PositionAndRotation> run(int samples) {
    std::vector<PositionAndRotation> out;
    for (int k = 0; k < samples; ++k) {
        const float t = static_cast<float>(k);
        out.emplace_back(engine::Vec3(40 * std::sin(t * 0.05f), 0.2f * t, 40 * std::cos(t * 0.05f)),
                         engine::angleAxis(t * 3, engine::VEC3_UP));
    }
    return out;
}

// One segment, as the playback routine builds it each frame (the output keeps its capacity).
void BM_SplineSegment(benchmark::State& state) {
    const auto positions = run(64);
    std::vector<PositionAndRotation> out;
    out.reserve(Ghosts::SPLINE_INTERPOLATION_VALUE);
    int pos = 0;
    for (auto _ : state) {
        out.clear();
        Ghosts::splineinterpolation::DisplayCatmullRomSpline(positions, pos,
                                                             Ghosts::SPLINE_INTERPOLATION_VALUE, out);
        benchmark::DoNotOptimize(out.data());
        pos = (pos + 1) % static_cast<int>(positions.size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SplineSegment)->Unit(benchmark::kNanosecond);

// Every segment of a full 10,001-sample run into one growing list, as over a whole race.
void BM_SplineFullRun(benchmark::State& state) {
    const auto positions = run(10002);
    for (auto _ : state) {
        std::vector<PositionAndRotation> out(1, positions.front());
        for (int pos = 0; pos < static_cast<int>(positions.size()); ++pos)
            Ghosts::splineinterpolation::DisplayCatmullRomSpline(positions, pos,
                                                                 Ghosts::SPLINE_INTERPOLATION_VALUE, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 10002);
}
BENCHMARK(BM_SplineFullRun)->Unit(benchmark::kMillisecond);

} // namespace
