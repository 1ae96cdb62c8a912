// bench/window/quality_probe_bench.cpp — the first launch's measurement of the three quality steps,
// whole: context, race scene, warm-up and timed frames of each step (needs a display). The
// target is at most 10 s; `seconds` is one measurement's real time, `fast_fps`.. the rates it saw.
#include "game/scenes/quality_measure.h"

#include "engine/storage/store_session.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

void qualityProbe(benchmark::State& state) {
    engine::StoreSession store(""); // nothing is kept
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::string why;
        const auto fps = quality_measure::measure({}, why);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!fps) {
            state.SkipWithError(("no measurement: " + why).c_str());
            return;
        }
        state.counters["seconds"] = seconds;
        state.counters["fast_fps"] = (*fps)[0];
        state.counters["good_fps"] = (*fps)[1];
        state.counters["best_fps"] = (*fps)[2];
    }
}

} // namespace

BENCHMARK(qualityProbe)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();
