// tests/game/scenes/settings_screen_test.cpp — the settings as a player changes them in a race's
// pause menu: through the event system and the input layer, kept over a restart of the app and in
// effect in the next race; the layout editor's drags; rebinding conflicts; a damaged steering mode.
#include "engine/audio/audio_listener.h"
#include "engine/input/input.h"
#include "engine/storage/store_session.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_find.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/driving/driving_extensions.h"
#include "game/progression/persistent_keys.h"
#include "game/race/carloader.h"
#include "game/framework/ui_build.h"
#include "game/scenes/settings_screen.h"
#include "game/settings/adjust_steering_mode_menu.h"
#include "game/settings/change_ui_button_position_per_drag.h"
#include "game/settings/enable_selected_steering_mode.h"
#include "game/settings/key_rebind_screen.h"
#include "game/settings/display_settings.h"
#include "game/settings/key_bindings.h"
#include "game/settings/menu_settings.h"
#include "game/settings/performance_quality_settings.h"
#include "game/settings/stored_settings.h"
#include "tests/support/game/race_scene_fixture.h"
#include "tests/support/ui_driver.h"

#include <memory>
#include <string>

namespace {

using engine::Key;
using engine::PlayerPrefs;
using Mode = DrivingExtensions::Steeringmode;
using Quality = PerformanceQualitySettings::QualitySetting;

// Adds a pointer-driven player to the race fixture. The driver is bound to one harness, so it has
// to be replaced whenever the app is restarted.
class SettingsScreenTest : public RaceSceneTest {
protected:
    SettingsScreenTest() { ui = std::make_unique<engine::UiDriver>(*harness); }

    /// The next run of the app on the same data folder, as far as a race needs it.
    void restartGame() {
        // The driver was built on the current harness and must go before restartApp. A new one is
        // made from *harness once the new app has its physics world and its app-wide object.
        ui.reset();
        restartApp();
        // The physics world is a subsystem of the app, so a new app starts without the one added
        // before. It has to be there before a race scene is built.
        harness->app().addSubsystem(std::make_unique<engine::PhysicsWorld>());
        RaceScene::appWideObject(harness->scenes(), SHIPPED, &dataClean);
        ui = std::make_unique<engine::UiDriver>(*harness);
        stored_settings::apply(); // what the loading screen does when the app starts
    }

    void race() {
        chooseEvent(0);
        startRace(smallMap(3));
    }

    // Clicks through the pause menu as a player would, so a race must be running. A failing ASSERT
    // leaves just this helper, and the calling test carries on to its own checks.
    void openSettings() {
        ASSERT_TRUE(ui->click("btnPause"));
        ASSERT_TRUE(ui->click("panelPause/btnSettings"));
        ASSERT_TRUE(shown("panelSettings/pnlGeneral"));
    }

    static bool shown(const char* path) {
        // A path that finds nothing counts as not shown. activeInHierarchy also takes the parents
        // into account, so a widget that is active itself but sits on a closed panel is not shown
        // either.
        engine::SceneObject* o = engine::findUiObject(path);
        return o && o->activeInHierarchy();
    }

    void click(const char* path) { ASSERT_TRUE(ui->click(path)) << path; }

    /// Metres driven forward while `key` is held for `seconds`.
    float drive(Key key, float seconds) {
        // Without a car the result is -1, which no forward drive gives.
        engine::VehicleController* car = carloader::getSpawnedCarController();
        if (!car) return -1;
        const engine::Vec3 from = car->transform().position();
        ui->input().press(key);
        harness->stepSeconds(seconds);
        ui->input().release(key);
        // The car rolls on for another 1.5 seconds after the release, and that distance is part of
        // the result. The limits in the callers allow for it.
        harness->stepSeconds(1.5f);
        // Measures along world z alone, which is ahead for the car as it spawns. Sideways drift
        // does not count, and rolling backwards gives a negative number.
        return (car->transform().position() - from).z;
    }

    std::unique_ptr<engine::UiDriver> ui;
};

TEST_F(SettingsScreenTest, SettingsChangedInTheRaceAreKeptAndRuleTheNextRace) {
    race();
    openSettings();
    click("Joystick");
    click("sliderQualitySetting/btnMore");
    click("sliderMasterVolume/btnLess");
    click("sliderMasterVolume/btnLess");
    click("btnMusic");
    click("btnKeyBindings");
    // Row3 is index 2 in the key list, the throttle. The click makes the slot wait for input, and
    // the next key tapped is bound to it; the two steps let the screen pick it up.
    click("pnlKeyBindings/Box/Row3/btnKey");
    ui->input().tap(Key::I);
    harness->step(2);
    // The fallback of -9 is a value none of these settings uses, so a missing entry cannot pass
    // for a stored one. Here 1 is the joystick's mode number.
    EXPECT_EQ(PlayerPrefs::getInt(MenuSettings::STEERINGMODE, -9), 1);
    EXPECT_EQ(PlayerPrefs::getInt(PersistentKeys::QUALITY_LEVEL, -9), 2);
    EXPECT_NEAR(PlayerPrefs::getFloat(PersistentKeys::MASTER_VOLUME, -9), 0.8f, 1e-4f);
    EXPECT_EQ(PlayerPrefs::getInt(PersistentKeys::MUSIC_ENABLED, -9), 0);
    EXPECT_EQ(
        PlayerPrefs::getString(KeyBindings::storeKey(KeyBindings::Action::Throttle, KeyBindings::Slot::Key)),
        "i");
    // In effect at once, in this race.
    EXPECT_EQ(DrivingExtensions::Inputmode, Mode::Joystick);
    EXPECT_NEAR(engine::AudioListener::volume(), 0.8f, 1e-4f);

    restartGame();
    // Read before any race is built, so the mode must come from the stored settings that
    // restartGame applies, not from the settings screen.
    EXPECT_EQ(DrivingExtensions::Inputmode, Mode::Joystick);
    race();
    // The touch controls appear after a touch, so both checks below need it: without it the
    // joystick would be hidden whatever the mode.
    touchTheScreen();
    EXPECT_TRUE(shown("TouchControls/joystickUI"));
    EXPECT_FALSE(shown("TouchControls/pedalThrottle"));
    EXPECT_EQ(PerformanceQualitySettings::SelectedQuality(), Quality::HighEnd);
    EXPECT_NEAR(engine::AudioListener::volume(), 0.8f, 1e-4f);
    EXPECT_NEAR(engine::AudioListener::groupVolume(engine::AudioGroup::Music), 0.8f, 1e-4f);
    harness->stepSeconds(3.5f); // the countdown
    EXPECT_LT(drive(Key::UpArrow, 2), 0.5f) << "the rebound key's old default no longer drives";
    EXPECT_GT(drive(Key::I, 3), 3.0f) << "the rebound key drives";
}

TEST_F(SettingsScreenTest, AStoredSteeringModeOutsideTheThreeReadsAsTilt) {
    // The values -1 and 3 lie just outside the valid range 0 to 2, one on either side. A stored 3
    // must read as tilt, so m is 0 and the pedal of the tilt controls is the one shown.
    const std::pair<int, Mode> cases[] = {{-1, Mode::Accelerometer},
                                          {0, Mode::Accelerometer},
                                          {1, Mode::Joystick},
                                          {2, Mode::Buttons},
                                          {3, Mode::Accelerometer}};
    // Both this list and the button names are indexed by the numeric value of the mode, so their
    // order has to stay tilt, joystick, buttons.
    const char* sets[] = {"TouchControls/pedalThrottle", "TouchControls/joystickUI",
                          "TouchControls/ButtonsUI"};
    const char* buttons[] = {"Accelerometer", "Joystick", "Arrows"};
    for (const auto& [stored, mode] : cases) {
        SCOPED_TRACE("stored " + std::to_string(stored));
        // The restart applies the value left by the previous case. The new one is therefore
        // written afterwards and applied by hand below, before the race reads it.
        restartGame();
        PlayerPrefs::setInt(MenuSettings::STEERINGMODE, stored);
        EXPECT_EQ(MenuSettings::getSteeringModefromPlayerPrefs(), mode);
        stored_settings::apply();
        race();
        touchTheScreen();
        const int m = static_cast<int>(mode);
        // Checks the two other sets as well, so a mode that shows its own controls but leaves
        // another set on screen fails.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(shown(sets[i]), i == m) << sets[i];
        openSettings();
        for (int i = 0; i < 3; ++i) {
            engine::SceneObject* button = engine::findUiObject(buttons[i]);
            ASSERT_NE(button, nullptr);
            // The highlight is carried by the icon, the button's first child: white for the
            // current mode and another colour for the rest.
            const auto* icon = button->child(0)->getComponent<engine::Image>();
            EXPECT_EQ(icon->color == engine::Color::white(), i == m) << buttons[i] << " highlighted";
        }
    }
}

TEST_F(SettingsScreenTest, ADraggedControlKeepsItsPlaceOverARestartUntilReset) {
    race();
    openSettings();
    click("btnLayoutEditor");
    ASSERT_TRUE(shown("pnlLayoutEditor/Adjustable/accelerometerUI/pedalThrottle"));
    EXPECT_FALSE(shown("pnlLayoutEditor/Adjustable/joystickUI")) << "only the current mode's copy";
    EXPECT_FALSE(shown("panelSettings/pnlGeneral"));
    // A missing object reads as a point far outside the layout, which keeps the helper free of
    // null dereferences.
    auto place = [](const char* path) {
        engine::SceneObject* o = engine::findUiObject(path);
        return o ? engine::rectTransformOf(*o).anchoredPosition() : engine::Vec2(-1e9f);
    };
    const char* copy = "pnlLayoutEditor/Adjustable/accelerometerUI/pedalThrottle";
    const engine::Vec2 before = place(copy);
    // The editor's copy and the race's control must share one coordinate space. Otherwise the
    // place stored from the copy would put the real control somewhere else.
    ASSERT_EQ(place("TouchControls/pedalThrottle"), before) << "the copy sits where the race has it";
    ASSERT_TRUE(ui->drag(engine::findUiObject(copy), engine::Vec2(-300, 150)));
    const engine::Vec2 moved = place(copy);
    // The limits are looser than the drag of 300 left and 150 up, since anchored units need not
    // equal the driver's pixels. Direction and a clear movement are what count.
    EXPECT_LT(moved.x, before.x - 100);
    EXPECT_GT(moved.y, before.y + 50);
    EXPECT_FALSE(PlayerPrefs::hasKey("ctlpedalThrottlex")) << "nothing kept before OK";
    click("btnLayoutOK");
    EXPECT_FALSE(shown("pnlLayoutEditor"));
    EXPECT_TRUE(shown("panelSettings/pnlGeneral"));
    // The key is "ctl", the object's name and the axis letter. Renaming a control therefore loses
    // the place a player has stored for it.
    EXPECT_FLOAT_EQ(PlayerPrefs::getFloat("ctlpedalThrottlex"), moved.x);
    EXPECT_FLOAT_EQ(PlayerPrefs::getFloat("ctlpedalThrottley"), moved.y);
    EXPECT_FALSE(PlayerPrefs::hasKey("ctlpedalBrakex")) << "an undragged control keeps no place";
    // OK also moves the control of the race that is already running, not just the stored place
    // that the next race reads.
    EXPECT_EQ(place("TouchControls/pedalThrottle"), moved);

    restartGame();
    race();
    EXPECT_EQ(place("TouchControls/pedalThrottle"), moved);
    openSettings();
    click("btnLayoutEditor");
    EXPECT_EQ(place(copy), moved);
    click("btnLayoutReset");
    // Reset works at once: the copy jumps back and the stored entry is gone before OK is clicked.
    // OK must then not write the default place as if it had been dragged there.
    EXPECT_EQ(place(copy), before);
    EXPECT_FALSE(PlayerPrefs::hasKey("ctlpedalThrottlex"));
    click("btnLayoutOK");
    EXPECT_FALSE(PlayerPrefs::hasKey("ctlpedalThrottlex")) << "reset then OK stores nothing";
    EXPECT_EQ(place("TouchControls/pedalThrottle"), before);
}

TEST_F(SettingsScreenTest, ARebindingThatSharesAKeyIsShownUntilTheDefaultsReturn) {
    race();
    openSettings();
    click("btnKeyBindings");
    // The slot changed is the throttle's second key, so its first key stays as it was and the
    // conflict comes from this slot alone.
    click("pnlKeyBindings/Box/Row3/btnAltKey");
    ui->input().tap(Key::A); // the second key of steering left
    harness->step(2);
    const auto* conflicts = engine::findWidget<engine::Text>("txtConflicts");
    ASSERT_NE(conflicts, nullptr);
    // The actions are named in the order of the list, steering left before throttle, and not in
    // the order in which they were bound.
    EXPECT_EQ(conflicts->text, "\"a\" is bound to both Steer left and Throttle");
    const auto* label = engine::findWidget<engine::Text>("Row3/btnAltKey/Text");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "a");
    EXPECT_NE(label->color, engine::Color(0.95f, 0.96f, 0.98f, 1)) << "the shared key is marked";
    // Both sides of the conflict are marked. The first key of Row1 keeps the plain colour, so the
    // marking goes by slot and not by row.
    EXPECT_NE(engine::findWidget<engine::Text>("Row1/btnAltKey/Text")->color,
              engine::Color(0.95f, 0.96f, 0.98f, 1));
    EXPECT_EQ(engine::findWidget<engine::Text>("Row1/btnKey/Text")->color,
              engine::Color(0.95f, 0.96f, 0.98f, 1));

    // Escape gives up waiting and binds nothing.
    click("pnlKeyBindings/Box/Row5/btnKey");
    EXPECT_EQ(engine::findWidget<engine::Text>("Row5/btnKey/Text")->text, "press...");
    ui->input().tap(Key::Escape);
    // While the slot waits, Escape belongs to the rebinding screen: the label returns to its
    // former key instead of taking "escape".
    harness->step(2);
    EXPECT_EQ(engine::findWidget<engine::Text>("Row5/btnKey/Text")->text, "space");
    EXPECT_TRUE(shown("pnlKeyBindings")) << "Escape while waiting does not close the screen";

    click("btnResetBindings");
    // The text pointers were fetched before the reset and are read again here, so the screen has
    // to update its labels in place.
    EXPECT_EQ(conflicts->text, "");
    EXPECT_EQ(label->text, "w");
    // A reset removes the stored entry instead of writing the default into it, so the key is
    // absent afterwards.
    EXPECT_FALSE(
        PlayerPrefs::hasKey(KeyBindings::storeKey(KeyBindings::Action::Throttle, KeyBindings::Slot::AltKey)));
}

TEST_F(SettingsScreenTest, AGamePadButtonIsReboundByPressingIt) {
    race();
    openSettings();
    click("btnKeyBindings");
    click("pnlKeyBindings/Box/Row5/btnPad");
    engine::InputSystem* input = engine::Input::current();
    ASSERT_NE(input, nullptr);
    // The pad has to be reported as connected before its button is set.
    input->gamepadConnected(0, true);
    // The button is held for two steps so that the waiting slot sees it, then released, so that it
    // is no longer down when the axis is tested.
    ui->input().setGamepadButton(engine::GamepadButton::West, true);
    harness->step(2);
    ui->input().setGamepadButton(engine::GamepadButton::West, false);
    harness->step(1);
    EXPECT_EQ(engine::findWidget<engine::Text>("Row5/btnPad/Text")->text, "pad west");
    EXPECT_EQ(
        PlayerPrefs::getString(KeyBindings::storeKey(KeyBindings::Action::Handbrake, KeyBindings::Slot::Pad)),
        "pad west");
    // The handbrake's axis answers the new button and no longer the old one.
    ui->input().setGamepadButton(engine::GamepadButton::South, true);
    harness->step(1);
    EXPECT_EQ(engine::Input::getAxisRaw("Jump"), 0);
    // South is let go before West is pressed. The axis value of 1 below can then come from the new
    // button alone.
    ui->input().setGamepadButton(engine::GamepadButton::South, false);
    ui->input().setGamepadButton(engine::GamepadButton::West, true);
    harness->step(1);
    EXPECT_EQ(engine::Input::getAxisRaw("Jump"), 1);
}

TEST_F(SettingsScreenTest, TheTiltAtRestBecomesStraightAheadAndIsKept) {
    race();
    openSettings();
    // Sets a sideways pull of 0.25 on x with gravity along z. Calibration takes this x value as
    // the new zero, as the stored TILT_ZERO shows.
    ui->input().setAcceleration({0.25f, 0, -1});
    harness->step(1);
    EXPECT_GT(DrivingExtensions::computeMobileSteerInput(), 0.25f) << "tilted before the calibration";
    click("btnCalibrateTilt");
    EXPECT_NEAR(PlayerPrefs::getFloat(PersistentKeys::TILT_ZERO), 0.25f, 1e-5f);
    EXPECT_NEAR(DrivingExtensions::computeMobileSteerInput(), 0, 1e-5f);
    restartGame();
    race();
    // The same tilt is fed in again after the restart. It steers by nothing only if the stored
    // zero was loaded, since uncalibrated it gave more than 0.25 above.
    ui->input().setAcceleration({0.25f, 0, -1});
    harness->step(1);
    EXPECT_NEAR(DrivingExtensions::computeMobileSteerInput(), 0, 1e-5f) << "the next race keeps the zero";
    ui->input().setAcceleration({0.75f, 0, -1});
    harness->step(1);
    // With the zero at 0.25 a tilt of 0.75 leaves 0.5. The expected steering is 1.15 times that
    // plus 0.82 times its square, 0.575 + 0.205 = 0.78.
    EXPECT_NEAR(DrivingExtensions::computeMobileSteerInput(), 1.15f * 0.5f + 0.82f * 0.25f, 1e-4f);
}

TEST_F(SettingsScreenTest, TheWindowButtonsChangeTheWindowAndShowOnlyWithOne) {
    race();
    openSettings();
    EXPECT_FALSE(shown("btnWindowSize")) << "no window, nothing to change";
    EXPECT_TRUE(shown("txtNoWindow"));

    // The callbacks installed below capture this local by reference, so it has to stay alive for
    // as long as the test clicks and steps.
    struct FakeWindow {
        DisplaySettings::Size size{1280, 720};
        bool fullscreen = false;
    } window;
    restartGame(); // the app hands in its window when it starts
    // A 1920 x 1080 screen: the window keeps a tenth of it free, so only the two smaller sizes fit.
    DisplaySettings::install({[&] { return window.fullscreen; }, [&](bool on) { window.fullscreen = on; },
                              [&] { return window.size; }, [&](DisplaySettings::Size s) { window.size = s; },
                              [](DisplaySettings::Size s) { return s.width <= 1728 && s.height <= 972; }});
    race();
    openSettings();
    EXPECT_FALSE(shown("txtNoWindow"));
    ASSERT_TRUE(shown("btnWindowSize"));
    // The clicks walk through the sizes that fit. From 1280 x 720 the next is 1600 x 900; 1920 x
    // 1080 exceeds the limit of 1728 x 972 and is left out, so the walk returns to 1280 x 720 and
    // goes on from there.
    const DisplaySettings::Size expected[] = {{1600, 900}, {1280, 720}, {1600, 900}};
    for (const DisplaySettings::Size& next : expected) {
        click("btnWindowSize");
        EXPECT_EQ(window.size, next);
        EXPECT_EQ(engine::findWidget<engine::Text>("btnWindowSize/Text")->text,
                  "WINDOW " + std::to_string(next.width) + " x " + std::to_string(next.height));
    }
    click("btnFullscreen");
    EXPECT_TRUE(window.fullscreen);
    EXPECT_EQ(engine::findWidget<engine::Text>("btnFullscreen/Text")->text, "FULLSCREEN: ON");
    click("btnFullscreen");
    EXPECT_FALSE(window.fullscreen);

    // F11 and the window system change the window behind the screen's back; the buttons follow.
    window.fullscreen = true;
    // Deliberately a size that the button does not offer, so the label must show the window's real
    // size and not an entry of the list.
    window.size = {900, 500};
    // The labels are brought up to date by a step, with no click in between.
    harness->step();
    EXPECT_EQ(engine::findWidget<engine::Text>("btnFullscreen/Text")->text, "FULLSCREEN: ON");
    EXPECT_EQ(engine::findWidget<engine::Text>("btnWindowSize/Text")->text, "WINDOW 900 x 500");
    click("btnWindowSize");
    EXPECT_EQ(window.size, (DisplaySettings::Size{1280, 720})) << "a size not offered steps to the first";
}

// The links between the settings' screens, checked where a player would notice them wrong: the
// rebinding screen's and the editor's back, the main menu's close, each draggable copy's editor.
void expectSettingsLinked(engine::SceneObject& panel, bool closesItsPanel) {
    auto* settings = panel.getComponent<MenuSettings>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->enableSelectedSteeringMode.get(), panel.getComponent<EnableSelectedSteeringMode>());
    // The comparison above would also hold if both sides were null, so this line demands that the
    // component is really there.
    EXPECT_NE(settings->enableSelectedSteeringMode.get(), nullptr);
    // This reference decides what back does. Set to the panel, it closes it, as the main menu
    // needs; in the pause menu it has to stay empty.
    EXPECT_EQ(settings->pnlSettings.get(), closesItsPanel ? &panel : nullptr);
    engine::SceneObject* general = panel.find("pnlGeneral");
    ASSERT_NE(general, nullptr);
    auto* rebind = panel.find("pnlKeyBindings")->getComponent<KeyRebindScreen>();
    ASSERT_NE(rebind, nullptr);
    EXPECT_EQ(rebind->generalSettingsPanel.get(), general);
    engine::SceneObject* editorObject = panel.find("pnlLayoutEditor");
    auto* editor = editorObject->getComponent<AdjustSteeringModeMenu>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->generalSettingsPanel.get(), general);
    for (const char* path : {"Adjustable/accelerometerUI/pedalThrottle", "Adjustable/accelerometerUI/pedalBrake",
                             "Adjustable/joystickUI/leftJoystick", "Adjustable/joystickUI/rightJoystick",
                             "Adjustable/ButtonsUI/btnLeft", "Adjustable/ButtonsUI/btnRight",
                             "Adjustable/ButtonsUI/btnGas", "Adjustable/ButtonsUI/btnBrake"}) {
        // The lookup starts at the editor object, so it finds the draggable copies and not the
        // race's controls of the same names.
        engine::SceneObject* copy = editorObject->find(path);
        ASSERT_NE(copy, nullptr) << path;
        auto* mover = copy->getComponent<ChangeUIButtonPositionPerDrag>();
        ASSERT_NE(mover, nullptr) << path;
        EXPECT_EQ(mover->RaycarstTarget.get(), copy->getComponent<engine::Image>()) << path;
        EXPECT_NE(mover->RaycarstTarget.get(), nullptr) << path;
        // A copy must point at the editor of its own panel, because that is where a drag is
        // reported and where OK and reset are handled.
        EXPECT_EQ(mover->m_menu.get(), editor) << path;
    }
}

TEST_F(SettingsScreenTest, ThePauseMenusSettingsScreensAreLinkedAndItsBackDoesNotCloseThePanel) {
    race();
    // The panel is looked up without being opened: the links have to be in place as soon as the
    // scene is built, not after a first click.
    engine::SceneObject* panel = engine::findUiObject("panelSettings");
    ASSERT_NE(panel, nullptr);
    expectSettingsLinked(*panel, false);
    // The race's own controls are only placed: not draggable, no editor.
    auto* raceControl = engine::findUiObject("TouchControls/pedalThrottle")->getComponent<ChangeUIButtonPositionPerDrag>();
    // The race's controls use the same component as the editor's copies. An empty menu and an
    // empty target are what tell the two apart.
    ASSERT_NE(raceControl, nullptr);
    EXPECT_FALSE(raceControl->m_menu);
    EXPECT_FALSE(raceControl->RaycarstTarget);
    EXPECT_EQ(log().count(engine::LogLevel::Error), 0);
}

TEST(SettingsScreenBuild, TheMenusSettingsScreensAreLinkedAndItsBackClosesThePanel) {
    // Uses a bare harness instead of the race fixture, because the settings screen must be
    // buildable without a race, a car or an app-wide object.
    engine::Harness h;
    engine::SceneObject* panel = nullptr;
    // The builder hands the panel out through the captured pointer. It stays valid below because
    // the menu scene is still loaded.
    h.loadScene("Menu", [&](engine::Scene& s) {
        panel = &ui_build::area(ui_build::canvas(s, "canvasSettings", 10), "Settings", engine::Vec2(0),
                                engine::Vec2(1));
        settings_screen::build(*panel, {}, true);
    });
    ASSERT_NE(panel, nullptr);
    expectSettingsLinked(*panel, true);
    EXPECT_EQ(h.log().count(engine::LogLevel::Error), 0);
}

TEST(KeyBindingsTest, ConflictsNameEveryInputTwoActionsShare) {
    using A = KeyBindings::Action;
    // The edit is a plain function pointer, so the lambdas in the table must not capture anything.
    // The inputs list has one entry for each pair of actions in conflict, in the order reported.
    struct Case {
        const char* what;
        void (*edit)(KeyBindings::Set&);
        std::vector<std::string> inputs;
    };
    const Case cases[] = {
        {"defaults", [](KeyBindings::Set&) {}, {}},
        {"a key as another's second key",
         [](KeyBindings::Set& s) { s[static_cast<std::size_t>(A::Handbrake)].key = Key::W; },
         {"w"}},
        {"the same game-pad button",
         [](KeyBindings::Set& s) {
             s[static_cast<std::size_t>(A::Brake)].pad = engine::GamepadButton::South;
         },
         {"pad south"}},
        {"an unbound slot shares nothing",
         [](KeyBindings::Set& s) { s[static_cast<std::size_t>(A::Throttle)].altKey = Key::None; },
         {}},
        {"one key in three actions",
         [](KeyBindings::Set& s) {
             // Together with the action that has the left arrow by default, three actions now
             // share it. Three actions form three pairs, so "left" is expected three times and not
             // once.
             s[static_cast<std::size_t>(A::SteerRight)].key = Key::LeftArrow;
             s[static_cast<std::size_t>(A::Throttle)].altKey = Key::LeftArrow;
         },
         {"left", "left", "left"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from fresh defaults, so the edits cannot add up. The defaults must
        // themselves be free of conflicts, which the first case checks.
        KeyBindings::Set set = KeyBindings::defaults();
        c.edit(set);
        std::vector<std::string> inputs;
        for (const auto& conflict : KeyBindings::conflicts(set))
            inputs.push_back(conflict.input);
        EXPECT_EQ(inputs, c.inputs);
    }
}

} // namespace
