// tests/game/tutorial/tutorial_test.cpp — a track's tutorial in the smallest race-like scene (pause
// menu, race screen, overlay, the tutorial on its track): screens, typing by frames, the marker,
// the player's registration and the way out of the race.
#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/store_session.h"
#include "engine/ui/button.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_find.h"
#include "game/events/build_numbers.h"
#include "game/events/loading_scene.h"
#include "game/events/scene_switch.h"
#include "game/framework/menu_pause.h"
#include "game/menus/menu_state_manager.h"
#include "game/progression/user_stats.h"
#include "game/race/in_game_ui.h"
#include "game/race/pause_menu.h"
#include "game/race/race_exit.h"
#include "game/scenes/tutorial_scene.h"
#include "game/tutorial/tutorial.h"
#include "game/tutorial/tutorial_commons.h"
#include "tests/support/fresh_install.h"
#include "tests/support/ui_driver.h"

#include <gmock/gmock.h>

#include <memory>
#include <regex>
#include <string>

namespace {

using engine::findUiObject;
using engine::SceneObject;

// Loads a small race scene, lets the tutorial type its screens frame by frame and follows it
// through the continue button to the race or the menu. A Track value describes the scene,
// buildScene turns it into objects, and the TutorialTest fixture loads it and offers helpers to
// wait for the text and press continue. A press needs typeToTheEnd first, because the button is
// hidden while letters are still appearing. The saved marker under this key outlives a load and is
// shared by the runs inside one test, so tests that start the tutorial repeatedly set everyTime.
constexpr const char* KEY = "TUTORIAL_TEST";
constexpr const char* CONTINUE = "pnlTutorial/btnContinue";

// Describes the scene to build; the defaults give a working tutorial of three screens. Tests
// change single fields to remove the overlay, put several tutorials on the track or skip the
// marker check.
struct Track {
    std::vector<std::string> texts{"First screen.", "Second screen.", "Third screen."};
    std::string afterRace = "Well done.";
    bool everyTime = false;
    bool overlay = true;
    int tutorials = 1;
};

MapTutorial tutorialData(const Track& setup) {
    MapTutorial t;
    t.present = true;
    t.firstStartKey = KEY;
    t.everyTime = setup.everyTime;
    // Gives each text a camera of its own, placed at x = 0, 10, 20 and so on. The after-race
    // message uses the race camera instead, which lets a test tell by the active camera which view
    // is in use.
    for (std::size_t i = 0; i < setup.texts.size(); ++i) {
        MapTutorialScreen screen;
        screen.text = setup.texts[i];
        screen.hasCamera = true;
        screen.cameraPosition = engine::Vec3(static_cast<float>(i) * 10, 5, 0);
        t.screens.push_back(screen);
    }
    t.afterRace.text = setup.afterRace;
    t.afterRace.raceCamera = true;
    return t;
}

// The overlay is optional, so that a test can load a track whose tutorial has nothing to show
// itself on. All tutorials asked for go on the same track and share one key and one race camera.
void buildScene(engine::Scene& s, const Track& setup) {
    s.createObject("PauseMenu").addComponent<MenuPause>();
    SceneObject& raceCamera = s.createObject("RaceCamera");
    s.createObject("HUD").addComponent<InGameUI>();
    if (setup.overlay) TutorialScene::buildOverlay(s);
    SceneObject& track = s.createObject("Track0");
    for (int i = 0; i < setup.tutorials; ++i)
        TutorialScene::buildTutorial(s, track, tutorialData(setup), raceCamera);
}

class TutorialTest : public FreshInstall {
protected:
    void load(const Track& setup = {}) {
        // The builder holds its own copy of the setup, so it does not depend on the lifetime of
        // load's argument, which may be a temporary.
        harness->loadScene("Race", [setup](engine::Scene& s) { buildScene(s, setup); });
        ui = std::make_unique<engine::UiDriver>(*harness);
    }
    // Looks at the whole parent chain, so the button counts as hidden when its overlay is off. A
    // missing object also answers false.
    static bool shown(const char* path) {
        const SceneObject* o = findUiObject(path);
        return o && o->activeInHierarchy();
    }
    // Returns a readable placeholder when the text box is missing, so a comparison fails with a
    // clear message instead of dereferencing null.
    static std::string typed() {
        const SceneObject* o = findUiObject("txtTutorial");
        const auto* t = o ? o->getComponent<engine::Text>() : nullptr;
        return t ? t->text : "(no text box)";
    }
    static bool raceScreenShown() { return InGameUI::Instance() != nullptr; }
    static const SceneObject* camera(const char* name) { return findUiObject(name); }
    /// Steps until the continue button shows; answers the frames it took.
    int typeToTheEnd(float frameSeconds = engine::Harness::DEFAULT_FRAME) {
        int frames = 0;
        // The frame cap ends the loop if the button does not appear. Reaching it is not a failure
        // here; the ASSERT in pressContinue or the caller's own check reports it.
        while (!shown(CONTINUE) && frames < 100000) {
            harness->step(1, frameSeconds);
            ++frames;
        }
        return frames;
    }
    // Steps one frame after the click so that its effect can be checked on return. A failed ASSERT
    // leaves only this helper, and the calling test runs on.
    void pressContinue() {
        ASSERT_TRUE(shown(CONTINUE));
        ASSERT_TRUE(ui->click(CONTINUE));
        harness->step();
    }
    std::unique_ptr<engine::UiDriver> ui;
};

TEST_F(TutorialTest, ThreeScreensEachContinueShowsTheNextAndTheThirdBringsTheRaceBack) {
    load();
    harness->step();
    ASSERT_TRUE(shown("TutorialCommons"));
    EXPECT_FALSE(shown("HUD")) << "the race screen hides while the screens show";
    EXPECT_FALSE(shown(CONTINUE)) << "no continue before the text is typed";
    EXPECT_THAT(typed(), ::testing::StartsWith("F"));
    const char* cameras[] = {"ScreenCamera1", "ScreenCamera2", "ScreenCamera3"};
    const std::vector<std::string> texts = Track{}.texts;
    for (int screen = 0; screen < 3; ++screen) {
        typeToTheEnd();
        EXPECT_EQ(typed(), texts[static_cast<std::size_t>(screen)]);
        // Exactly the current screen's camera must be on, so moving to the next screen has to
        // switch the previous one off.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(camera(cameras[c])->activeSelf(), c == screen)
                << "screen " << screen << ", camera " << c;
        // ScreenCount counts from one while the loop index starts at zero: the first screen, index
        // 0, has a count of 1.
        EXPECT_EQ(TutorialCommons::Instance()->ScreenCount, screen + 1);
        pressContinue();
        if (screen < 2) {
            EXPECT_FALSE(shown(CONTINUE)) << "the next text types first";
        }
    }
    EXPECT_TRUE(shown("HUD"));
    EXPECT_FALSE(shown("TutorialCommons"));
    EXPECT_TRUE(camera("ScreenCamera3")->activeSelf()) << "the last screen's camera stays on";
    EXPECT_TRUE(TutorialCommons::hasTutorialExecuted());
}

// The same key press is tried twice: with the tutorial on screen the time scale must stay at 1,
// and once the third continue has brought the race screen back it must drop to 0. The second half
// proves that the pause menu was installed and able to react.
TEST_F(TutorialTest, EscapeDoesNotPauseTheRaceUnderTheScreens) {
    RacePauseMenu::install();
    load();
    harness->step();
    ui->input().tap(engine::Key::Escape);
    harness->step(2);
    EXPECT_EQ(engine::Time::timeScale(), 1) << "a pause panel under the hidden race screen cannot be seen";
    for (int screen = 0; screen < 3; ++screen) {
        typeToTheEnd();
        pressContinue();
    }
    ui->input().tap(engine::Key::Escape);
    harness->step(2);
    EXPECT_EQ(engine::Time::timeScale(), 0) << "with the race screen back, Escape pauses";
}

// A keyboard player: each screen's continue takes the focus as it shows, so one Enter goes on.
TEST_F(TutorialTest, OneEnterOnEachScreenGoesOnAsContinueTakesTheFocusWhenItShows) {
    load();
    auto& nav = harness->scene().createObject("Navigation").addComponent<engine::FocusNavigator>();
    // The overlay is the navigator's one root, so focus can land only on controls inside it.
    if (SceneObject* overlay = findUiObject(TutorialScene::OVERLAY)) nav.roots.emplace_back(overlay);
    for (int screen = 1; screen <= 3; ++screen) {
        typeToTheEnd();
        // One more frame after the button appears gives the navigator time to move the focus to
        // it.
        harness->step();
        ASSERT_NE(nav.focused(), nullptr) << "screen " << screen;
        EXPECT_EQ(nav.focused()->sceneObject().name(), "btnContinue");
        ui->input().tap(engine::Key::Return);
        harness->step();
        if (screen < 3) {
            EXPECT_EQ(TutorialCommons::Instance()->ScreenCount, screen + 1);
        }
    }
    EXPECT_TRUE(shown("HUD")) << "three presses of Enter bring the race back";
    EXPECT_FALSE(shown("TutorialCommons"));
}

TEST_F(TutorialTest, ContinueIsNotClickableWhileTheTextTypes) {
    load();
    harness->step(5);
    ASSERT_FALSE(shown(CONTINUE));
    // The click's result is ignored on purpose; what counts is that ScreenCount stays at 1 and the
    // first text still completes.
    ui->click(CONTINUE); // lands on the text box: the button is hidden
    harness->step();
    EXPECT_EQ(TutorialCommons::Instance()->ScreenCount, 1);
    typeToTheEnd();
    EXPECT_EQ(typed(), "First screen.");
}

// One letter per `LETTER_DELAY` of real time at most, whatever the frame time, also while the
// game's time stands still: 100 letters take at least 2 s.
TEST_F(TutorialTest, TypingTakesAtLeastTheLetterDelayPerLetterAtAnyFrameTimeAndWhilePaused) {
    const std::string hundred(100, 'x');
    struct Case {
        float frameSeconds;
        float timeScale;
    };
    // The frames are longer than, shorter than and far shorter than a letter's delay, and the last
    // case stops game time. Typing has to follow the real-time clock to pass that one.
    for (const Case c :
         {Case{1.0f / 32, 1}, Case{1.0f / 128, 1}, Case{1.0f / 1024, 1}, Case{1.0f / 128, 0}}) {
        SCOPED_TRACE("frame " + std::to_string(c.frameSeconds) + " s, time scale " +
                     std::to_string(c.timeScale));
        restartApp();
        Track setup;
        setup.texts = {hundred};
        setup.everyTime = true; // the runs share one data folder
        load(setup);
        engine::Time::setTimeScale(c.timeScale);
        harness->step(1, c.frameSeconds);
        // The clock starts after the first frame, when one letter may already be shown. That is
        // why the limits below allow one extra letter and count 99 delays for 100 letters.
        const double start = engine::Time::realtimeSinceStartup();
        std::size_t previous = typed().size();
        while (!shown(CONTINUE)) {
            harness->step(1, c.frameSeconds);
            const double elapsed = engine::Time::realtimeSinceStartup() - start;
            const std::size_t now = typed().size();
            // With a delay of 0.02 s, for example, 0.05 s allow 1 + 2 = 3 letters. The small
            // addition keeps a quotient such as 2.9999999 from being cut down to 2.
            ASSERT_LE(now, 1 + static_cast<std::size_t>(elapsed / TutorialCommons::LETTER_DELAY + 1e-6))
                << "after " << elapsed << " s";
            ASSERT_LE(now - previous, 1u) << "one letter per frame at most";
            previous = now;
            // Ends the loop with a message if typing stalls, since the loop has no other limit.
            ASSERT_LT(elapsed, 5.0) << "the text never completed: " << now << " letters";
        }
        const double took = engine::Time::realtimeSinceStartup() - start;
        EXPECT_EQ(typed(), hundred);
        EXPECT_GE(took, 99 * TutorialCommons::LETTER_DELAY - 1e-6);
        // A letter may wait for its delay plus up to one frame until the next step notices it,
        // which gives the upper bound for a hundred letters.
        EXPECT_LE(took, 100 * (TutorialCommons::LETTER_DELAY + c.frameSeconds) + 1e-6)
            << "no letter waits long";
    }
}

TEST_F(TutorialTest, TheMarkerIsWrittenAtTheFirstStartAndKeepsTheTutorialAwayAfterwards) {
    EXPECT_FALSE(engine::PlayerPrefs::hasKey(KEY));
    load();
    harness->step();
    // The default of -1 separates a missing marker from the stored 0. It is the key's presence
    // that counts, not its value.
    EXPECT_EQ(engine::PlayerPrefs::getInt(KEY, -1), 0) << "written before the first screen";
    EXPECT_TRUE(shown("TutorialCommons"));
    // The second load finds the marker, so no screen is shown. The count and the executed flag
    // must describe this load and not the previous one.
    load();
    harness->step(10);
    EXPECT_FALSE(shown("TutorialCommons"));
    EXPECT_TRUE(shown("HUD"));
    EXPECT_EQ(TutorialCommons::Instance()->ScreenCount, 0);
    EXPECT_FALSE(TutorialCommons::hasTutorialExecuted()) << "the results screen behaves as in any race";
}

TEST_F(TutorialTest, RunEveryTimeShowsTheScreensAtEveryStart) {
    Track setup;
    setup.everyTime = true;
    for (int start = 0; start < 3; ++start) {
        load(setup);
        harness->step();
        EXPECT_TRUE(shown("TutorialCommons")) << "start " << start;
        // A count of 1 at each start shows that it begins again with the scene instead of adding
        // up over the loads.
        EXPECT_EQ(TutorialCommons::Instance()->ScreenCount, 1);
    }
}

TEST_F(TutorialTest, BrokenSetUpsAreReportedAndTheRaceGoesOn) {
    Track noOverlay;
    noOverlay.overlay = false;
    load(noOverlay);
    harness->step(3);
    EXPECT_TRUE(log().contains(engine::LogLevel::Error,
                               "Tutorial prefab missing or disabled. Either add and enable "
                               "the Tutorial prefab to this scene, or remove the "
                               "tutorial script from the track!"));
    EXPECT_TRUE(shown("HUD"));
    EXPECT_FALSE(engine::PlayerPrefs::hasKey(KEY)) << "the tutorial did not run, so it is not marked as run";

    // Two tutorials on one track are reported as an error, but the overlay must still come up.
    Track two;
    two.tutorials = 2;
    two.everyTime = true;
    load(two);
    harness->step(3);
    EXPECT_TRUE(
        log().contains(engine::LogLevel::Error,
                       "There must not be more than one tutorial instance in one event. Please fix the "
                       "tutorial configuration."));
    EXPECT_TRUE(shown("TutorialCommons"));
}

TEST_F(TutorialTest, ThePlayerIsRegisteredWhenTheOverlayFirstShows) {
    struct Case {
        std::string id, name;
        std::string expectedName; // a pattern
        std::string expectedLog;
    };
    // Empty fields are not written before the run, so those cases rely on no earlier case having
    // set them: the nameless one comes first and the one with an ID last. Without an ID a plain
    // name gets the prefix, Bob becoming ov_tut_Bob, and a missing name becomes user_ with a
    // number from 1000 to 9999. With an ID the name stays as it is.
    const Case cases[] = {
        {"", "", "user_[1-9][0-9]{3}", "Register user_"},
        {"", "Bob", "ov_tut_Bob", "Register ov_tut_Bob ..."},
        // a registration that failed before keeps its one prefix
        {"", "ov_tut_Bob", "ov_tut_Bob", "Register ov_tut_Bob ..."},
        {"", "ov_main_Bob", "ov_main_Bob", "Register ov_main_Bob ..."},
        {"42", "Bob", "Bob", "Logged in as: Bob with ID: 42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("id \"" + c.id + "\", name \"" + c.name + "\"");
        restartApp();
        if (!c.name.empty()) UserStats::SetPlayerName(c.name);
        if (!c.id.empty()) UserStats::SetPlayerID(c.id);
        Track setup;
        setup.everyTime = true; // the runs share one data folder
        load(setup);
        harness->step(2);
        EXPECT_TRUE(std::regex_match(UserStats::GetPlayerName(), std::regex(c.expectedName)))
            << UserStats::GetPlayerName();
        EXPECT_TRUE(log().contains(c.expectedLog));
        EXPECT_EQ(UserStats::GetPlayerID(), c.id);
    }
}

// Follows the way out after a tutorial that was shown. Leaving the race brings the overlay back
// with the after-race text, and the main menu is requested by continue, not by leaveRace. The
// counter stays at 0 throughout, which shows that the ordinary return handler was passed over.
TEST_F(TutorialTest, LeavingTheTutorialRaceTypesTheAfterRaceMessageThenOpensTheNewCarView) {
    int menuReturns = 0;
    scene_switch::setMainMenuReturn([&] { ++menuReturns; });
    load();
    harness->step();
    for (int screen = 0; screen < 3; ++screen) {
        typeToTheEnd();
        pressContinue();
    }
    ASSERT_TRUE(race_exit::tutorialExecuted());
    race_exit::leaveRace(); // what the finish screen's continue and the pause menu's quit do
    harness->step();
    EXPECT_TRUE(shown("TutorialCommons"));
    EXPECT_FALSE(shown("HUD"));
    typeToTheEnd();
    EXPECT_EQ(typed(), "Well done.");
    EXPECT_TRUE(camera("RaceCamera")->activeSelf());
    EXPECT_FALSE(camera("ScreenCamera3")->activeSelf()) << "the race camera's view shows the message";
    EXPECT_EQ(menuReturns, 0);
    // Sets a different menu state first, so that finding newCar afterwards proves that continue
    // put it there.
    MenuStateManager::setCurrentState(MenuStateManager::cupSelection);
    pressContinue();
    EXPECT_EQ(MenuStateManager::presetState(), &MenuStateManager::newCar);
    EXPECT_EQ(LoadingScene::buildNumberToLoad, BuildNumbers::BUILD_NUMBER_MAIN_MENU);
    EXPECT_EQ(menuReturns, 0) << "the view is preset by the tutorial, not by the menu's return";
}

// Two ways to miss the after-race message: the screens were not shown, or they were shown but the
// message is empty. Either way leaveRace must call the ordinary return handler exactly once and
// leave the overlay hidden.
TEST_F(TutorialTest, WithoutShownScreensOrAfterRaceTextTheRaceReturnsToTheMenuAsAnyRace) {
    struct Case {
        const char* name;
        bool marked;
        std::string afterRace;
    };
    for (const Case& c :
         {Case{"marker present", true, "Well done."}, Case{"no after-race text", false, ""}}) {
        SCOPED_TRACE(c.name);
        restartApp();
        int menuReturns = 0;
        scene_switch::setMainMenuReturn([&] { ++menuReturns; });
        if (c.marked) engine::PlayerPrefs::setInt(KEY, 0);
        Track setup;
        setup.texts = {"Only screen."};
        setup.afterRace = c.afterRace;
        // The first case needs the marker to keep the screens away, so everyTime is off. The
        // second finds that marker still saved and needs everyTime to show its screen regardless.
        setup.everyTime = !c.marked; // the runs share one data folder
        load(setup);
        harness->step();
        if (!c.marked) {
            typeToTheEnd();
            pressContinue();
        }
        race_exit::leaveRace();
        harness->step();
        EXPECT_EQ(menuReturns, 1);
        EXPECT_FALSE(shown("TutorialCommons"));
    }
}

} // namespace
