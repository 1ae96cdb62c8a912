/*
 * Builds the objects a race needs to show a tutorial. `buildOverlay` makes the shared canvas with
 * its text box and continue button, while `buildTutorial` puts the tutorial component under one
 * layout and turns each screen of the map data into a pair of camera and text. The message after
 * the first race gets such a pair too, through the same camera rule.
 */
#include "game/scenes/tutorial_scene.h"

#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "game/framework/ui_build.h"
#include "game/tutorial/tutorial.h"
#include "game/tutorial/tutorial_commons.h"

using namespace engine;
using namespace ui_build;

namespace {

// Above the race camera, so a screen's view covers the race while it shows.
constexpr float SCREEN_CAMERA_DEPTH = 1;

// Picks the view in a fixed order: the race camera wins even if the screen also has a camera of
// its own, a screen with neither yields null, and otherwise a new camera is placed and aimed.
SceneObject* screenCamera(Scene& s, SceneObject& parent, const MapTutorialScreen& screen, SceneObject& race,
                          const std::string& name) {
    if (screen.raceCamera) return &race;
    if (!screen.hasCamera) return nullptr;
    SceneObject& o = s.createObject(name, &parent);
    o.transform().setPosition(screen.cameraPosition);
    o.transform().lookAt(screen.lookAt);
    o.addComponent<Camera>().depth = SCREEN_CAMERA_DEPTH;
    // Starts inactive, since its higher depth would otherwise cover the race before its screen is
    // due.
    o.setActive(false);
    return &o;
}

} // namespace

TutorialCommons& TutorialScene::buildOverlay(Scene& s) {
    SceneObject& root = canvas(s, OVERLAY, 10);
    auto& commons = root.addComponent<TutorialCommons>();
    SceneObject& panel = area(root, "pnlTutorial", Vec2(0.06f, 0.04f), Vec2(0.94f, 0.36f));
    fill(panel, PANEL);
    textIn(area(panel, "Caption", Vec2(0, 0.78f), Vec2(1, 1), Vec2(28, 0), Vec2(-28, -8)), "Text", "TUTORIAL",
           18, TextAnchor::MiddleLeft, ACCENT);
    label(area(panel, "txtTutorial", Vec2(0, 0), Vec2(1, 0.78f), Vec2(28, 16), Vec2(-250, 0)), "", 26,
          TextAnchor::UpperLeft);
    SceneObject& next = box(panel, "btnContinue", Vec2(1, 0), Vec2(-24, 24), Vec2(210, 64));
    button(next, "CONTINUE", 24, ACCENT).defaultChoice = true; // Enter goes on at once
    // Comes last, once the text and the button exist under the canvas.
    commons.bindWidgets();
    return commons;
}

void TutorialScene::buildTutorial(Scene& s, SceneObject& layoutRoot, const MapTutorial& data,
                                  SceneObject& raceCamera) {
    SceneObject& o = s.createObject("Tutorial", &layoutRoot);
    auto& t = o.addComponent<tutorial>();
    t.FIRST_START_KEY = data.firstStartKey;
    t.enforcetutorialeverytime = data.everyTime;
    for (std::size_t i = 0; i < data.screens.size(); ++i) {
        const MapTutorialScreen& screen = data.screens[i];
        // Names count from 1, so the screen at index 0 gets "ScreenCamera1"; the list keeps the
        // order of the map data.
        t.Tutorial_Scenes.push_back(
            {screenCamera(s, o, screen, raceCamera, "ScreenCamera" + std::to_string(i + 1)), screen.text});
    }
    t.messageAfterFirstRace = {screenCamera(s, o, data.afterRace, raceCamera, "AfterRaceCamera"),
                               data.afterRace.text};
}
