// tests/game/scenes/hud_layout_test.cpp — the race screen at every screen size and aspect: every
// drawn widget on screen, none covering another unless it is meant to sit on it, messages that
// read on their box, and the control set of each steering mode working under the finger.
#include "tests/support/game/race_scene_fixture.h"

#include "engine/core/contrast.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_utility.h"
#include "engine/ui/text.h"
#include "tests/support/ui_driver.h"
#include "game/driving/driving_extensions.h"
#include "game/race/in_game_ui.h"
#include "game/race/timer.h"
#include "game/settings/touch_controls_presence.h"
#include "game/race/hud_pictures.h"
#include "game/scenes/map_file.h"

#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Rect;
using engine::SceneObject;
using Mode = DrivingExtensions::Steeringmode;

constexpr std::pair<int, int> SCREENS[] = {{800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}, {2560, 1080}};

// Widgets that share a place on purpose (with everything on the second): the ranking number sits
// in the medal's ring; the countdown and "FINISHED" take the screen's middle at the two ends of a
// run; a pause or the finish panel opened during the count covers it. A text and its plate (below).
const std::set<std::pair<std::string, std::string>> MEANT_TO_SHARE = {{"imgMedal", "txtRanking"},
                                                                      {"txtCountdown", "txtFinished"},
                                                                      {"txtCountdown", "panelPause"},
                                                                      {"txtCountdown", "panelFinish"}};

bool meantToShare(const SceneObject& a, const SceneObject& b) {
    // A text's dark plate lies under it.
    if (a.name() == b.name() + "Plate" || b.name() == a.name() + "Plate") return true;
    for (const SceneObject* p = &b; p; p = p->parent())
        if (MEANT_TO_SHARE.count({a.name(), p->name()}) || MEANT_TO_SHARE.count({p->name(), a.name()}))
            return true;
    return false;
}

std::string pathOf(const SceneObject& o) {
    return o.parent() ? pathOf(*o.parent()) + "/" + o.name() : o.name();
}

bool isAbove(const SceneObject& a, const SceneObject& b) {
    for (const SceneObject* p = b.parent(); p; p = p->parent())
        if (p == &a) return true;
    return false;
}

bool overlaps(const Rect& a, const Rect& b) {
    // Half a pixel of slack: widgets that only touch do not cover each other.
    return a.x + 0.5f < b.x + b.width && b.x + 0.5f < a.x + a.width && a.y + 0.5f < b.y + b.height &&
           b.y + 0.5f < a.y + a.height;
}

class HudLayoutTest : public RaceSceneTest {
protected:
    ~HudLayoutTest() override {
        DrivingExtensions::Inputmode = Mode::Accelerometer;
        engine::Screen::setSize(1280, 720);
    }

    void startDesert(Mode mode = Mode::Accelerometer, bool byTouch = true) {
        DrivingExtensions::Inputmode = mode;
        engine::Screen::setSize(1280, 720);
        MapFile::Result file = MapFile::read(MapFile::pathFor(SHIPPED, "Desert"));
        ASSERT_TRUE(file.map);
        chooseEvent(0);
        startRace(std::move(*file.map));
        if (byTouch) touchTheScreen(); // a phone's player: the on-screen controls show
    }

    InGameUI& ui() { return *InGameUI::Instance(); }

    /// At every screen size: each drawn widget lies on screen, and no two cover each other
    /// unless one holds the other or they are meant to share their place. Answers the paths drawn.
    std::set<std::string> expectTidy(const char* state) {
        std::set<std::string> paths;
        std::vector<engine::Graphic*> graphics;
        for (const auto& [w, h] : SCREENS) {
            engine::Screen::setSize(w, h);
            engine::Canvas::allGraphicsInDrawOrder(graphics);
            const std::string where =
                std::string(state) + " at " + std::to_string(w) + "x" + std::to_string(h);
            for (std::size_t i = 0; i < graphics.size(); ++i) {
                const SceneObject& a = graphics[i]->sceneObject();
                const Rect r = graphics[i]->screenRect();
                paths.insert(pathOf(a));
                EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= w + 0.5f &&
                            r.y + r.height <= h + 0.5f)
                    << pathOf(a) << " is off screen, " << where;
                for (std::size_t j = i + 1; j < graphics.size(); ++j) {
                    const SceneObject& b = graphics[j]->sceneObject();
                    if (&a == &b || isAbove(a, b) || isAbove(b, a)) continue;
                    if (meantToShare(a, b) || meantToShare(b, a)) continue;
                    EXPECT_FALSE(overlaps(r, graphics[j]->screenRect()))
                        << pathOf(a) << " covers " << pathOf(b) << ", " << where;
                }
            }
        }
        engine::Screen::setSize(1280, 720);
        return paths;
    }
};

TEST_F(HudLayoutTest, DrivingWithAMessageAndTheRespawnButtonFitsEveryScreen) {
    startDesert();
    harness->stepSeconds(0.5f);
    const std::set<std::string> counting = expectTidy("counting down");
    EXPECT_TRUE(counting.count("HUD/txtCountdown"));
    harness->stepSeconds(4.0f);
    ui().enableRespawnButton(true);
    ui().showRedPointMessage("Previous checkpoint was missing");
    const std::set<std::string> drawn = expectTidy("driving");
    for (const char* path :
         {"HUD/panelGame/time", "HUD/panelGame/messageBox", "HUD/panelGame/messageBox/Text",
          "HUD/panelGame/btnRespawn", "HUD/panelGame/btnRespawn/Icon", "HUD/panelGame/damageBar/imgDamageBar",
          "HUD/panelGame/imgWarningOil", "HUD/panelGame/btnPause/Icon", "HUD/panelGame/btnChangeCamera/Icon",
          "TouchControls/pedalThrottle/Released", "TouchControls/pedalBrake/Released"})
        EXPECT_TRUE(drawn.count(path)) << path << " is not drawn";
    EXPECT_FALSE(drawn.count("TouchControls/joystickUI/leftJoystick")) << "another mode's controls show";
}

TEST_F(HudLayoutTest, PausePanelFreeCameraAndFinishScreenFitEveryScreen) {
    startDesert();
    harness->stepSeconds(4.0f);
    engine::UiDriver finger(*harness);
    ASSERT_TRUE(finger.click("HUD/panelGame/btnPause"));
    ASSERT_TRUE(ui().panelPause->activeInHierarchy());
    EXPECT_TRUE(expectTidy("paused").count("HUD/panelPause/btnQuit/Text"));
    ASSERT_TRUE(finger.click("HUD/panelPause/btnPauseFreeCam"));
    EXPECT_TRUE(expectTidy("free camera").count("HUD/panelPauseFreeCam/btnBackPauseFreeCam"));
    ASSERT_TRUE(finger.click("HUD/panelPauseFreeCam/btnBackPauseFreeCam"));
    ASSERT_TRUE(finger.click("HUD/panelPause/btnResume"));
    ASSERT_TRUE(ui().panelGame->activeInHierarchy());
    timer::gameFinished = true;
    harness->stepSeconds(1.0f);
    ASSERT_TRUE(ui().panelFinish->activeInHierarchy());
    EXPECT_TRUE(expectTidy("finishing").count("HUD/panelFinish/btnSkip"));
    ASSERT_TRUE(finger.click("HUD/panelFinish/btnSkip"));
    harness->stepSeconds(3.0f); // the skipped summary still takes its last steps frame by frame
    const std::set<std::string> finish = expectTidy("finished");
    EXPECT_TRUE(finish.count("HUD/panelFinish/btnContinue"));
    EXPECT_TRUE(finish.count("HUD/panelFinish/imgMedal"));
}

TEST_F(HudLayoutTest, ARunThatCannotSaveSaysSoBesideTheRace) {
    startDesert();
    EXPECT_FALSE(expectTidy("saving").count("HUD/panelGame/panelSavedData")) << "shown while the stores save";
    // The next run is given a file for its data folder: it plays on and says it keeps nothing.
    session.reset();
    const auto file = dir.path() / "not-a-folder";
    std::ofstream(file) << "x";
    session = std::make_unique<engine::StoreSession>(file);
    ASSERT_FALSE(session->problem().empty());
    startDesert();
    harness->stepSeconds(4.0f);
    ui().showRedPointMessage("Previous checkpoint was missing");
    EXPECT_TRUE(expectTidy("not saving").count("HUD/panelGame/panelSavedData/Text"));
    const auto* text = harness->scenes().findObject("HUD/panelGame/panelSavedData/Text");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(session->problem().ends_with(text->getComponent<engine::Text>()->text.substr(1)));
    EXPECT_TRUE(text->getComponent<engine::Text>()->text.starts_with("The data folder"))
        << "written for the player";
}

TEST_F(HudLayoutTest, EachSteeringModeShowsItsOwnControlSetFittingEveryScreen) {
    const std::pair<Mode, const char*> modes[] = {
        {Mode::Accelerometer, "TouchControls/pedalThrottle/Released"},
        {Mode::Joystick, "TouchControls/joystickUI/rightJoystick/Knob"},
        {Mode::Buttons, "TouchControls/ButtonsUI/btnGas"}};
    for (const auto& [mode, control] : modes) {
        startDesert(mode);
        harness->stepSeconds(4.0f);
        const std::set<std::string> drawn = expectTidy(control);
        EXPECT_TRUE(drawn.count(control)) << control;
        for (const auto& [other, otherControl] : modes)
            if (other != mode) {
                EXPECT_FALSE(drawn.count(otherControl)) << otherControl << " shows with " << control;
            }
    }
}

// The on-screen controls of the buttons and joystick modes steer the car through the finger.
// A desktop player never sees the pedals; a finger brings them, a key or a pause takes them away
// again, and a pedal looks pressed only while the finger is on it.
TEST_F(HudLayoutTest, TheTouchControlsShowForAPlayerWhoTouchesTheScreen) {
    TouchControlsPresence::touchInUse = false;
    startDesert(Mode::Accelerometer, false);
    const auto shown = [&](const char* path) {
        SceneObject* o = harness->scenes().findObject(path);
        return o && o->activeInHierarchy();
    };
    engine::UiDriver finger(*harness);
    harness->stepSeconds(4.0f);
    EXPECT_FALSE(shown("TouchControls")) << "no touch yet";
    finger.input().press(engine::Key::UpArrow);
    harness->stepSeconds(1.0f);
    finger.input().release(engine::Key::UpArrow);
    harness->step(2);
    EXPECT_FALSE(shown("TouchControls")) << "driven by the keys";

    touchTheScreen();
    harness->stepSeconds(1.0f); // the keyboard's throttle has run down
    ASSERT_TRUE(shown("TouchControls/pedalThrottle/Released"));
    SceneObject* throttle = harness->scenes().findObject("TouchControls/pedalThrottle");
    finger.press(engine::UiDriver::screenCenter(*throttle));
    harness->step(3);
    EXPECT_TRUE(shown("TouchControls/pedalThrottle/Pressed"));
    EXPECT_FALSE(shown("TouchControls/pedalThrottle/Released"));
    finger.lift();
    harness->step(3);
    EXPECT_FALSE(shown("TouchControls/pedalThrottle/Pressed")) << "lit after release";

    // Paused with the finger still on the pedal: the menu shows alone, and the pedal is let go.
    finger.press(engine::UiDriver::screenCenter(*throttle));
    harness->step(3);
    ASSERT_TRUE(shown("TouchControls/pedalThrottle/Pressed"));
    finger.input().tap(engine::Key::Escape);
    harness->step(2);
    EXPECT_FALSE(shown("TouchControls")) << "over the pause menu";
    finger.lift();
    EXPECT_FALSE(DrivingExtensions::Instance()->throttlePressedEvent) << "a pedal held into the pause";
    finger.input().tap(engine::Key::Escape);
    harness->step(2);
    touchTheScreen();
    ASSERT_TRUE(finger.click("btnPause"));
    harness->step(2);
    EXPECT_FALSE(shown("TouchControls")) << "over the pause menu";
    ASSERT_TRUE(finger.click("panelPause/btnResume"));
    harness->step(2);
    EXPECT_TRUE(shown("TouchControls")) << "the touch player drives on";
    EXPECT_FALSE(shown("TouchControls/pedalThrottle/Pressed")) << "still lit from before the pause";

    finger.input().tap(engine::Key::LeftArrow);
    harness->step(2);
    EXPECT_FALSE(shown("TouchControls")) << "back on the keyboard";
}

TEST(TouchControlsPresence, ATouchSetsKeysAndPadsClearAndTheMouseKeeps) {
    using engine::InputDevice;
    const struct {
        bool before;
        InputDevice device;
        bool after;
    } cases[] = {{false, InputDevice::Touch, true},     {true, InputDevice::Keyboard, false},
                 {true, InputDevice::Gamepad, false},   {true, InputDevice::Pointer, true},
                 {false, InputDevice::Pointer, false},  {true, InputDevice::None, true},
                 {false, InputDevice::None, false}};
    for (const auto& c : cases)
        EXPECT_EQ(TouchControlsPresence::touchAfter(c.before, c.device), c.after)
            << c.before << " then device " << static_cast<int>(c.device);
}

TEST_F(HudLayoutTest, OnScreenButtonsAndJoysticksSteerUnderTheFinger) {
    startDesert(Mode::Buttons);
    harness->stepSeconds(4.0f);
    engine::UiDriver finger(*harness);
    DrivingExtensions& driving = *DrivingExtensions::Instance();
    finger.press(
        engine::UiDriver::screenCenter(*harness->scenes().findObject("TouchControls/ButtonsUI/btnLeft")));
    harness->step(1);
    EXPECT_EQ(DrivingExtensions::getSteerInput("Horizontal"), -1);
    finger.lift();
    harness->step(1);
    EXPECT_EQ(DrivingExtensions::getSteerInput("Horizontal"), 0);
    finger.press(
        engine::UiDriver::screenCenter(*harness->scenes().findObject("TouchControls/ButtonsUI/btnGas")));
    harness->step(1);
    EXPECT_EQ(driving.getForwardInput("Vertical"), 1);
    finger.lift();

    startDesert(Mode::Joystick);
    harness->stepSeconds(4.0f);
    engine::UiDriver stickFinger(*harness);
    SceneObject* stick = harness->scenes().findObject("TouchControls/joystickUI/rightJoystick");
    ASSERT_NE(stick, nullptr);
    const Rect r = engine::screenRectOf(engine::rectTransformOf(*stick));
    stickFinger.press({r.x + r.width * 0.8f, r.y + r.height * 0.5f});
    harness->step(1);
    EXPECT_NEAR(DrivingExtensions::getSteerInput("Horizontal"), 0.6f, 0.05f);
    stickFinger.lift();
}

// Each message colour stays the box's colour, and the text on it reads at 4.5 : 1 or better.
TEST_F(HudLayoutTest, MessagesReadOnEachMessageColour) {
    startDesert();
    harness->stepSeconds(4.0f);
    InGameUI& hud = ui();
    auto* box = hud.messageBox->getComponent<engine::Image>();
    auto* text = hud.messageBox->getComponentInChildren<engine::Text>(true);
    ASSERT_TRUE(box && text);
    EXPECT_FALSE(box->sprite.empty()) << "the message box has no picture";
    for (const engine::Color& colour : {hud.greenMessage, hud.redMessage, hud.neutralMessage}) {
        hud.showPointMessage("Previous checkpoint was missing", colour);
        harness->step(1);
        EXPECT_EQ(box->color, colour);
        EXPECT_GE(engine::contrastRatio(text->drawColor(), box->drawColor()), 4.5f)
            << colour.r << " " << colour.g << " " << colour.b;
    }
}

} // namespace
