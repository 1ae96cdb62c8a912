// tests/game/race/loading_scene_test.cpp — the loading screen: first launch, tips across
// launches, requests by index and by name, a scene that does not exist, and the fades.
#include "engine/audio/audio_listener.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/store_session.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/events/loading_scene.h"
#include "game/progression/persistent_keys.h"
#include "game/race/loading_scene_fade_out.h"
#include "game/race/loading_scene_info_message.h"
#include "game/race/sceneloader.h"
#include "tests/support/fresh_install.h"

#include <string>
#include <vector>

using engine::Scene;

namespace {

// Three tips, so the tip shown is the running count modulo 3.
const std::vector<std::string> TIPS{"tip 0", "tip 1", "tip 2"};

class LoadingSceneTest : public FreshInstall {
protected:
    LoadingSceneTest() { addScenes(); }

    void addScenes() {
        // addScenes() runs again after each restart. Removing the old handler first keeps loaded()
        // from being called twice for one load.
        harness->scenes().sceneLoaded.removeAllOf(this);
        // The builder runs at every load of the scene, so shownTip moves on to the text of the
        // newest loading screen.
        harness->addScene("LoadingScreen", [this](Scene& s) {
            auto& loading = s.createObject("Loading").addComponent<LoadingScene>();
            loading.TutorialEvent.eventName = "Tutorial";
            // The map decides which scene the tutorial opens, here the one called Island.
            loading.TutorialEvent.map = BuildNumbers::Map::Island;
            auto& tips = s.createObject("Tips").addComponent<LoadingSceneInfoMessage>();
            tips.infoMessages = TIPS;
            tips.txtInfo = &s.createObject("txtInfo").addComponent<engine::Text>();
            shownTip = tips.txtInfo.get();
        });
        // The order of these calls gives the scenes their indices: launch() relies on 0 being the
        // loading screen and LoadScene(2) on the main menu being third.
        harness->addScene("IosAds", [](Scene&) {});
        harness->addScene("MainMenu", [](Scene& s) { s.createObject("Menu"); });
        harness->addScene("Island", [](Scene& s) { s.createObject("Race"); });
        harness->scenes().sceneLoaded.add(
            engine::MulticastEvent<Scene&>::bind<&LoadingSceneTest::loaded>(this));
    }
    void loaded(Scene& s) { loads.push_back(s.name()); }

    void launch() {
        harness->scenes().loadScene(0);
        harness->step();
    }
    // Gives up after 200 steps and returns false, so a load that hangs fails the test instead of
    // blocking it.
    bool stepUntilScene(const std::string& name) {
        return harness->stepUntil([&] { return harness->scene().name() == name; }, 200);
    }
    // A new run of the app over the same stored preferences. The restart comes first, so that the
    // scenes and the handler are added to the new run and loads lists only its scenes.
    void nextLaunch() {
        restartApp();
        loads.clear();
        addScenes();
    }

    std::vector<std::string> loads;
    // Points into the loading screen, so it may be read only while that scene is still there.
    engine::Text* shownTip = nullptr;
};

TEST_F(LoadingSceneTest, FirstLaunchShowsTheLoadingScreenTwiceThenTheTutorialRace) {
    launch();
    ASSERT_TRUE(stepUntilScene("Island"));
    EXPECT_EQ(loads, (std::vector<std::string>{"LoadingScreen", "LoadingScreen", "Island"}));
    ASSERT_TRUE(selectEvent::currentEvent);
    EXPECT_EQ(selectEvent::currentEvent->eventName, "Tutorial");
    EXPECT_TRUE(engine::PlayerPrefs::hasKey(PersistentKeys::FIRST_START));
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(engine::PlayerPrefs::getInt(PersistentKeys::FIRST_START, -1), 0);

    nextLaunch();
    launch();
    ASSERT_TRUE(stepUntilScene("MainMenu"));
    EXPECT_EQ(loads, (std::vector<std::string>{"LoadingScreen", "MainMenu"}))
        << "later launches open the menu";
}

TEST_F(LoadingSceneTest, TheBarShowsTheProgressUntilTheSceneSwitches) {
    // A stored 0 marks the first launch as over; without it the tutorial would open instead of the
    // scene asked for.
    engine::PlayerPrefs::setInt(PersistentKeys::FIRST_START, 0);
    // Four empty pieces of loading work do nothing but spread the load over frames, so that the
    // bar can be watched.
    harness->addScene(
        "Slow", [](Scene& s) { s.createObject("Slow"); },
        [] { return std::vector<std::function<void()>>(4, [] {}); });
    LoadingScene::LoadSceneByName("Slow");
    harness->step();
    auto* bar = harness->scenes().findObjectOfType<LoadingScene>();
    ASSERT_NE(bar, nullptr);
    // The test's loading screen is built without a bar, so one is made once that scene is up.
    auto& fill = harness->scene().createObject("Bar").addComponent<engine::Image>();
    bar->progressBar = &fill;
    std::vector<float> seen;
    // The limit of 20 readings ends the loop even if the scene never switches.
    while (seen.size() < 20) {
        harness->step();
        // Checked before the bar is read, because fill belongs to the loading screen and is
        // destroyed with it.
        if (harness->scene().name() != "LoadingScreen") break; // the bar went with its scene
        seen.push_back(fill.fillAmount());
    }
    EXPECT_EQ(harness->scene().name(), "Slow");
    ASSERT_GE(seen.size(), 4u) << "one frame per piece of the load before the switch";
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i], seen[i - 1]) << "the bar never runs back";
    EXPECT_GT(seen.back(), 0.5f);
    EXPECT_LE(seen.back(), 0.9f) << "the scene is not shown as loaded before it is active";
}

TEST_F(LoadingSceneTest, TipsFollowEachOtherAcrossLaunches) {
    engine::PlayerPrefs::setInt(PersistentKeys::FIRST_START, 0);
    struct Case {
        int stored;
        std::vector<std::string> shown;
    };
    // The count goes up before a tip is chosen: a stored 0 shows tip 1, 7 becomes 8 and shows 8
    // mod 3 = 2, and -5 becomes -4, whose non-negative remainder is also 2.
    const Case cases[] = {
        {0, {"tip 1", "tip 2", "tip 0", "tip 1", "tip 2"}},
        {-5, {"tip 2", "tip 0"}}, // a damaged negative count still names a tip
        {7, {"tip 2", "tip 0"}},
    };
    for (const Case& c : cases) {
        nextLaunch();
        engine::PlayerPrefs::setInt(PersistentKeys::FIRST_START, 0);
        LoadingSceneInfoMessage::infoCount.setValue(c.stored);
        std::vector<std::string> shown;
        for (std::size_t n = 0; n < c.shown.size(); ++n) {
            // The restart also comes before the first tip, so the count is taken from the store
            // and not from memory.
            nextLaunch(); // each loading screen of its own app run
            launch();
            shown.push_back(shownTip ? shownTip->text : "(none)");
        }
        EXPECT_EQ(shown, c.shown) << "stored " << c.stored;
    }
}

TEST_F(LoadingSceneTest, ASceneThatDoesNotExistIsReportedAndTheMainMenuOpens) {
    engine::PlayerPrefs::setInt(PersistentKeys::FIRST_START, 0);
    LoadingScene::LoadSceneByName("NONE");
    ASSERT_TRUE(stepUntilScene("MainMenu"));
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "There is no scene \"NONE\" to load"));
}

TEST_F(LoadingSceneTest, LeavingAPausedRaceByIndexResumesTimeAndAudio) {
    engine::PlayerPrefs::setInt(PersistentKeys::FIRST_START, 0);
    engine::Time::setTimeScale(0);
    engine::AudioListener::setPause(true);
    // By index, the time scale and the audio are set back within the call itself, before any frame
    // is stepped.
    LoadingScene::LoadScene(2);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(engine::AudioListener::pause());
    ASSERT_TRUE(stepUntilScene("MainMenu"));

    engine::Time::setTimeScale(0);
    LoadingScene::LoadSceneByName("Island");
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "a load by name leaves the time scale";
    // The time scale is shared by the whole process, so it is put back for the tests that follow.
    engine::Time::setTimeScale(1);
}

TEST_F(LoadingSceneTest, TheAppWideObjectIsMadeOncePerProcess) {
    int made = 0;
    // Each pass loads a new scene with a loader of its own, and all three could build the object.
    // The static flag checked below lets only the first do so.
    for (int launch = 0; launch < 3; ++launch) {
        harness->loadScene("Start" + std::to_string(launch), [&made](Scene& s) {
            s.createObject("Loader").addComponent<sceneloader>().gamesetup =
                engine::ObjectTemplate::ofBuilder([&made](Scene& scene) -> engine::SceneObject& {
                    ++made;
                    return scene.createObject("AppWide");
                });
        });
        harness->step();
    }
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(sceneloader::veryFirstCallinApp);
    // The object is kept in the persistent scene, which is how it outlives the start scene that
    // made it.
    EXPECT_NE(harness->scenes().persistentScene().rootObjects().size(), 0u);
}

class FadeTest : public FreshInstall {
protected:
    FadeTest() {
        harness->loadScene("Race", [this](Scene& s) {
            panel = &s.createObject("pnlLoading");
            fader = &panel->addComponent<LoadingSceneFadeOut>();
            picture = &s.createObject("Picture", panel).addComponent<engine::Image>();
            black = &s.createObject("Black", panel).addComponent<engine::Image>();
            text = &s.createObject("Text", panel).addComponent<engine::Text>();
            fader->ImagesToFadeOut = {picture};
            fader->BlackImage = black;
            fader->loadingScreenText = text;
            // The panel to be removed also carries the fader, so after a finished fade-in none of
            // the fixture's pointers may be used.
            fader->pnlLoading = panel;
        });
        harness->step();
    }
    engine::SceneObject* panel = nullptr;
    LoadingSceneFadeOut* fader = nullptr;
    engine::Image *picture = nullptr, *black = nullptr;
    engine::Text* text = nullptr;
};

TEST_F(FadeTest, FadeOutClearsThePicturesAndKeepsTheBlackImage) {
    fader->fade_out();
    // Full opacity is the starting point; last then follows the alpha down, so a rise in any
    // single frame is caught.
    float last = 1;
    for (int i = 0; i < 30; ++i) { // 0.5 s: twice its duration
        harness->step();
        EXPECT_LE(picture->color.a, last) << "alpha never rises";
        last = picture->color.a;
    }
    EXPECT_EQ(picture->color.a, 0.0f);
    EXPECT_EQ(text->color.a, 0.0f);
    EXPECT_EQ(black->color.a, 1.0f);
    ASSERT_TRUE(fader->fade);
    EXPECT_TRUE(fader->fade->fadingFinished) << "an empty fade-in group counts as transparent";
    EXPECT_NE(harness->scenes().findObject("pnlLoading"), nullptr) << "the overlay stays";
}

TEST_F(FadeTest, FadeInClearsPicturesThenTheBlackImageThenRemovesTheOverlay) {
    fader->fade_out();
    // Three frames are 0.05 s of a 0.25 s fade, which takes the pictures from 1 to 0.8.
    harness->step(3);
    fader->fade_in(); // replaces the running fade
    EXPECT_TRUE(fader->fade->destroyAfterFading);
    // The pictures go on from 0.8 at 1 / 0.75 s: transparent after 0.6 s.
    harness->stepSeconds(0.55f);
    EXPECT_EQ(black->color.a, 1.0f) << "the black image waits for the pictures";
    EXPECT_LT(picture->color.a, 0.1f);
    // Now 0.95 s in. The pictures were done after 0.6 s, so the black image has been fading for
    // about 0.35 s and is partly clear.
    harness->stepSeconds(0.4f);
    EXPECT_GT(black->color.a, 0.0f);
    EXPECT_LT(black->color.a, 1.0f);
    harness->stepSeconds(0.7f);
    // Looked up by name, because the panel pointer is no longer valid once the overlay is
    // destroyed.
    EXPECT_EQ(harness->scenes().findObject("pnlLoading"), nullptr);
}

TEST(LoadingSceneInfoMessage, TipIndexIsTheNonNegativeRemainder) {
    // In C++ -1 % 3 is -1, which would be no valid index, so the result has to be lifted to 2. An
    // exact multiple such as -6 must stay 0 and not become 3.
    const int cases[][3] = {{0, 3, 0}, {4, 3, 1}, {-1, 3, 2}, {-4, 3, 2}, {-6, 3, 0}, {5, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(LoadingSceneInfoMessage::tipIndex(c[0], c[1]), c[2]) << c[0] << " of " << c[1];
}

} // namespace
