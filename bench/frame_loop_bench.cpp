// One frame of the loop over many started components that each have a frame update hook.
#include "engine/app/application.h"
#include "engine/scene/component.h"

#include <benchmark/benchmark.h>

namespace {

// Measures the frame loop's own overhead by giving 10,000 objects an Update hook that only adds
// one to a float, so reaching the hooks costs more than the work inside them.
class Spinner final : public engine::Component {
public:
    float angle = 0;
protected:
    void Update() override { angle += 1.0f; }
};

void BM_FrameOverComponents(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Application app;
    app.scenes().addScene({"Bench", [&](engine::Scene& scene) {
                               for (int i = 0; i < count; ++i) scene.createObject("s").addComponent<Spinner>();
                           },
                           {}});
    app.scenes().loadScene(0);
    // Kept outside the timed loop so that the one-time start work is not measured.
    app.frame(1.0f / 60.0f); // starts everything
    for (auto _ : state) app.frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
    // kIsRate divides the component total by the measured time and kInvert flips it to seconds per
    // component: a 1 ms frame over 10,000 components gives 1e-7, printed as 100n.
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOverComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
