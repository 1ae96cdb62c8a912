// One frame of a running race with the ghosts the player chose: the race of bench_race (rules,
// clock, 20 gates, a driving car on a 513 × 513 terrain) plus the first ghost with its gap and the
// others driven along their runs, each with its name placed over it through the race camera.
// Arg: ghosts on the track (1: the best run alone; 5: best, last and three imported).
// Target: five ghosts cost at most 10 % more per frame than one.
#include "bench/support/race/race_fixture.h"
#include "engine/core/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/store_session.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ghosts/distance_to_ghost.h"
#include "game/ghosts/ghost_choice.h"
#include "game/ghosts/ghost_file.h"
#include "game/ghosts/ghost_rivals.h"
#include "game/ghosts/ghosts.h"
#include "game/race/timer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace {

using namespace engine;
namespace fs = std::filesystem;

constexpr const char* EVENT = "Bench";
constexpr const char* TYPE = "Time Challenge";

// A run circling the origin like the car, `lag` s behind it: ten minutes, so no ghost's run ends.
std::vector<PositionAndRotation> circle(float lag) {
    std::vector<PositionAndRotation> run;
    for (int k = 1; k <= 600; ++k) {
        const float a = 0.2f * (static_cast<float>(k) - lag);
        run.emplace_back(Vec3(12 * std::cos(a), 1, 12 * std::sin(a)), angleAxis(-a, VEC3_UP));
    }
    return run;
}

// The race camera the names are placed through, and the screen area they live in.
void addScreen(Scene& s) {
    SceneObject& eye = s.createObject("Camera");
    eye.setTag("MainCamera");
    eye.addComponent<Camera>();
    eye.transform().setPosition(Vec3(0, 40, -40));
    eye.transform().lookAt(Vec3(0));
    SceneObject& hud = s.createObject("HUD");
    hud.addComponent<Canvas>();
    SceneObject& labels = createUiObject(hud, "ghostLabels");
    rectTransformOf(labels).setAnchors(Vec2(0), Vec2(1));
}

void addGhosts(Scene& s) {
    SceneObject& g = s.createObject("Ghosts");
    g.addComponent<Ghosts>();
    g.addComponent<DistanceToGhost>().Distance = &s.createObject("Gap").addComponent<Text>();
    auto& rivals = g.addComponent<GhostRivals>();
    for (SceneObject* o : s.rootObjects())
        if (o->name() == "HUD") rivals.labelArea = o->find("ghostLabels");
}

struct GhostRace {
    fs::path dir = fs::temp_directory_path() / ("varok_bench_ghosts_" + std::to_string(::getpid()));
    std::unique_ptr<StoreSession> stores;
    bench::RunningRace race;

    explicit GhostRace(int ghostCount) {
        fs::remove_all(dir);
        fs::create_directories(dir / "imports");
        stores = std::make_unique<StoreSession>(dir);
        std::vector<GhostChoice::Entry> chosen;
        for (int g = 0; g < ghostCount; ++g) {
            const fs::path file = g == 0 ? dir / (std::string(TYPE) + EVENT + ".gd")
                                         : dir / "imports" / ("ghost" + std::to_string(g) + ".gd");
            (void)GhostFile::write(file.string(), circle(0.5f * static_cast<float>(g)));
            chosen.push_back({g == 0 ? GhostChoice::Kind::Best : GhostChoice::Kind::Imported,
                              "Ghost " + std::to_string(g), file});
        }
        GhostChoice::choose(TYPE, EVENT, chosen);
        race.start(EVENT, selectEvent::EventType::time, {{}, addScreen, addGhosts});
    }
    ~GhostRace() {
        race.app.quit();
        GhostFile::waitForRelease();
        stores.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void BM_RaceFrameWithGhosts(benchmark::State& state) {
    ScopedLogCapture quiet;
    GhostRace race(static_cast<int>(state.range(0)));
    for (auto _ : state)
        race.race.app.frame(1.0f / 60);
    const GhostRivals* rivals = GhostRivals::Instance();
    state.counters["ghosts"] = rivals ? rivals->ghostCount() : 0;
    state.counters["race_s"] = timer::Instance()->pasttime;
}
BENCHMARK(BM_RaceFrameWithGhosts)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);

} // namespace
