// tests/game/ghosts/ghost_rivals_test.cpp — several chosen ghosts in one race: which one the first
// ghost (and its gap) plays, the others driven along their runs with their names, the key that
// cycles which show, and the best run kept as it was.
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/ghosts/ghost_choice.h"
#include "game/ghosts/ghost_exchange.h"
#include "game/ghosts/ghost_rivals.h"
#include "game/settings/key_bindings.h"
#include "tests/support/game/ghost_race_fixture.h"
#include "tests/support/input_driver.h"

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class GhostRivalsTest : public GhostRaceTest {
protected:
    void SetUp() override {
        GhostRaceTest::SetUp();
        input = std::make_unique<engine::InputDriver>(*harness);
        extras = [this](engine::Scene& s) {
            engine::SceneObject& hud = s.createObject("HUD");
            hud.addComponent<engine::Canvas>();
            engine::SceneObject& labels = engine::createUiObject(hud, "ghostLabels");
            engine::rectTransformOf(labels).setAnchors(engine::Vec2(0), engine::Vec2(1));
            rivals = &s.createObject("Rivals").addComponent<GhostRivals>();
            rivals->labelArea = &labels;
            const KeyBindings::Binding cycle =
                KeyBindings::load()[static_cast<std::size_t>(KeyBindings::Action::CycleGhosts)];
            rivals->cycleRequested = [cycle] { return KeyBindings::pressedThisFrame(cycle); };
        };
    }
    // Four runs side by side, each a straight line at its own x: the ghost on the track tells which it is.
    void storeRuns() {
        storeGhostOf(line(30, 4, 0), 1, 30);
        ASSERT_TRUE(GhostExchange::storeLastRun(dir.path(), "Time Challenge", EVENT, line(30, 4, 10)));
        fs::create_directories(dir.path() / "imports");
        ASSERT_TRUE(GhostFile::write((dir.path() / "imports" / "Ann.gd").string(), line(30, 4, 20)));
        ASSERT_TRUE(GhostFile::write((dir.path() / "imports" / "Bo.gd").string(), line(30, 4, 30)));
    }
    static GhostChoice::Entry entry(GhostChoice::Kind kind, std::string name, fs::path path) {
        return {kind, std::move(name), std::move(path)};
    }
    bool shows(const engine::SceneObject* o) const { return o && o->activeInHierarchy(); }

    std::unique_ptr<engine::InputDriver> input;
    GhostRivals* rivals = nullptr;
};

} // namespace

TEST_F(GhostRivalsTest, TheFirstChosenLeadsTheOthersDriveTheirRunsAndGCyclesWhichShow) {
    storeRuns();
    const fs::path best = ghostPath();
    const fs::path last = GhostExchange::lastRunPath(dir.path(), "Time Challenge", EVENT);
    GhostChoice::choose("Time Challenge", EVENT,
                        {entry(GhostChoice::Kind::Last, "Last run", last),
                         entry(GhostChoice::Kind::Imported, "Ann", dir.path() / "imports" / "Ann.gd"),
                         entry(GhostChoice::Kind::Best, "Best run", best),
                         entry(GhostChoice::Kind::Imported, "Bo", dir.path() / "imports" / "Bo.gd")});
    const std::string bestBytes = bytesOf(best);
    drivePath();
    start({.countdown = false});
    // The first ghost, whose gap shows, plays the last run, and the best run's records are not its.
    EXPECT_FALSE(ghosts->playsStoredGhost());
    ASSERT_EQ(ghosts->storedRunLength(), 30u);
    ASSERT_EQ(rivals->rivals().size(), 3u);
    EXPECT_EQ(rivals->ghostCount(), 4);
    const char* names[] = {"Last run", "Ann", "Best run", "Bo"};
    for (std::size_t n = 0; n < 4; ++n) {
        ASSERT_NE(rivals->label(n), nullptr);
        EXPECT_EQ(rivals->label(n)->text, names[n]);
        EXPECT_EQ(rivals->label(n)->color, GhostChoice::colourOf(n));
    }

    // At race time 5 s each ghost is at its run's fifth sample.
    harness->step(100, 0.05f);
    ASSERT_NEAR(clock().pasttime, 5.0f, 0.06f);
    const float xs[] = {20, 0, 30};
    for (std::size_t i = 0; i < 3; ++i) {
        const engine::SceneObject* c = rivals->rivals()[i].car.get();
        ASSERT_NE(c, nullptr);
        EXPECT_NEAR(c->transform().position().x, xs[i], 1e-3f) << rivals->rivals()[i].name;
        EXPECT_NEAR(c->transform().position().z, 4 * clock().pasttime, 0.5f) << rivals->rivals()[i].name;
    }
    ASSERT_NE(ghosts->Ghost(), nullptr);
    EXPECT_NEAR(ghosts->Ghost()->transform().position().x, 10, 1e-3f);

    // G: the first alone, then each other alone, then none, then all again.
    const auto visible = [&] {
        std::vector<bool> v{shows(ghosts->Ghost())};
        for (const GhostRivals::Rival& r : rivals->rivals()) v.push_back(shows(r.car.get()));
        return v;
    };
    EXPECT_EQ(visible(), std::vector<bool>(4, true));
    const std::vector<std::vector<bool>> cycle = {{true, false, false, false}, {false, true, false, false},
                                                  {false, false, true, false}, {false, false, false, true},
                                                  {false, false, false, false}, {true, true, true, true}};
    for (const std::vector<bool>& expected : cycle) {
        input->tap(engine::Key::G);
        harness->step(2, 0.05f);
        EXPECT_EQ(visible(), expected) << "show mode " << rivals->showMode();
    }

    // A rebound key cycles instead once the race is built again.
    KeyBindings::bindKey(KeyBindings::Action::CycleGhosts, KeyBindings::Slot::Key, engine::Key::H);
    EXPECT_EQ(KeyBindings::load()[static_cast<std::size_t>(KeyBindings::Action::CycleGhosts)].key, engine::Key::H);

    // The run is offered: slower than nothing in particular, it is the last run now; the best stays.
    timer::CURRENT_CHECKPOINT_TO_UNLOCK = 1;
    clock().pasttime = 99;
    EXPECT_FALSE(ghosts->storeGhost());
    EXPECT_EQ(bytesOf(best), bestBytes);
    const GhostExchange::Foreign kept = GhostExchange::readForeign(last);
    ASSERT_TRUE(kept.ok()) << kept.error;
    EXPECT_EQ(kept.samples.size(), ghosts->recordedPositions().size());
}

TEST_F(GhostRivalsTest, WithoutAChoiceTheBestRunRacesAloneAndWithAnEmptyOneNoGhostDoes) {
    storeRuns();
    drivePath();
    start({.countdown = false});
    EXPECT_TRUE(ghosts->playsStoredGhost());
    EXPECT_FALSE(ghosts->noRecordedGhostfound());
    EXPECT_TRUE(rivals->rivals().empty());
    ASSERT_NE(rivals->label(0), nullptr);
    EXPECT_EQ(rivals->label(0)->text, "Best run");

    GhostChoice::choose("Time Challenge", EVENT, {});
    restartRace();
    harness->step(1, 0.05f);
    EXPECT_TRUE(ghosts->noRecordedGhostfound());
    EXPECT_EQ(rivals->ghostCount(), 0);
    EXPECT_EQ(rivals->label(0), nullptr);
}
