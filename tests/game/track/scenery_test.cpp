// tests/game/track/scenery_test.cpp — the scenery behaviours: blinking, copies shown from a zone,
// repeated copies, hidden objects, the paint reflection set-up, decals and the camp's ground.
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "game/events/select_event.h"
#include "game/framework/menu_pause.h"
#include "game/track/change_ground_colour.h"
#include "game/track/scenery.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// Builds small scenes in a Harness, steps them in fixed frames and checks what a scenery component
// did to the objects, the paint material or the render settings. The builder given to loadScene
// stores raw pointers in the test's locals, and the test reads the live objects through them after
// stepping. Trigger contacts and visibility changes are sent straight through HookCaller, so no
// collider has to move. The timed tests sample shortly before and after a due moment, so it is the
// sum of their steps that matters. The ground tests share a fixture, because their component
// depends on the static current event and RenderSettings.
constexpr float FRAME = 0.1f;

// Matches the exact name over the scene's whole object list, inactive objects included. Copies
// keep their template's name, so callers subtract one for the template itself.
int countNamed(Harness& h, std::string_view name) {
    int n = 0;
    for (const auto& o : h.scene().objects())
        n += o->name() == name;
    return n;
}

TEST(BlinkLight, TogglesEveryHalfSecondWithoutCatchingUp) {
    Harness h;
    BlinkLight* blink = nullptr;
    SceneObject* lamp = nullptr;
    h.loadScene("Blink", [&](Scene& s) {
        SceneObject& beacon = s.createObject("Beacon");
        lamp = &s.createObject("Lamp", &beacon);
        blink = &beacon.addComponent<BlinkLight>();
        blink->blinkObject = lamp;
    });
    std::vector<bool> shown;
    // The sixth frame leaves 0.1 s on the timer and the 0.7 s frame brings it to 0.8 s, yet the
    // lamp toggles once and the timer starts again from zero. Keeping the remaining 0.3 s would
    // turn the lamp off two frames later, where the list expects five.
    const float frames[] = {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.7f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
    for (float dt : frames) {
        h.step(1, dt);
        shown.push_back(lamp->activeSelf());
    }
    // Off after 0.5 s; the 0.7 s frame toggles at once, the next toggle 0.5 s after it.
    EXPECT_EQ(shown,
              (std::vector<bool>{true, true, true, true, false, false, true, true, true, true, true, false}));
}

TEST(ObjectSetActive, EachContactMakesACopyThatOutlivesItsExitByTwoAndAHalfSeconds) {
    Harness h;
    ObjectSetActive* zone = nullptr;
    BoxCollider* visitor = nullptr;
    h.loadScene("Falls", [&](Scene& s) {
        SceneObject& parent = s.createObject("Cliff");
        SceneObject& falls = s.createObject("Waterfall", &parent);
        falls.transform().setPosition(Vec3(3, 4, 5));
        // The template is switched off, so the check that the clone is active proves that the zone
        // turns its copy on.
        falls.setActive(false);
        SceneObject& z = s.createObject("Zone");
        z.addComponent<BoxCollider>(Vec3(4)).setTrigger(true);
        zone = &z.addComponent<ObjectSetActive>();
        zone->waterfall = &falls;
        visitor = &s.createObject("Car").addComponent<BoxCollider>(Vec3(1));
    });
    h.step(1, FRAME);
    const auto copies = [&] { return countNamed(h, "Waterfall") - 1; };
    HookCaller::triggerEnter(*zone, *visitor);
    HookCaller::triggerEnter(*zone, *visitor); // a second collider of the same car: no second copy
    h.step(1, FRAME);
    EXPECT_EQ(copies(), 1);
    ASSERT_TRUE(zone->clone);
    EXPECT_TRUE(zone->clone->activeSelf());
    EXPECT_EQ(zone->clone->parent()->name(), "Cliff");
    EXPECT_NEAR(glm::length(zone->clone->transform().position() - Vec3(3, 4, 5)), 0, 1e-4f);
    HookCaller::triggerExit(*zone, *visitor);
    h.stepSeconds(1, FRAME);
    HookCaller::triggerEnter(*zone, *visitor);
    h.step(1, FRAME);
    EXPECT_EQ(copies(), 2) << "the first copy is still there";
    HookCaller::triggerExit(*zone, *visitor);
    h.stepSeconds(1.6f, FRAME);
    EXPECT_EQ(copies(), 1) << "the first one went 2.5 s after its exit";
    h.stepSeconds(1.0f, FRAME);
    EXPECT_EQ(copies(), 0);
}

TEST(InstantiateTemplateRepeatedly, CopiesSoonAfterEnablingThenAtItsIntervalUntilDisabled) {
    Harness h;
    instantiate_template_repeatedly* spawner = nullptr;
    h.loadScene("Spawner", [&](Scene& s) {
        SceneObject& tumbleweed = s.createObject("Tumbleweed");
        tumbleweed.transform().setPosition(Vec3(1, 2, 3));
        spawner = &s.createObject("Spawner").addComponent<instantiate_template_repeatedly>();
        spawner->objectTemplate = &tumbleweed;
    });
    const auto copies = [&] { return countNamed(h, "Tumbleweed") - 1; };
    std::vector<int> counts;
    // The samples fall at 0.05, 0.15 and 5.15 s after the start: no copy yet, then one, and still
    // one because the interval is longer than 5 s.
    for (float t : {0.05f, 0.1f, 5.0f}) { // seconds since the last sample
        h.stepSeconds(t, 0.05f);
        counts.push_back(copies());
    }
    // The 20 s spent disabled would be long enough for further copies, so an unchanged count shows
    // that the timer is stopped and not merely hidden.
    spawner->setEnabled(false);
    h.stepSeconds(20, 0.05f);
    counts.push_back(copies());
    spawner->setEnabled(true);
    // Enabling starts the rhythm afresh: a copy by 0.15 s, none further at 10.05 s, and the next
    // by 10.25 s.
    for (float t : {0.15f, 9.9f, 0.2f}) {
        h.stepSeconds(t, 0.05f);
        counts.push_back(copies());
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 1, 1, 2, 2, 3}));
    for (const auto& o : h.scene().objects())
        if (o->name() == "Tumbleweed") {
            EXPECT_NEAR(glm::length(o->transform().position() - Vec3(1, 2, 3)), 0, 1e-4f);
            EXPECT_EQ(o->parent(), nullptr);
        }
}

TEST(Hide, DeactivatesItsObjectsWhenItStarts) {
    Harness h;
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    h.loadScene("Hide", [&](Scene& s) {
        a = &s.createObject("A");
        b = &s.createObject("B");
        auto& hider = s.createObject("Hider").addComponent<hide>();
        // The empty reference stands between two valid ones, so B is hidden only if the loop skips
        // the gap and carries on.
        hider.objects = {Ref<SceneObject>(a), Ref<SceneObject>(), Ref<SceneObject>(b)};
    });
    h.step(1, FRAME);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
}

TEST(PrepareBasislack, GivesThePaintItsCubeMapThenRemovesItselfAndItsObject) {
    Harness h;
    auto paint = makeMaterial(Color::white(), "BaseCoat");
    auto cube = makeGradientCubemap(4, Color::white(), Color::grey(), Color::black());
    h.loadScene("Paint", [&](Scene& s) {
        auto& prep = s.createObject("Prep").addComponent<prepareBasislack>();
        prep.basisLack = paint;
        prep.reflectionProbe = cube;
    });
    h.step(1, FRAME);
    EXPECT_EQ(paint->reflectionCube, cube);
    const auto prepObject = [&]() -> SceneObject* {
        for (const auto& o : h.scene().objects())
            if (o->name() == "Prep") return o.get();
        return nullptr;
    };
    // Removal has two stages. About 2.7 s after loading the component is gone but its object
    // remains; 5 s later the object is gone as well.
    h.stepSeconds(2.6f, FRAME);
    ASSERT_NE(prepObject(), nullptr);
    EXPECT_EQ(prepObject()->getComponent<prepareBasislack>(), nullptr);
    h.stepSeconds(5.0f, FRAME);
    EXPECT_EQ(prepObject(), nullptr);
}

TEST(DecalDestroyer, GoesAfterItsLifetimeOrAtARestart) {
    for (bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "restart" : "lifetime");
        Harness h;
        MenuPause* menu = nullptr;
        h.loadScene("Decals", [&](Scene& s) {
            menu = &s.createObject("PauseMenu").addComponent<MenuPause>();
            s.createObject("Skid").addComponent<DecalDestroyer>().lifeTime = 3;
        });
        h.step(1, FRAME);
        h.stepSeconds(1, FRAME);
        ASSERT_EQ(countNamed(h, "Skid"), 1);
        if (restart) {
            menu->restartChallenge();
            h.step(1, FRAME);
            EXPECT_EQ(countNamed(h, "Skid"), 0);
            continue;
        }
        // The decal is 1.1 s old here. If its age followed real time, the 5 s pause would take it
        // past its 3 s lifetime; in game time it stays at 1.1 s, and the later 2.2 s bring it to
        // 3.3 s.
        Time::setTimeScale(0);
        h.stepSeconds(5, FRAME);
        EXPECT_EQ(countNamed(h, "Skid"), 1) << "game time stands while paused";
        Time::setTimeScale(1);
        h.stepSeconds(2.2f, FRAME);
        EXPECT_EQ(countNamed(h, "Skid"), 0);
    }
}

// Sets up a ground with eleven entries in each list, enough for map numbers 0 to 10. Entries
// differ in texture object and fog density, and rain and snow are each set for a single entry, so
// a wrong index shows up in the checks.
class ChangeGroundColourTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.loadScene("Camp", [&](Scene& s) {
            SceneObject& ground = s.createObject("Ground");
            g = &ground.addComponent<ChangeGroundColour>();
            for (int i = 0; i < 11; ++i)
                textures.push_back(makeCheckerTexture(4, 2, Color::white(), Color::black()));
            g->textures = textures;
            g->rain = std::vector<bool>(11, false);
            g->snowfall = std::vector<bool>(11, false);
            g->rain[3] = true;
            g->snowfall[0] = true;
            // Density encodes the index: entry 0 gives 0.01 and entry 3 gives 0.04.
            for (int i = 0; i < 11; ++i)
                g->fogDensity.push_back(0.01f * static_cast<float>(i + 1));
            g->zelt_Ground = makeMaterial(Color::white(), "Zelt");
            g->rainParticles = &s.createObject("Rain");
            g->snowParticles = &s.createObject("Snow");
        });
        // These values stand for the scene's own fog. They differ from what the component applies
        // in switch, mode and density, so the checks after becameInvisible can tell that all three
        // were restored.
        RenderSettings::setFog(false);
        RenderSettings::setFogMode(FogMode::Linear);
        RenderSettings::setFogDensity(0.5f);
        h.step(1, FRAME);
    }
    // The current event is static and would otherwise carry its map into the next test.
    void TearDown() override { selectEvent::currentEvent.reset(); }
    void chooseMap(std::optional<int> map) {
        if (!map) {
            selectEvent::currentEvent.reset();
            return;
        }
        selectEvent::Event e;
        e.map = static_cast<BuildNumbers::Map>(*map);
        selectEvent::currentEvent.emplace(std::move(e));
    }
    Harness h;
    ChangeGroundColour* g = nullptr;
    std::vector<TexturePtr> textures;
};

TEST_F(ChangeGroundColourTest, TheGroundAndWeatherFollowTheEventsMap) {
    struct Case {
        const char* what;
        std::optional<int> map;
        std::size_t entry;
    };
    // No event and a map past the end both fall back to entry 0. Map 11 is the first index outside
    // the eleven entries, and map 10 is the last one inside.
    for (const Case& c : {Case{"Ice", 3, 3}, Case{"no event", std::nullopt, 0}, Case{"Woods", 10, 10},
                          Case{"beyond the lists", 11, 0}}) {
        SCOPED_TRACE(c.what);
        chooseMap(c.map);
        HookCaller::becameVisible(*g);
        EXPECT_EQ(g->zelt_Ground->mainTexture, textures[c.entry]);
        EXPECT_TRUE(RenderSettings::fog());
        EXPECT_EQ(RenderSettings::fogMode(), FogMode::Exponential);
        EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.01f * static_cast<float>(c.entry + 1));
        EXPECT_EQ(g->rainParticles->activeSelf(), c.entry == 3);
        EXPECT_EQ(g->snowParticles->activeSelf(), c.entry == 0);
        HookCaller::becameInvisible(*g);
        EXPECT_FALSE(RenderSettings::fog()) << "the scene's fog is back";
        EXPECT_EQ(RenderSettings::fogMode(), FogMode::Linear);
        EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.5f);
    }
}

// With map 3, the texture list still has its entry 3, the two fog densities fall back to entry 0
// and the empty rain list counts as no rain. One short list must not change the index used for the
// others.
TEST_F(ChangeGroundColourTest, EachListIsCheckedOnItsOwnAndTheChangeAppliesOncePerSighting) {
    g->fogDensity.resize(2); // shorter than the others: its entry 0 stands in
    g->rain.clear();
    chooseMap(3);
    HookCaller::becameVisible(*g);
    EXPECT_EQ(g->zelt_Ground->mainTexture, textures[3]);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.01f);
    EXPECT_FALSE(g->rainParticles->activeSelf());
    // A value the component would not set itself: a second application would put 0.01 back.
    RenderSettings::setFogDensity(0.2f);
    HookCaller::becameVisible(*g); // still in view: not applied again
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.2f);
}

} // namespace
