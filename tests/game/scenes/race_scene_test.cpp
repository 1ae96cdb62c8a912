/*
 * Builds whole race scenes and checks them from outside, through the objects, widgets, log and
 * stored values they leave behind. The tests mostly follow one path: chooseEvent picks the track,
 * startRace takes a map by move, and the harness is stepped until the state to check has come
 * about. The map is either the shipped Desert file or the fixture's small map. Much of the state
 * is reached through Instance() and static functions, so those lookups mean something only once a
 * scene has been started. Checks on driving, pausing and finishing first step 3.5 seconds to get
 * past the countdown.
 */
#include "tests/support/game/race_scene_fixture.h"

#include "engine/audio/audio_source.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_utility.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_find.h"
#include "game/cameras/vehicle_touch_camera_controller.h"
#include "game/cars/cardata.h"
#include "game/cars/custom_car_colors.h"
#include "game/driving/driving_extensions.h"
#include "game/driving/steering_buttons.h"
#include "game/driving/virtual_joystick.h"
#include "game/events/eventresources.h"
#include "game/framework/menu_pause.h"
#include "game/ghosts/distance_to_ghost.h"
#include "game/ghosts/ghosts.h"
#include "game/progression/money.h"
#include "game/progression/xppoints.h"
#include "game/race/carloader.h"
#include "game/race/checkpointcollider.h"
#include "game/race/countdown.h"
#include "game/race/event_handler.h"
#include "game/race/explosive_object.h"
#include "game/race/finishline_collider.h"
#include "game/race/game_finish.h"
#include "game/race/in_game_ui.h"
#include "game/race/restore_object_position.h"
#include "game/race/timer.h"
#include "game/scenes/map_file.h"
#include "game/settings/key_bindings.h"
#include "game/settings/key_rebind_screen.h"
#include "game/tutorial/tutorial_commons.h"
#include "tests/support/input_driver.h"

#include <fstream>
#include <functional>
#include <type_traits>
#include <utility>

namespace {

TEST_F(RaceSceneTest, ShippedMapBuildsARaceSceneWithEveryRaceComponent) {
    EXPECT_TRUE(dataClean);
    // Reading can fail and leave map empty. The ASSERT below ends the test before the map is
    // dereferenced and moved into startRace, after which file.map must not be used again.
    MapFile::Result file = MapFile::read(MapFile::pathFor(SHIPPED, "Desert"));
    ASSERT_TRUE(file.map);
    chooseEvent(0, selectEvent::EventType::section);
    startRace(std::move(*file.map));

    EXPECT_EQ(harness->scene().name(), "Desert");
    EXPECT_NE(MenuPause::Instance(), nullptr);
    EXPECT_NE(EventHandler::getRunningEvent(), nullptr);
    EXPECT_EQ(EventHandler::getRunningEvent()->ToString(), "Section Challenge");
    EXPECT_NE(timer::Instance(), nullptr);
    EXPECT_NE(countdown::Instance(), nullptr);
    // No time has been stepped since the start, so the countdown has to be running still. Tests
    // that need a moving race step past it first.
    EXPECT_TRUE(countdown::isCountDownActive());
    EXPECT_NE(InGameUI::Instance(), nullptr);
    EXPECT_NE(DrivingExtensions::Instance(), nullptr);
    ASSERT_NE(carloader::Instance(), nullptr);
    EXPECT_NE(carloader::getSpawnedCar(), nullptr);
    engine::SceneObject* camera = harness->scenes().findWithTag("MainCamera");
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(camera->getComponent<VehicleTouchCameraController>(), nullptr);
    EXPECT_NE(harness->scenes().findObjectOfType<engine::TerrainCollider>(), nullptr);
    // Only the chosen layout's gates, finish and hazards are live.
    EXPECT_EQ(timer::getNrOfCheckpoints(), 5);
    EXPECT_EQ(harness->scenes().findObjectsOfType<checkpointcollider>().size(), 5u);
    EXPECT_EQ(harness->scenes().findObjectsOfType<FinishlineCollider>().size(), 1u);
    EXPECT_EQ(harness->scenes().findObjectsOfType<ExplosiveObject>().size(), 2u);
    int crates = 0;
    // Crates are ordinary rigid bodies known by their object name alone. Mass and restore
    // component are checked per crate, and the count after the loop catches a map that yields
    // none, for which the loop would check nothing.
    for (engine::Rigidbody* body : harness->scenes().findObjectsOfType<engine::Rigidbody>())
        if (body->sceneObject().name() == "Crate") {
            ++crates;
            EXPECT_FLOAT_EQ(body->mass(), 40);
            EXPECT_NE(body->getComponent<RestoreObjectPositionOnGameRestart>(), nullptr);
        }
    EXPECT_EQ(crates, 2);
    // Both crates were just seen to carry this component, so a total of two means that no other
    // live object has one.
    EXPECT_EQ(harness->scenes().findObjectsOfType<RestoreObjectPositionOnGameRestart>().size(), 2u);

    // The finish screen with every widget it uses, the pause panel, the ghost and its gap text.
    GameFinish* finish = harness->scenes().findObjectOfType<GameFinish>();
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->placeBoxes.size(), std::size_t{GameFinish::NR_PLACE_BOXES});
    for (const auto& box : finish->placeBoxes) {
        ASSERT_TRUE(box);
        EXPECT_NE(box->findDeep("txtPosition"), nullptr);
        EXPECT_NE(box->findDeep("txtScore"), nullptr);
    }
    // A reference converts to true when it points at something. Gathering the conversions in a
    // list checks them all in one run, as EXPECT_TRUE does not stop at the first empty one.
    for (bool set : {bool(finish->Points), bool(finish->PointsValue), bool(finish->price),
                     bool(finish->txtPrice), bool(finish->txtRanking), bool(finish->imgMedal),
                     bool(finish->btnRestart), bool(finish->btnContinue), bool(finish->btnSkip)})
        EXPECT_TRUE(set);
    MenuPause& menu = *MenuPause::Instance();
    for (bool set : {bool(menu.btnPause), bool(menu.btnResume), bool(menu.btnRestart), bool(menu.btnQuit),
                     bool(menu.btnSettings), bool(menu.btnPauseFreeCam), bool(menu.btnBackPauseFreeCam),
                     bool(menu.panelPauseFreeCam), bool(InGameUI::Instance()->panelPause)})
        EXPECT_TRUE(set);
    EXPECT_EQ(menu.txtEventType->text, "Section Challenge");
    ASSERT_NE(Ghosts::Instance(), nullptr);
    ASSERT_NE(DistanceToGhost::Instance(), nullptr);
    EXPECT_TRUE(DistanceToGhost::Instance()->Distance);
    EXPECT_EQ(log().count(engine::LogLevel::Error), 0);
}

// The object a widget field points at; null when the field is empty.
template <class T> const engine::SceneObject* objectOf(const engine::Ref<T>& field) {
    // A reference to a scene object is already the answer, while one to a component has to be
    // turned into the object that owns it. With if constexpr the branch not taken is dropped for
    // that T, so SceneObject itself needs no sceneObject() member.
    if constexpr (std::is_same_v<T, engine::SceneObject>)
        return field.get();
    else
        return field.get() ? &field->sceneObject() : nullptr;
}

// Each component reads its widgets through its own table; a name the builder and the table spell
// differently leaves the field empty and logs it, so every field is checked against the widget the
// player sees under that name.
TEST_F(RaceSceneTest, EveryRaceComponentIsBoundToTheWidgetsOfItsNames) {
    MapFile::Result file = MapFile::read(MapFile::pathFor(SHIPPED, "Desert"));
    ASSERT_TRUE(file.map);
    chooseEvent(0);
    startRace(std::move(*file.map));
    InGameUI& ui = *InGameUI::Instance();
    MenuPause& menu = *MenuPause::Instance();
    GameFinish& finish = *harness->scenes().findObjectOfType<GameFinish>();
    DrivingExtensions& driving = *DrivingExtensions::Instance();
    // The pointers are taken once, here, after startRace has built the scene. Objects are compared
    // by address and not by name, because names repeat: "txtEventName" exists under two panels and
    // a plain "Text" can sit under many parents.
    const std::pair<const engine::SceneObject*, const char*> fields[] = {
        {objectOf(ui.time), "HUD/panelGame/time"},
        {objectOf(ui.txtSpeed), "HUD/panelGame/txtSpeed"},
        {objectOf(ui.messageBox), "HUD/panelGame/messageBox"},
        {objectOf(ui.txtRespawnCut), "HUD/panelGame/imgRespawnCut/Text"},
        {objectOf(ui.panelSettings), "HUD/panelSettings"},
        {objectOf(menu.btnPause), "HUD/panelGame/btnPause"},
        {objectOf(menu.txtEventName), "HUD/panelPause/txtEventName"},
        {objectOf(finish.txtEventName), "HUD/panelFinish/txtEventName"},
        {objectOf(finish.btnSplits), "HUD/panelFinish/btnSplits"},
        {objectOf(countdown::Instance()->txtCountdown), "HUD/txtCountdown"},
        {objectOf(driving.pedalBrakePressed), "TouchControls/pedalBrake/Pressed"},
        {objectOf(driving.rightJoystick), "TouchControls/joystickUI/rightJoystick"},
        {objectOf(driving.Steeringinput), "TouchControls/ButtonsUI"},
    };
    // The widget must exist before it is compared. Without the ASSERT an empty field and a path
    // that finds nothing would both be null and count as equal.
    for (const auto& [field, path] : fields) {
        const engine::SceneObject* widget = engine::findUiObject(path);
        ASSERT_NE(widget, nullptr) << path;
        EXPECT_EQ(field, widget) << path;
    }
    // The pause and finish panels both have a "txtEventName": each screen has its own.
    EXPECT_NE(menu.txtEventName.get(), finish.txtEventName.get());
    // Boxes are indexed from 0 and named from 1, so placeBoxes[0] must be "Place1". A list filled
    // in another order would show a result in the wrong row.
    for (std::size_t i = 0; i < finish.placeBoxes.size(); ++i)
        EXPECT_EQ(finish.placeBoxes[i]->name(), "Place" + std::to_string(i + 1));
    // The lights have the same names under each gate, so the name alone cannot show that a gate
    // got its own. The parent check does: a red light taken from a neighbouring gate would have a
    // different parent.
    for (checkpointcollider* gate : harness->scenes().findObjectsOfType<checkpointcollider>(true)) {
        ASSERT_TRUE(gate->LightWhite && gate->LightRed && gate->LightGreen);
        EXPECT_EQ(gate->LightRed->parent(), &gate->sceneObject());
        EXPECT_EQ(gate->LightGreen->name(), "LightGreen");
    }
    // The sound source must sit on the explosive's own object. One found elsewhere in the scene
    // would be set too, which is why the addresses are compared after the check for null.
    for (ExplosiveObject* explosive : harness->scenes().findObjectsOfType<ExplosiveObject>(true)) {
        ASSERT_TRUE(explosive->explosiveEffect && explosive->explosionSound);
        EXPECT_EQ(&explosive->explosionSound->sceneObject(), &explosive->sceneObject());
    }
    TutorialCommons* overlay = TutorialCommons::Instance();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(objectOf(overlay->btnContinue),
              engine::findUiObject("TutorialCommons/pnlTutorial/btnContinue"));
    EXPECT_TRUE(overlay->textComp);
    const KeyRebindScreen* keys = harness->scenes().findObjectOfType<KeyRebindScreen>(true);
    ASSERT_NE(keys, nullptr);
    // The loop below turns a row's index into an Action, so the row count has to match
    // ACTION_COUNT first. Index 2, for example, must carry the action with value 2, and its pad
    // button must hang under "Row3".
    ASSERT_EQ(keys->rows.size(), KeyBindings::ACTION_COUNT);
    for (std::size_t i = 0; i < keys->rows.size(); ++i) {
        const KeyRebindScreen::Row& row = keys->rows[i];
        EXPECT_EQ(row.action, static_cast<KeyBindings::Action>(i));
        ASSERT_TRUE(row.key && row.altKey && row.pad);
        EXPECT_EQ(row.pad->sceneObject().parent()->name(), "Row" + std::to_string(i + 1));
    }
    EXPECT_EQ(log().count(engine::LogLevel::Error), 0);
}

TEST_F(RaceSceneTest, TheCarRestsOnTheTerrainAfterTheCountdown) {
    chooseEvent(0);
    startRace(smallMap());
    // Three and a half seconds cover the countdown and give physics time to settle the car. No
    // input is given, so x and z must stay within 0.2 of the spawn point; a larger shift would
    // mean that the car slid or was pushed away.
    harness->stepSeconds(3.5f);
    EXPECT_FALSE(countdown::isCountDownActive());
    const engine::Vec3 at = carloader::getSpawnedCar()->transform().position();
    EXPECT_NEAR(at.x, 0, 0.2f);
    EXPECT_NEAR(at.z, 0, 0.2f);
    EXPECT_GT(at.y, 0.1f); // on the ground at y 0, not through it
    EXPECT_LT(at.y, 1.0f);
}

TEST_F(RaceSceneTest, AppWideObjectSurvivesSceneChangesAndIsMadeOnce) {
    // Taken before any race exists and kept as a reference across two scene loads. Later checks
    // read through it, so they rely on the object outliving both the race and the menu.
    engine::SceneObject& first = RaceScene::appWideObject(harness->scenes(), SHIPPED);
    chooseEvent(0);
    startRace(smallMap());
    // The builder adds nothing to this scene. Whatever the checks below still find, such as the
    // car data and the colours, must therefore come from the object that was carried over.
    harness->loadScene("Menu", [](engine::Scene&) {});
    harness->step(1);
    EXPECT_EQ(&RaceScene::appWideObject(harness->scenes(), SHIPPED), &first);
    EXPECT_NE(first.getComponent<Eventresources>(), nullptr);
    EXPECT_GE(cardata::getCars().size(), 3u);
    EXPECT_FALSE(customCarColors::getCarColors().empty());
    EXPECT_EQ(carloader::Instance(), nullptr); // the race scene itself is gone
}

TEST_F(RaceSceneTest, EveryMapFileBecomesARaceSceneNamedAfterItsFile) {
    // A file whose map field names another map, and one that cannot be raced.
    testing_storage::TempDir content;
    // TempDir supplies the content root and the maps are looked up in its "maps" folder, the same
    // layout that registerMaps expects under SHIPPED.
    std::filesystem::create_directories(content.path() / "maps");
    std::ofstream(content.path() / "maps" / "Woods.json")
        << R"({"map": "Ice", "bounds": {"min": [-45, -45], "max": [45, 45]},
               "terrain": {"resolution": 3, "size": [100, 10, 100]},
               "layouts": [{"spawn": {"position": [0, 1, 0]}, "gates": [{"number": 1, "position": [0, 0, 10]}],
                            "finish": {"position": [0, 0, 20]}}]})";
    std::ofstream(content.path() / "maps" / "Stone.json") << "{broken";
    // The result counts maps newly registered by this call. Woods counts although its map field
    // disagrees, which is logged but does not stop it; Stone does not, as its text cannot be
    // parsed.
    EXPECT_EQ(RaceScene::registerMaps(harness->scenes(), content.path()), 1);
    EXPECT_GE(harness->scenes().buildIndexOf("Woods"), 0);
    // The scene takes its name from the file, so "Ice" from inside Woods.json must not appear as a
    // scene. buildIndexOf answers -1 for a name that is not registered.
    EXPECT_EQ(harness->scenes().buildIndexOf("Ice"), -1);
    EXPECT_EQ(harness->scenes().buildIndexOf("Stone"), -1);
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "[maps] Woods.json: map names \"Ice\""));
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "[maps] Stone.json: (file) is not valid JSON"));

    // Every map ships a file; Woods is registered already.
    EXPECT_EQ(RaceScene::registerMaps(harness->scenes(), SHIPPED), 10);
    // Ice and Stone had no scene after the first folder. Finding them now shows that neither the
    // wrong map field nor the broken file blocked those names for the files that do provide them.
    for (const char* name : {"Alps", "Desert", "Ice", "Stone"})
        EXPECT_GE(harness->scenes().buildIndexOf(name), 0) << name;
    EXPECT_EQ(RaceScene::registerMaps(harness->scenes(), SHIPPED), 0); // once only
    chooseEvent(0);
    // Loads by name through the scene list instead of startRace, so this covers the builder that
    // registerMaps stored. The car is looked up after one step.
    ASSERT_TRUE(harness->scenes().loadScene("Woods"));
    harness->step(1);
    EXPECT_NE(carloader::getSpawnedCar(), nullptr);
}

TEST_F(RaceSceneTest, UnusableLayoutBuildsNoObjects) {
    MapData map = smallMap();
    // The layout has to be marked before startRace, because the map is moved away there. The event
    // asks for track 1, exactly the layout marked here, and the car loader is expected to read
    // track 0 with an error in the log.
    map.layouts[1].usable = false;
    chooseEvent(1);
    startRace(std::move(map));
    EXPECT_EQ(carloader::Instance()->activeTrack, 0);
    EXPECT_TRUE(log().contains(engine::LogLevel::Error,
                               "has track number 1, but the current map has only 2 tracks."));
}

// The scene's own finish screen stores the result once per run, and a restart puts the crates back.
TEST_F(RaceSceneTest, FinishScreenStoresTheResultOncePerRunAndRestartPutsCratesBack) {
    MapFile::Result file = MapFile::read(MapFile::pathFor(SHIPPED, "Desert"));
    ASSERT_TRUE(file.map);
    chooseEvent(0);
    startRace(std::move(*file.map));
    harness->stepSeconds(3.5f); // past the countdown
    // This reference and the crate pointers below are used in both runs. That works because a
    // restart resets the running scene; if it loaded a new one, they would dangle.
    GameFinish& finish = *harness->scenes().findObjectOfType<GameFinish>();
    std::vector<std::pair<engine::SceneObject*, engine::Vec3>> crates;
    // The home position is noted before the crate is moved. A shift of 5 along x and z is about
    // 7.07 units, far beyond the 0.05 tolerance used later, so a crate that was not put back
    // cannot pass.
    for (auto* r : harness->scenes().findObjectsOfType<RestoreObjectPositionOnGameRestart>()) {
        crates.emplace_back(&r->sceneObject(), r->transform().position());
        r->transform().setPosition(r->transform().position() + engine::Vec3(5, 0, 5));
    }
    // With no crates the position checks in the loop would never run and the test would pass
    // without testing the restart.
    ASSERT_FALSE(crates.empty());

    // The second run shows that the stored-once guard is reset by a restart, since money and
    // points must be paid again. The crates were moved once, before the loop, so this run checks
    // that they stay home.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const int moneyBefore = Money::CurrentBalance();
        const int xpBefore = xppoints::NumberOfXPPoints();
        // Sets a known race time before finishing, so the result does not depend on how long the
        // harness has stepped. finishGame has to come after it.
        timer::Instance()->pasttime = 50;
        timer::finishGame();
        // The condition is tested while stepping, and the limit of 3000 makes a stuck animation
        // fail here instead of hanging the test.
        ASSERT_TRUE(harness->stepUntil(
            [&] { return finish.finishScreenAnimationState == GameFinish::LAST_ANIMATION_STATE; }, 3000));
        harness->step(30); // the finished screen stays; nothing more is stored
        EXPECT_EQ(engine::Time::timeScale(), 0);
        EXPECT_TRUE(InGameUI::Instance()->panelFinish->activeSelf());
        // Guards the next comparison, which would also hold as 0 == 0. With a reward of 100,
        // storing it twice during the 30 extra steps would give a difference of 200 against
        // earnedMoney 100.
        EXPECT_GT(finish.earnedMoney, 0);
        EXPECT_EQ(Money::CurrentBalance() - moneyBefore, finish.earnedMoney);
        EXPECT_EQ(finish.price->text, Money::moneyToString(finish.earnedMoney));
        EXPECT_EQ(xppoints::NumberOfXPPoints() - xpBefore, finish.earnedPoints);
        EXPECT_EQ(finish.Points->text, "Your Time\nBase Points\nTime Bonus\n");
        EXPECT_NE(finish.placeBoxes[0]->findDeep("txtPosition")->getComponent<engine::Text>()->text, "");

        // The finish screen's restart: a fresh run with the crates back home.
        finish.btnRestart->onClick.invoke();
        harness->step(2);
        EXPECT_EQ(engine::Time::timeScale(), 1);
        EXPECT_FALSE(timer::gameFinished);
        // Distance is compared with a small tolerance, because the crates are rigid bodies and may
        // settle slightly in the two steps since the restart.
        for (const auto& [crate, home] : crates) {
            EXPECT_NEAR(glm::distance(crate->transform().position(), home), 0, 0.05f) << crate->name();
        }
        harness->stepSeconds(3);
    }
    EXPECT_EQ(log().count(engine::LogLevel::Error), 0);
}

// The pause button and the back key pause the race scene and show its pause panel.
TEST_F(RaceSceneTest, PauseButtonShowsThePausePanel) {
    chooseEvent(0);
    startRace(smallMap());
    // The pause is tried in a race that is under way, with the countdown over.
    harness->stepSeconds(3.5f);
    InGameUI& ui = *InGameUI::Instance();
    // Invokes the click listeners directly, with no pointer or hit test involved. Pausing has to
    // do three things together: stop the time scale, show panelPause and hide panelGame.
    MenuPause::Instance()->btnPause->onClick.invoke();
    harness->step(1);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(ui.panelPause->activeSelf());
    EXPECT_FALSE(ui.panelGame->activeSelf());
    MenuPause::Instance()->btnResume->onClick.invoke();
    harness->step(1);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(ui.panelPause->activeSelf());
}

} // namespace

namespace {

// The race screen on a 16:9 screen: every shown widget lies on screen and the driving controls
// (pedals) do not cover the texts the player reads while driving.
TEST_F(RaceSceneTest, RaceScreenWidgetsLieOnScreenAndClearOfThePedals) {
    // The size is set before the race starts, so the scene is laid out for it. The limits in the
    // loop below are these same numbers.
    engine::Screen::setSize(1920, 1080);
    MapFile::Result file = MapFile::read(MapFile::pathFor(SHIPPED, "Desert"));
    ASSERT_TRUE(file.map);
    chooseEvent(0, selectEvent::EventType::time);
    startRace(std::move(*file.map));
    // The pedals belong to the touch controls, which a touch brings up. The two steps after it let
    // the change and the layout take effect before rects are read.
    touchTheScreen();
    harness->step(2);

    // A missing path is reported and gives an empty rect instead of a null dereference, so the
    // remaining widgets are still checked.
    auto rectOf = [&](std::string_view path) {
        engine::SceneObject* o = harness->scenes().findObject(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? engine::screenRectOf(engine::rectTransformOf(*o)) : engine::Rect{};
    };
    // Strict comparisons make touching edges count as free. A rect from x 0 with width 100 and one
    // from x 100 do not overlap, since 100 < 100 is false.
    auto overlaps = [](const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    const engine::Rect pedals[] = {rectOf("TouchControls/pedalThrottle"), rectOf("TouchControls/pedalBrake")};
    for (const char* path :
         {"HUD/panelGame/points", "HUD/panelGame/time", "HUD/panelGame/txtSpeed", "HUD/panelGame/imgRpm",
          "HUD/panelGame/damageBar", "HUD/panelGame/btnPause", "HUD/panelGame/btnChangeCamera",
          "TouchControls/pedalThrottle", "TouchControls/pedalBrake"}) {
        const engine::Rect r = rectOf(path);
        EXPECT_GT(r.width, 0) << path;
        EXPECT_GE(r.x, 0) << path;
        EXPECT_GE(r.y, 0) << path;
        // Half a pixel of slack on the far edges absorbs rounding in the layout arithmetic.
        EXPECT_LE(r.x + r.width, 1920.5f) << path;
        EXPECT_LE(r.y + r.height, 1080.5f) << path;
        // rfind with position 0 matches at the very start or not at all, which makes it a prefix
        // test. The pedals are in the path list too and must skip this part, as each would overlap
        // itself.
        if (std::string_view(path).rfind("HUD/", 0) == 0) {
            for (const engine::Rect& pedal : pedals)
                EXPECT_FALSE(overlaps(r, pedal)) << path;
        }
    }
    EXPECT_FALSE(overlaps(pedals[0], pedals[1]));

    // The finish screen: each part on the panel, none covering another.
    engine::SceneObject* finish = InGameUI::Instance()->panelFinish.get();
    ASSERT_NE(finish, nullptr);
    // Siblings draw in order: the count stays under the panels a pause or the finish opens.
    const engine::SceneObject* count = finish->parent()->find("txtCountdown");
    ASSERT_NE(count, nullptr);
    EXPECT_LT(count->siblingIndex(), finish->siblingIndex());
    EXPECT_LT(count->siblingIndex(), InGameUI::Instance()->panelPause->siblingIndex());
    // Works like rectOf but searches below the finish panel, so a "txtEventName" on the pause
    // panel cannot be picked up by mistake.
    auto partOf = [&](const std::string& name) {
        engine::SceneObject* o = finish->find(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? engine::screenRectOf(engine::rectTransformOf(*o)) : engine::Rect{};
    };
    const engine::Rect panel = engine::screenRectOf(engine::rectTransformOf(*finish));
    // Names are kept beside the rects so that a failure can say which widget covers which.
    std::vector<std::pair<std::string, engine::Rect>> parts;
    for (std::string name : {"Points", "PointsValue", "txtPrice", "price", "imgMedal", "btnRestart",
                             "btnContinue", "txtEventType", "txtEventName"})
        parts.emplace_back(name, partOf(name));
    for (int place = 1; place <= 10; ++place)
        parts.emplace_back("Place" + std::to_string(place), partOf("Place" + std::to_string(place)));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const engine::Rect& r = parts[i].second;
        EXPECT_TRUE(r.x >= panel.x && r.y >= panel.y && r.x + r.width <= panel.x + panel.width + 0.5f &&
                    r.y + r.height <= panel.y + panel.height + 0.5f)
            << parts[i].first << " lies outside the finish panel";
        // Starting at i + 1 compares each pair once and no part with itself. Nine named parts and
        // ten places make 19 parts and 171 pairs.
        for (std::size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(overlaps(r, parts[j].second)) << parts[i].first << " covers " << parts[j].first;
    }
}

} // namespace

namespace {

// A car standing still gets the respawn button; a keyboard or pad player presses its key, which
// the button's cap names for the device used last and which does nothing while the button hides.
TEST_F(RaceSceneTest, TheRespawnKeyPressesTheShownRespawnButtonAndItsCapNamesIt) {
    chooseEvent(0);
    startRace(smallMap());
    engine::InputDriver input(*harness);
    harness->stepSeconds(3.5f);
    // A running countdown is the sign of a respawn further down, so it has to be over before any
    // key is tapped.
    ASSERT_FALSE(countdown::isCountDownActive());
    InGameUI& ui = *InGameUI::Instance();
    ASSERT_FALSE(ui.btnRespawn->sceneObject().activeSelf());
    input.tap(engine::Key::R);
    harness->step(2);
    EXPECT_FALSE(countdown::isCountDownActive()) << "the key of a hidden button does nothing";

    harness->stepSeconds(3.0f); // standing still for longer than the too-slow time
    ASSERT_TRUE(ui.btnRespawn->sceneObject().activeSelf());
    // Folds a hidden cap and its label into one string, so the table below can expect either with
    // a single comparison.
    const auto cap = [&] {
        const engine::SceneObject& o = *ui.respawnKeyCap;
        return o.activeSelf() ? o.getComponentInChildren<engine::Text>(true)->text : std::string("<hidden>");
    };
    // Each row makes another device the one used last. The inputs are chosen not to respawn: Left
    // Shift is not the key R, and East is not the button that the cap calls Y.
    const struct {
        std::function<void()> use;
        const char* shows;
    } devices[] = {
        {[&] { input.tap(engine::Key::LeftShift); }, "R"},
        {[&] { input.setGamepadButton(engine::GamepadButton::East, true); }, "Y"},
        {[&] { input.touchBegin(1, engine::Vec2(5, 5)); input.touchEnd(1, engine::Vec2(5, 5)); }, "<hidden>"},
    };
    for (const auto& d : devices) {
        d.use();
        harness->step(2);
        // Releases the pad button, which stays held until told otherwise. For the keyboard and
        // touch rows it was not pressed.
        input.setGamepadButton(engine::GamepadButton::East, false);
        EXPECT_EQ(cap(), d.shows);
    }

    // The touch row came last and hid the cap, yet the button itself is still shown, so R must
    // work. The hint follows the device while the key follows the button.
    input.tap(engine::Key::R);
    harness->step(2);
    EXPECT_TRUE(countdown::isCountDownActive()) << "before the first gate the respawn restarts the run";
    EXPECT_FALSE(ui.btnRespawn->sceneObject().activeSelf());
}

} // namespace
