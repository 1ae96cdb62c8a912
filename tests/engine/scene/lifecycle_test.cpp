// tests/engine/scene/lifecycle_test.cpp — the order of component hooks.
#include "tests/support/harness.h"
#include "engine/scene/component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// All probes write to this one list, so it shows the order of hooks across objects. It outlives
// each test and has to be cleared between them.
std::vector<std::string> journal;

class Probe : public engine::Component {
public:
    // The order is set in the constructor, so it is in place before the scene calls any hook of
    // the component.
    explicit Probe(std::string id, int order = 0) : id_(std::move(id)) { setExecutionOrder(order); }
    int updates = 0, fixed = 0;
    std::string seenOther; // what Awake found of a component made after this one
protected:
    void Awake() override {
        journal.push_back(id_ + ".Awake");
        // The name is stored only if the lookup succeeds, so an empty seenOther means the other
        // object did not exist yet.
        if (auto* o = engine::SceneManager::current()->findObject("second")) seenOther = o->name();
    }
    void OnEnable() override { journal.push_back(id_ + ".OnEnable"); }
    void Start() override { journal.push_back(id_ + ".Start"); }
    void Update() override {
        ++updates;
        // Only the first update is written down, which keeps the journal the same length however
        // many frames a test runs; the counter has the rest.
        if (updates == 1) journal.push_back(id_ + ".Update");
    }
    void FixedUpdate() override { ++fixed; }
    void OnDisable() override { journal.push_back(id_ + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(id_ + ".OnDestroy"); }
    void OnApplicationPause(bool p) override { journal.push_back(id_ + (p ? ".Pause" : ".Resume")); }
    void OnApplicationQuit() override { journal.push_back(id_ + ".Quit"); }
private:
    std::string id_;
};

struct Lifecycle : ::testing::Test {
    void SetUp() override { journal.clear(); }
};

TEST_F(Lifecycle, EveryObjectOfALoadedSceneExistsAndWakesBeforeAnyStarts) {
    engine::Harness h;
    Probe* first = nullptr;
    h.loadScene("S", [&](engine::Scene& s) {
        first = &s.createObject("first").addComponent<Probe>("a");
        s.createObject("second").addComponent<Probe>("b");
    });
    EXPECT_EQ(first->seenOther, "second"); // Awake ran after the whole scene was built
    // Loading alone wakes and enables, one component after the other, without any frame having
    // run.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    h.step();
    // The first frame calls every Start before the first Update, so an Update can count on the
    // others having started.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start",
                                                 "b.Start", "a.Update", "b.Update"}));
}

TEST_F(Lifecycle, ExecutionOrderDecidesStartAndUpdateOrder) {
    engine::Harness h;
    h.loadScene("S", [&](engine::Scene& s) {
        // The object with the higher order is made first, so creation order would give the
        // opposite result from the one expected.
        s.createObject("late").addComponent<Probe>("late", 10);
        s.createObject("early").addComponent<Probe>("early", -10);
    });
    // Drops what loading wrote, leaving only Start and Update to compare.
    journal.clear();
    h.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"early.Start", "late.Start", "early.Update", "late.Update"}));
}

TEST_F(Lifecycle, InactiveObjectsWakeWhenFirstActivated) {
    engine::Harness h;
    engine::SceneObject* holder = nullptr;
    h.loadScene("S", [&](engine::Scene& s) {
        holder = &s.createObject("holder");
        holder->setActive(false);
        // The child itself is active; its inactive parent alone keeps it asleep.
        holder->createChild("child").addComponent<Probe>("c");
    });
    h.step(3);
    EXPECT_TRUE(journal.empty());
    holder->setActive(true);
    // Waking happens inside setActive(), with no frame in between; Start and Update follow in the
    // next step.
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    h.step();
    EXPECT_EQ(journal.back(), "c.Update");
    holder->setActive(false);
    EXPECT_EQ(journal.back(), "c.OnDisable");
}

TEST_F(Lifecycle, DisabledComponentsSkipUpdatesAndStartLate) {
    engine::Harness h;
    Probe* p = nullptr;
    h.loadScene("S", [&](engine::Scene& s) {
        p = &s.createObject("o").addComponent<Probe>("p");
        // Disabled while the scene is still being built, so the component has never been enabled
        // when the first frame runs.
        p->setEnabled(false);
    });
    h.step(2);
    EXPECT_EQ(p->updates, 0);
    EXPECT_FALSE(p->hasStarted());
    p->setEnabled(true);
    h.step();
    EXPECT_TRUE(p->hasStarted());
    // Start and the first Update come in the same frame once the component is enabled.
    EXPECT_EQ(p->updates, 1);
}

TEST_F(Lifecycle, DestroyWaitsForTheEndOfTheFrameOrItsDelay) {
    engine::Harness h;
    Probe* p = nullptr;
    h.loadScene("S", [&](engine::Scene& s) { p = &s.createObject("o").addComponent<Probe>("p"); });
    h.step();
    engine::Ref<Probe> ref(p);
    // The delay of 1 s counts in stepped time: after 0.9 s the object must still live, and 0.2 s
    // more takes it past the limit.
    h.scenes().destroy(p->sceneObject(), 1.0f);
    h.stepSeconds(0.9f);
    ASSERT_TRUE(ref);
    h.stepSeconds(0.2f);
    EXPECT_FALSE(ref); // the weak reference reads as none once it is gone
    // The last two entries show that a component is disabled before it is destroyed.
    EXPECT_EQ(journal[journal.size() - 2], "p.OnDisable");
    EXPECT_EQ(journal.back(), "p.OnDestroy");
}

TEST_F(Lifecycle, ComponentsMadeDuringAFrameStartInTheNext) {
    engine::Harness h;
    struct Spawner : engine::Component {
        Probe* made = nullptr;
        void Update() override {
            // The guard makes a single child, so the second frame tests that child's start and not
            // another new one.
            if (!made) made = &sceneObject().createChild("kid").addComponent<Probe>("kid");
        }
    };
    Spawner* s = nullptr;
    h.loadScene("S", [&](engine::Scene& sc) { s = &sc.createObject("spawner").addComponent<Spawner>(); });
    h.step();
    ASSERT_NE(s->made, nullptr);
    EXPECT_FALSE(s->made->hasStarted());
    // The child appears in the middle of the update pass and must not join it, or it would update
    // without having started.
    EXPECT_EQ(s->made->updates, 0);
    h.step();
    EXPECT_TRUE(s->made->hasStarted());
    EXPECT_EQ(s->made->updates, 1);
}

TEST_F(Lifecycle, PauseAndQuitReachTheComponents) {
    engine::Harness h;
    h.loadScene("S", [&](engine::Scene& s) { s.createObject("o").addComponent<Probe>("p"); });
    h.step();
    journal.clear();
    h.app().pause(true);
    h.app().pause(false);
    h.app().quit();
    // A second quit changes nothing: the journal below holds one "p.Quit".
    h.app().quit(); // once only
    EXPECT_EQ(journal, (std::vector<std::string>{"p.Pause", "p.Resume", "p.Quit"}));
}

TEST_F(Lifecycle, FixedStepsFollowScaledTimeAndAreBounded) {
    engine::Harness h; // fixed step 0.01 s, at most 10 per frame
    Probe* p = nullptr;
    h.loadScene("S", [&](engine::Scene& s) { p = &s.createObject("o").addComponent<Probe>("p"); });
    // 0.05 s at 0.01 s a step makes 5 fixed steps.
    h.step(1, 0.05f);
    EXPECT_EQ(h.app().lastFixedSteps(), 5);
    h.step(1, 0.5f); // a hitch: no more than 10 steps catch up
    EXPECT_EQ(h.app().lastFixedSteps(), 10);
    engine::Time::setTimeScale(0.5f);
    // A baseline is taken because the frames above have already run fixed steps.
    const int before = p->fixed;
    h.step(10, 0.02f);
    // Ten frames of 0.02 s at half speed are 0.1 s, or 10 steps. More would mean that the 40 steps
    // cut from the hitch were kept as a debt and paid back here.
    EXPECT_EQ(p->fixed - before, 10);
    engine::Time::setTimeScale(0);
    h.step(10, 0.02f);
    // At time scale 0 the frames still run but no fixed step does, so the count stands still.
    EXPECT_EQ(p->fixed - before, 10);
}

} // namespace

namespace {

// Destroying another object from a hook while a scene is being woken must not free it under the pass.
class Destroyer : public engine::Component {
public:
    // Runs from inside the pass that wakes the scene's objects, while the victim is still waiting
    // for its turn.
    void Awake() override {
        if (auto* victim = engine::SceneManager::current()->findObject("victim"))
            engine::SceneManager::current()->destroy(*victim);
    }
};
class Victim : public engine::Component {
public:
    // The count is static so that it can be read after the victim is gone, and so each use must
    // reset it first.
    static inline int awoken = 0;
    void Awake() override { ++awoken; }
};

TEST(LifecycleSafety, DestroyDuringTheWakePassWaitsForThePassToEnd) {
    engine::Harness h;
    Victim::awoken = 0;
    h.loadScene("S", [&](engine::Scene& s) {
        // Made first, so it wakes first and asks for the victim's destruction before the victim
        // has woken.
        s.createObject("destroyer").addComponent<Destroyer>();
        s.createObject("victim").addComponent<Victim>();
    });
    // No frame has run yet: the deferred destruction is carried out before the load returns.
    EXPECT_EQ(h.scenes().findObject("victim"), nullptr);
    EXPECT_EQ(Victim::awoken, 1); // destruction is deferred: it still woke, and went after the pass
    // One more frame shows that the update pass doesn't touch the removed object.
    h.step();
}

} // namespace
