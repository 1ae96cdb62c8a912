// One frame of a running race at 60 frames per second: the rules, clock, HUD, 20 gates, a finish
// line, damage colliders on 300 static boxes, and the physics world with a driving car on a
// 513 × 513 terrain. Target: at most 1 ms per frame on one core.
#include "bench/support/race/race_fixture.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/race/event_handler.h"
#include "game/race/finishline_collider.h"
#include "game/race/in_game_ui.h"
#include "game/race/timer.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

// Times whole frames of a race that is built and brought up to speed before measuring begins.
// RunningRace publishes the event, loads a scene whose builder creates the rules, HUD, ground,
// gates, finish and car, then fixes the car's inputs and runs untimed frames. The HUD's widget
// references are wired by hand to freshly made objects. BM_RaceFrame reads its counters through
// static accessors, so the race has to be alive until they are set.
void buildHud(Scene& s) {
    SceneObject& hud = s.createObject("HUD");
    auto& ui = hud.addComponent<InGameUI>();
    SceneObject& bar = s.createObject("damageBar", &hud);
    ui.damageBar = &bar;
    ui.imgDamageBar = &s.createObject("imgDamageBar", &bar).addComponent<Image>();
    ui.imgWarningOil = &s.createObject("imgWarningOil", &hud).addComponent<Image>();
    ui.imgWarningEngine = &s.createObject("imgWarningEngine", &hud).addComponent<Image>();
    SceneObject& box = s.createObject("messageBox", &hud);
    box.addComponent<Image>();
    s.createObject("Text", &box).addComponent<Text>();
    ui.messageBox = &box;
    SceneObject& respawn = s.createObject("btnRespawn", &hud);
    ui.btnRespawn = &respawn.addComponent<Button>();
    s.createObject("Text", &respawn).addComponent<Text>();
}

void addFinish(Scene& s) {
    SceneObject& finish = s.createObject("Finish");
    finish.transform().setPosition(Vec3(0, 1, 26));
    finish.addComponent<BoxCollider>(Vec3(4, 4, 1)).setTrigger(true);
    finish.addComponent<FinishlineCollider>();
}

void BM_RaceFrame(benchmark::State& state) {
    ScopedLogCapture quiet;
    bench::RunningRace race;
    race.start("Bench", selectEvent::EventType::section, {buildHud, addFinish, {}});
    for (auto _ : state)
        race.app.frame(1.0f / 60);
    state.counters["car_kmh"] = EventHandler::getRunningEvent()->currentSpeed;
    state.counters["race_s"] = timer::Instance()->pasttime;
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond);

} // namespace
