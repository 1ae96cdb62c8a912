/*
 * Checks that choosing a quality step keeps the engine's level, the stored number and the switched
 * cameras and objects in agreement. Each case starts an AppRun, which puts the stored value in
 * place before anything asks for the step, because the first request reads it. Cameras register
 * their layer and volume when they are enabled, and a change of step reaches only what is
 * registered at that moment. The selected step and the lists are static, so the cases rely on a
 * new AppRun starting without a step chosen earlier.
 */
#include "game/settings/performance_quality_settings.h"
#include "game/settings/post_processing_enable_disable.h"
#include "game/settings/set_objects_active_according_to_quality_settings.h"

#include "tests/support/harness.h"
#include "engine/render/post_processing.h"
#include "engine/render/quality_settings.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/store_session.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;
using PQS = PerformanceQualitySettings;
using QS = PQS::QualitySetting;

namespace {

constexpr const char* KEY = PQS::PERFORMANCE_SETTING_PLAYER_PREF_KEY;

/// One app run on an in-memory store; `stored` (when >= 0) is what an earlier run left.
struct AppRun {
    // The members are built before this body runs, so the store is already open when the value is
    // written. With -1 nothing is written, which stands for a first start.
    explicit AppRun(int stored = -1) {
        if (stored >= 0) PlayerPrefs::setInt(KEY, stored);
    }
    Harness h;
    // Declared after the harness, so it is closed before the harness goes.
    StoreSession store{""};
};

/// A camera with a layer and a volume whose profile holds all six effects, all inactive.
struct Camera3 {
    SceneObject* object = nullptr;
    PostProcessLayer* layer = nullptr;
    PostProcessVolume* volume = nullptr;
    PostProcessingEnableDisable* pp = nullptr;
    void build(Scene& s, bool active = true) {
        object = &s.createObject("Camera");
        // Comes before the components are added: on an inactive camera nothing is enabled while
        // building, and registration waits until the object is activated.
        object->setActive(active);
        layer = &object->addComponent<PostProcessLayer>();
        volume = &object->addComponent<PostProcessVolume>();
        volume->profile = std::make_shared<PostProcessProfile>();
        auto& p = *volume->profile;
        // With every effect off at the start, one found on later can only have been switched by a
        // step.
        p.addSettings<AmbientOcclusion>().active = false;
        p.addSettings<Bloom>().active = false;
        p.addSettings<ChromaticAberration>().active = false;
        p.addSettings<ColorGrading>().active = false;
        p.addSettings<DepthOfField>().active = false;
        p.addSettings<Vignette>().active = false;
        pp = &object->addComponent<PostProcessingEnableDisable>();
        // Registration uses these two references at the moment of enabling; left unset, the camera
        // is registered only at the enabling after they have been found.
        pp->layer = layer;
        pp->volume = volume;
    }
    // Dereferences the profile's entry, so it may be asked only after build() has added all six
    // effects.
    [[nodiscard]] bool on(PostEffect e) const { return volume->profile->get(e)->active; }
};

std::string engineLevel() {
    return QualitySettings::current().name;
}

} // namespace

TEST(PerformanceQualitySettings, TheStoredValueChoosesTheStepAtStartUp) {
    // Every row is a run of its own. A stored 3 ends as Medium, and the 3 is overwritten with 1,
    // while the three valid numbers stay as they are.
    const struct {
        int stored; // -1: nothing stored (first start)
        QS step;
        const char* level;
        int storedAfter; // -1: still nothing stored
    } cases[] = {
        {-1, PQS::getStandardQualitySettingforcurrentPlatform(), "Medium", 1}, // desktop: the Windows step
        {0, QS::BatterySafer, "BatterySafer", 0},
        {1, QS::Medium, "Medium", 1},
        {2, QS::HighEnd, "HighEnd", 2},
        {3, QS::Medium, "Medium", 1}, // 3 is the "missing" default
    };
    for (const auto& c : cases) {
        AppRun run(c.stored);
        QualitySettings::setQualityLevel(QualitySettings::indexOf("Fastest")); // shows whether it switched
        // This request does the loading, the switching and the storing, so it has to come before
        // the two checks that look at the results.
        EXPECT_EQ(PQS::SelectedQuality(), c.step) << c.stored;
        EXPECT_EQ(engineLevel(), c.level) << c.stored;
        EXPECT_EQ(PlayerPrefs::getInt(KEY, -1), c.storedAfter) << c.stored;
    }
}

TEST(PerformanceQualitySettings, AnUnknownStoredValueLeavesMediumWithoutApplyingOrStoring) {
    // 7 is neither a step nor the 3 that counts as missing. Medium is reported for it, yet the
    // level stays at Fastest, the 7 stays stored and nobody is notified.
    AppRun run(7);
    QualitySettings::setQualityLevel(QualitySettings::indexOf("Fastest"));
    int notified = 0;
    struct Counter {
        int* n;
        void hit() { ++*n; }
    } counter{&notified};
    PQS::QualitySettingChangedEvent().add<&Counter::hit>(&counter);
    EXPECT_EQ(PQS::SelectedQuality(), QS::Medium);
    EXPECT_EQ(engineLevel(), "Fastest");
    EXPECT_EQ(PlayerPrefs::getInt(KEY, -1), 7);
    EXPECT_EQ(notified, 0);

    // An explicit choice works normally after the unknown value: level, store and one notification
    // all follow.
    PQS::setSelectedQuality(QS::HighEnd); // the player moves the slider
    EXPECT_EQ(engineLevel(), "HighEnd");
    EXPECT_EQ(PlayerPrefs::getInt(KEY, -1), 2);
    EXPECT_EQ(notified, 1);
}

TEST(PerformanceQualitySettings, StepsSwitchTheRegisteredPostProcessing) {
    // The stored 2 is enough to switch the camera; no step is set by hand before the first checks.
    AppRun run(2);
    Camera3 cam;
    run.h.loadScene("S", [&](Scene& s) { cam.build(s); });
    run.h.step();
    // HighEnd: everything but depth of field.
    EXPECT_TRUE(cam.layer->enabled());
    EXPECT_TRUE(cam.volume->enabled());
    for (PostEffect e : {PostEffect::AmbientOcclusion, PostEffect::Bloom, PostEffect::ChromaticAberration,
                         PostEffect::ColorGrading, PostEffect::Vignette})
        EXPECT_TRUE(cam.on(e)) << static_cast<int>(e);
    EXPECT_FALSE(cam.on(PostEffect::DepthOfField));

    // Medium has to switch off as well as on: ambient occlusion, bloom and chromatic aberration
    // are still on from HighEnd.
    PQS::SetQuality(QS::Medium);
    EXPECT_TRUE(cam.layer->enabled());
    EXPECT_TRUE(cam.on(PostEffect::ColorGrading));
    EXPECT_TRUE(cam.on(PostEffect::Vignette));
    for (PostEffect e : {PostEffect::AmbientOcclusion, PostEffect::Bloom, PostEffect::ChromaticAberration,
                         PostEffect::DepthOfField})
        EXPECT_FALSE(cam.on(e)) << static_cast<int>(e);

    // BatterySafer turns layer and volume off and leaves the effect flags as they were.
    PQS::SetQuality(QS::BatterySafer);
    EXPECT_FALSE(cam.layer->enabled());
    EXPECT_FALSE(cam.volume->enabled());
    // Vignette on and bloom off is the state Medium left behind, which shows that only the layer
    // and the volume were touched.
    EXPECT_TRUE(cam.on(PostEffect::Vignette));
    EXPECT_FALSE(cam.on(PostEffect::Bloom));
}

TEST(PerformanceQualitySettings, ACameraEnabledLaterGetsTheCurrentRulesAndLeavesTheListsWhenDisabled) {
    AppRun run(1);
    Camera3 cam;
    run.h.loadScene("S", [&](Scene& s) { cam.build(s, false); });
    run.h.step();
    // Set while the camera is inactive, so the change misses it; the camera has to catch up when
    // it is activated below.
    PQS::SetQuality(QS::HighEnd);
    EXPECT_FALSE(cam.on(PostEffect::Bloom)) << "an inactive camera is not registered";

    cam.object->setActive(true);
    EXPECT_TRUE(cam.on(PostEffect::Bloom));
    EXPECT_EQ(PQS::PostProcessingLayers().size(), 1u);
    EXPECT_EQ(PQS::PostProcessingVolumes().size(), 1u);

    cam.object->setActive(false);
    EXPECT_TRUE(PQS::PostProcessingLayers().empty());
    EXPECT_TRUE(PQS::PostProcessingVolumes().empty());
    // A registered layer would be switched off by this step. enabled() is the component's own
    // flag, so it can still be true on an inactive object.
    PQS::SetQuality(QS::BatterySafer);
    EXPECT_TRUE(cam.layer->enabled()) << "a disabled camera is no longer switched";
}

TEST(PerformanceQualitySettings, UnsetReferencesAreFoundAtStartAndRegisteredAtTheNextEnabling) {
    AppRun run(2);
    SceneObject* object = nullptr;
    PostProcessVolume* volume = nullptr;
    run.h.loadScene("S", [&](Scene& s) {
        object = &s.createObject("Camera");
        object->addComponent<PostProcessLayer>();
        volume = &object->addComponent<PostProcessVolume>();
        object->addComponent<PostProcessingEnableDisable>();
    });
    // The first enabling comes before the references are found, so there was nothing to register
    // and the lists are still empty after this step.
    run.h.step();
    EXPECT_TRUE(PQS::PostProcessingVolumes().empty());
    // Switching off and on forces a second enabling, this time with both references found.
    object->setActive(false);
    object->setActive(true);
    ASSERT_EQ(PQS::PostProcessingVolumes().size(), 1u);
    EXPECT_EQ(PQS::PostProcessingVolumes()[0], volume);
}

TEST(PerformanceQualitySettings, RemovingTakesOutOnlyTheFirstOccurrence) {
    AppRun run;
    Camera3 cam;
    // The camera stays inactive, so the lists hold only what the calls below add.
    run.h.loadScene("S", [&](Scene& s) { cam.build(s, false); });
    PQS::AddPostProcessingLayer(cam.layer, cam.volume);
    // The layer is now listed twice and the volume once, as a null volume is not entered. Removing
    // the pair takes out one layer and the only volume, leaving one and none.
    PQS::AddPostProcessingLayer(cam.layer, nullptr);
    PQS::RemovePostProcessingLayer(cam.layer, cam.volume);
    EXPECT_EQ(PQS::PostProcessingLayers().size(), 1u);
    EXPECT_TRUE(PQS::PostProcessingVolumes().empty());
}

TEST(SetObjectsActiveAccordingToQualitySettings, ShowsTheListOfTheSelectedStep) {
    AppRun run(0);
    SceneObject *fast = nullptr, *good = nullptr, *best = nullptr, *goodAndBest = nullptr;
    SetObjectsActiveAccordingToQualitySettings* sw = nullptr;
    run.h.loadScene("S", [&](Scene& s) {
        fast = &s.createObject("fast");
        good = &s.createObject("good");
        best = &s.createObject("best");
        goodAndBest = &s.createObject("both");
        sw = &s.createObject("switch").addComponent<SetObjectsActiveAccordingToQualitySettings>();
        sw->m_QualityFast = {fast};
        // The shared object stands in two lists and must be visible at both steps. Hiding the
        // other lists after showing the selected one would leave it hidden.
        sw->m_QualityGood = {good, goodAndBest};
        sw->m_QualityBest = {best, goodAndBest};
    });
    // The rows share one run and each starts from the state the row before left, so the order
    // matters: the stored 0 must be checked before any step is set.
    const struct {
        QS step;
        bool fast, good, best, both;
    } cases[] = {
        {QS::BatterySafer, true, false, false, false},
        {QS::HighEnd, false, false, true, true},
        {QS::Medium, false, true, false, true},
    };
    for (const auto& c : cases) {
        if (c.step != QS::BatterySafer) PQS::SetQuality(c.step); // BatterySafer: from the store, on enabling
        EXPECT_EQ(fast->activeSelf(), c.fast) << static_cast<int>(c.step);
        EXPECT_EQ(good->activeSelf(), c.good) << static_cast<int>(c.step);
        EXPECT_EQ(best->activeSelf(), c.best) << static_cast<int>(c.step);
        EXPECT_EQ(goodAndBest->activeSelf(), c.both) << static_cast<int>(c.step);
    }
    sw->setEnabled(false);
    // After Medium the fast object is hidden, and this step would show it if the switch still
    // listened.
    PQS::SetQuality(QS::BatterySafer);
    EXPECT_FALSE(fast->activeSelf()) << "a disabled switch no longer follows the step";
}

// A step chosen for one run (the command line's --quality) is applied everywhere but not stored.
TEST(PerformanceQualitySettings, AStepForThisRunIsAppliedButNotStored) {
    // The store holds 1 in every row and no row chooses Medium, so a step written by mistake would
    // change the number. The last row's 3 is kept as the selected step although it has no name; it
    // takes the engine to Fastest and turns post-processing off.
    const struct {
        QS step;
        const char* level;
        bool postProcessing;
    } cases[] = {
        {QS::HighEnd, "HighEnd", true},
        {QS::BatterySafer, "BatterySafer", false},
        {static_cast<QS>(3), "Fastest", false}, // outside the three steps
    };
    for (const auto& c : cases) {
        AppRun run(1);
        Camera3 cam;
        run.h.loadScene("S", [&](Scene& s) { cam.build(s); });
        int notified = 0;
        struct Counter {
            int* n;
            void hit() { ++*n; }
        } counter{&notified};
        PQS::QualitySettingChangedEvent().add<&Counter::hit>(&counter);
        PQS::SetQualityForThisRun(c.step);
        // The event holds the address of a local, so the counter is taken out before it goes out
        // of scope at the end of the row.
        PQS::QualitySettingChangedEvent().remove<&Counter::hit>(&counter);
        EXPECT_EQ(PQS::SelectedQuality(), c.step) << c.level;
        EXPECT_EQ(engineLevel(), c.level);
        EXPECT_EQ(cam.layer->enabled(), c.postProcessing) << c.level;
        EXPECT_EQ(cam.volume->enabled(), c.postProcessing) << c.level;
        EXPECT_EQ(notified, 1) << c.level;
        EXPECT_EQ(PlayerPrefs::getInt(KEY, -1), 1) << "the stored step stays: " << c.level;
    }
}
