// bench/nrbf/nrbf_bench.cpp — reading and writing a full ghost run (10,001 samples); target 2 ms each.
#include "engine/nrbf/reader.h"
#include "game/ghosts/ghost_file.h"
#include "game/ghosts/ghost_graph.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

std::vector<PositionAndRotation> fullRun() {
    std::vector<PositionAndRotation> out;
    for (int k = 0; k < 10001; ++k) {
        const float t = static_cast<float>(k);
        out.emplace_back(SerializableVector3(t * 0.5f, 10 + t * 0.01f, -t), SerializableQuaternion(0, 0.38268343f, 0, 0.9238795f));
    }
    return out;
}

void BM_EncodeGhost10001(benchmark::State& state) {
    const auto samples = fullRun();
    for (auto _ : state) benchmark::DoNotOptimize(GhostGraph::encode(samples));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * GhostGraph::encode(samples).size()));
}
BENCHMARK(BM_EncodeGhost10001)->Unit(benchmark::kMillisecond);

void BM_DecodeGhost10001(benchmark::State& state) {
    const auto bytes = GhostGraph::encode(fullRun());
    for (auto _ : state) benchmark::DoNotOptimize(GhostGraph::decode(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeGhost10001)->Unit(benchmark::kMillisecond);

void BM_ReadGraphOnly10001(benchmark::State& state) {
    const auto bytes = GhostGraph::encode(fullRun());
    for (auto _ : state) benchmark::DoNotOptimize(engine::nrbf::readGraph(bytes));
}
BENCHMARK(BM_ReadGraphOnly10001)->Unit(benchmark::kMillisecond);

std::string benchPath() {
    return (std::filesystem::temp_directory_path() / ("varok_bench_ghost_" + std::to_string(::getpid()) + ".gd")).string();
}

// From disk, as a run starts; the file is in the page cache after the first pass.
void BM_ReadGhostFile10001(benchmark::State& state) {
    const std::string path = benchPath();
    if (!GhostFile::write(path, fullRun())) state.SkipWithError("cannot write the ghost file");
    for (auto _ : state) benchmark::DoNotOptimize(GhostFile::read(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadGhostFile10001)->Unit(benchmark::kMillisecond);

// To disk over the previous run, including the flushes that make the write crash-safe; depends on
// the disk. Writes come minutes apart in play, so each one starts after the previous one's
// background release of the replaced file.
void BM_WriteGhostFile10001(benchmark::State& state) {
    const std::string path = benchPath();
    const auto samples = fullRun();
    for (auto _ : state) {
        benchmark::DoNotOptimize(GhostFile::write(path, samples));
        state.PauseTiming();
        GhostFile::waitForRelease();
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteGhostFile10001)->Unit(benchmark::kMillisecond);

// Back to back: each write also waits for the release of the file the previous one replaced.
void BM_WriteGhostFileBackToBack10001(benchmark::State& state) {
    const std::string path = benchPath();
    const auto samples = fullRun();
    for (auto _ : state) benchmark::DoNotOptimize(GhostFile::write(path, samples));
    GhostFile::waitForRelease();
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteGhostFileBackToBack10001)->Unit(benchmark::kMillisecond);

} // namespace
