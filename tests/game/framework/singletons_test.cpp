// tests/game/framework/singletons_test.cpp — the single-instance bases.
#include "tests/support/harness.h"
#include "game/framework/light_singleton.h"
#include "game/framework/singleton.h"
#include "game/framework/static_singleton.h"

#include <gtest/gtest.h>

namespace {

// Checks what Instance() gives for three single-instance bases before, during and after the life
// of their object. A LightSingleton goes with its scene, a Singleton can sit on an object kept
// across scene loads, and a StaticSingleton needs no scene object at all. The slots are per class
// and shared by the whole process, so a test begins with its own Harness to start a fresh run.
class Panel : public LightSingleton<Panel> {};
class Resources : public Singleton<Resources> {};
class Wallet : public StaticSingleton<Wallet> {
public:
    int balance = 0;
};

// Both panels are alive at once: the second takes the slot and one error is logged. Destroying
// them in creation order tells the two possible rules apart, since a base that cleared the slot
// for whichever panel died would already return null after the first destroy.
TEST(LightSingleton, NewestWinsAndOnlyTheRegisteredOneClearsTheSlot) {
    engine::Harness h;
    Panel *older = nullptr, *newer = nullptr;
    h.loadScene("S", [&](engine::Scene& s) {
        older = &s.createObject("older").addComponent<Panel>();
        newer = &s.createObject("newer").addComponent<Panel>();
    });
    EXPECT_EQ(Panel::Instance(), newer);
    EXPECT_EQ(h.log().count(engine::LogLevel::Error,
                            "[LightSingleton] Something went really wrong. An instance of a LightSingleton Panel "
                            "must exist only once in a scene!"),
              1);
    h.scenes().destroy(older->sceneObject());
    EXPECT_EQ(Panel::Instance(), newer); // the stale duplicate leaves the live one reachable
    h.scenes().destroy(newer->sceneObject());
    EXPECT_EQ(Panel::Instance(), nullptr);
}

TEST(LightSingleton, NoneBeforeTheSceneAndAfterIt) {
    engine::Harness h;
    EXPECT_EQ(Panel::Instance(), nullptr);
    h.loadScene("S", [&](engine::Scene& s) { s.createObject("p").addComponent<Panel>(); });
    EXPECT_NE(Panel::Instance(), nullptr);
    h.addScene("T", [](engine::Scene&) {});
    // Loading T unloads S and its panel, which has to empty the slot without an explicit destroy.
    h.scenes().loadScene("T");
    EXPECT_EQ(Panel::Instance(), nullptr);
}

TEST(Singleton, FoundOnTheAppWideObjectAndGoneAfterQuit) {
    engine::Harness h;
    // A lookup that finds nothing logs an error but must not stick: the same call finds the
    // instance once the scene below has loaded.
    EXPECT_EQ(Resources::Instance(), nullptr);
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "[Singleton] Instance of Resources not found within scene"));

    Resources* r = nullptr;
    h.loadScene("Loading", [&](engine::Scene& s) {
        auto& app = s.createObject("gamesetup");
        r = &app.addComponent<Resources>();
        // Without this the object would go when "Menu" loads, and `r` would no longer point at a
        // live component.
        s.manager().dontDestroyOnLoad(app);
    });
    EXPECT_EQ(Resources::Instance(), r);
    h.addScene("Menu", [](engine::Scene&) {});
    h.scenes().loadScene("Menu");
    EXPECT_EQ(Resources::Instance(), r); // survives scene changes

    // Losing the instance counts as application quit. From then on the answer is null with a
    // warning, a different state from the "not found" error at the start.
    h.scenes().destroy(r->sceneObject());
    EXPECT_EQ(Resources::Instance(), nullptr);
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Warning,
                                 "[Singleton] Instance 'Resources' already destroyed on application quit. Won't "
                                 "create again - returning null."));
}

TEST(Singleton, ANewAppRunStartsClean) {
    engine::Harness h; // the previous test destroyed its Resources; that must not leak into this run
    h.loadScene("S", [&](engine::Scene& s) { s.createObject("r").addComponent<Resources>(); });
    // If the destroyed state had survived into the new Harness, this would be null in spite of the
    // live component.
    EXPECT_NE(Resources::Instance(), nullptr);
}

TEST(StaticSingleton, MadeOnFirstUseAndKeptForTheRun) {
    engine::Harness h;
    // Instance() returns a reference, so there is no null case. Writing through one call and
    // reading through the next shows that both reach the same object.
    Wallet::Instance().balance = 5;
    EXPECT_EQ(Wallet::Instance().balance, 5);
    EXPECT_EQ(&Wallet::Instance(), &Wallet::Instance());
}

} // namespace
