// tests/game/framework/restart_test.cpp — restart-aware objects and the two restart events.
#include "tests/support/harness.h"
#include "game/framework/in_game_non_singleton.h"
#include "game/framework/in_game_script.h"
#include "game/framework/menu_pause.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the hooks of two Gates and a Clock in one shared journal and compares whole call
// sequences, so a missing, extra or misplaced call fails the test. The fixture loads a scene with
// a MenuPause, both gates and the clock and steps once. restart() then raises MenuPause's two
// events in a fixed order, the Awake event first. The journal outlives a single test, so it is
// emptied before the scene loads and again before a restart.
std::vector<std::string> journal;

class Gate : public InGameNonSingleton<Gate> {
public:
    explicit Gate(std::string id) : id_(std::move(id)) {}
    bool destroyOnInit = false;
protected:
    void AwakeInit() override { journal.push_back(id_ + ".AwakeInit"); }
    void Awake_() override { journal.push_back(id_ + ".Awake_"); }
    void Init() override {
        journal.push_back(id_ + ".Init");
        // Lets a test remove a subscriber from inside the handler that the event is calling at
        // that moment.
        if (destroyOnInit) engine::SceneManager::current()->destroy(sceneObject());
    }
    void Start_() override { journal.push_back(id_ + ".Start_"); }
    void OnGameRestarted() override { journal.push_back(id_ + ".OnGameRestarted"); }
private:
    std::string id_;
};

class Clock : public InGameScript<Clock> {
public:
    // Starts before the gates, so its reset is in place when they light up on a restart.
    Clock() { setExecutionOrder(-100); }
protected:
    void Init() override { journal.push_back("clock.Init"); }
    void Start_() override { journal.push_back("clock.Start_"); }
};

struct Restart : ::testing::Test {
    engine::Harness h;
    engine::SceneObject *g1 = nullptr, *g2 = nullptr, *clock = nullptr;
    void SetUp() override {
        journal.clear();
        h.loadScene("Race", [&](engine::Scene& s) {
            s.createObject("pause").addComponent<MenuPause>();
            g1 = &s.createObject("g1");
            g1->addComponent<Gate>("g1");
            g2 = &s.createObject("g2");
            g2->addComponent<Gate>("g2");
            // The clock is created last, yet its Init is expected before those of the gates, so
            // execution order decides and not creation order.
            clock = &s.createObject("clock");
            clock->addComponent<Clock>();
        });
        h.step();
    }
    // Needs a live MenuPause, because Instance() is dereferenced. Clearing first leaves only the
    // hooks of this restart in the journal.
    void restart() {
        journal.clear();
        MenuPause::Instance()->OnGameRestartedAwake.raise();
        MenuPause::Instance()->OnGameRestarted.raise();
    }
};

// Creation finishes one object before the next, and start work does the same with Init and Start_.
// The clock has no creation entries because it overrides only Init and Start_.
TEST_F(Restart, SceneStartRunsCreationWorkThenStartWork) {
    EXPECT_EQ(journal, (std::vector<std::string>{"g1.AwakeInit", "g1.Awake_", "g2.AwakeInit", "g2.Awake_",
                                                 "clock.Init", "clock.Start_", "g1.Init", "g1.Start_", "g2.Init",
                                                 "g2.Start_"}));
}

// The first event reaches the AwakeInit of both gates. The second runs Init, followed on a gate by
// OnGameRestarted. Awake_ and Start_ don't run again.
TEST_F(Restart, EveryAwakeInitRunsBeforeTheFirstInitEachListInStartOrder) {
    restart();
    EXPECT_EQ(journal, (std::vector<std::string>{"g1.AwakeInit", "g2.AwakeInit", "clock.Init", "g1.Init",
                                                 "g1.OnGameRestarted", "g2.Init", "g2.OnGameRestarted"}));
}

TEST_F(Restart, ObjectsDestroyedMidRaceGetNoLaterRestartHooks) {
    h.scenes().destroy(*g1);
    // One object of each base class goes, so both kinds have to give up their subscriptions.
    h.scenes().destroy(*clock);
    h.step();
    EXPECT_EQ(Clock::Instance(), nullptr);
    restart();
    EXPECT_EQ(journal, (std::vector<std::string>{"g2.AwakeInit", "g2.Init", "g2.OnGameRestarted"}));
}

TEST_F(Restart, AHandlerDestroyingItsOwnObjectDoesNotMakeOthersSkip) {
    g1->getComponent<Gate>()->destroyOnInit = true;
    h.step(); // during a frame, destruction waits for its end
    // Marks the restart as happening inside a frame, so g1 outlives its own destroy call and still
    // gets OnGameRestarted after Init.
    h.scenes().setInFrame(true);
    restart();
    h.scenes().setInFrame(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"g1.AwakeInit", "g2.AwakeInit", "clock.Init", "g1.Init",
                                                 "g1.OnGameRestarted", "g2.Init", "g2.OnGameRestarted"}));
    // Completing a frame carries out the postponed destruction, so the second restart no longer
    // reaches g1.
    h.step();
    restart();
    EXPECT_EQ(journal, (std::vector<std::string>{"g2.AwakeInit", "clock.Init", "g2.Init", "g2.OnGameRestarted"}));
}

TEST_F(Restart, NothingIsLeftSubscribedOnceTheSceneIsGone) {
    MenuPause* menu = MenuPause::Instance();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->OnGameRestartedAwake.size(), 2u);
    // Both gates and the clock listen here, 2 + 1 = 3, while the Awake event has the gates alone.
    EXPECT_EQ(menu->OnGameRestarted.size(), 3u);
    h.addScene("Empty", [](engine::Scene&) {});
    h.scenes().loadScene("Empty");
    EXPECT_EQ(MenuPause::Instance(), nullptr);
}

} // namespace
