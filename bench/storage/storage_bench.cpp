// One secure write plus reading it back, on a real file with every commit synced (target 200 us).
// The store lives in $TMPDIR (or /tmp); point TMPDIR at the disk to measure.
#include "engine/storage/store_session.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path makeFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/varok-bench-XXXXXX";
    return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

void BM_SecureWriteAndReadBack(benchmark::State& state) {
    const auto folder = makeFolder();
    {
        engine::StoreSession session(folder);
        if (!session.ok()) {
            state.SkipWithError("store did not open");
            return;
        }
        int value = 0;
        for (auto _ : state) {
            session.secure().write("money", std::to_string(++value));
            auto text = session.secure().read("money");
            benchmark::DoNotOptimize(text);
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SecureWriteAndReadBack)->Unit(benchmark::kMicrosecond);

void BM_PlainSetAndGet(benchmark::State& state) {
    const auto folder = makeFolder();
    {
        engine::StoreSession session(folder);
        int value = 0;
        for (auto _ : state) {
            session.prefs().setInt("STEERINGMODE", ++value);
            benchmark::DoNotOptimize(session.prefs().getInt("STEERINGMODE", 0));
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PlainSetAndGet)->Unit(benchmark::kMicrosecond);

} // namespace
