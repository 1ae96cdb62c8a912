/*
 * Builds the objects a race runs on from a map's data: pause menu, camera, race control, screen,
 * driving controls, track and tutorials. The car loader is the hub, and build hands it pointers to
 * the camera, the controls and the tracks as each comes into being. Creation order is also the
 * order in which objects wake, so moving a step can make a component wake before what it reads.
 */
#include "game/scenes/race_scene.h"

#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "game/cameras/vehicle_touch_camera_controller.h"
#include "game/driving/driving_extensions.h"
#include "game/driving/touch_controls.h"
#include "game/framework/menu_pause.h"
#include "game/ghosts/race_ghosts.h"
#include "game/race/carloader.h"
#include "game/race/event_handler.h"
#include "game/race/finish_camera.h"
#include "game/race/hud_layout.h"
#include "game/race/in_game_ui.h"
#include "game/race/race_hud.h"
#include "game/race/timer.h"
#include "game/scenes/race_track.h"
#include "game/scenes/settings_screen.h"
#include "game/scenes/tutorial_scene.h"
#include "game/settings/key_bindings.h"
#include "game/settings/touch_controls_presence.h"

#include <algorithm>

using namespace engine;

namespace {

// The screen's widgets, then the ghosts on it, then what reads both: the order the objects wake in.
void buildHud(Scene& s, SceneObject& raceControl, MenuPause& menu) {
    const RaceHud::Screen screen = RaceHud::build(s, menu);
    const KeyBindings::Set keys = KeyBindings::load();
    if (auto* ui = screen.hud->getComponent<InGameUI>()) {
        const KeyBindings::Binding respawn = keys[static_cast<std::size_t>(KeyBindings::Action::Respawn)];
        // The binding is captured by value, since `keys` is gone when this function returns. The
        // keys are read once, while the scene is built.
        ui->respawnRequested = [respawn] { return KeyBindings::pressedThisFrame(respawn); };
        ui->respawnKeyName = [respawn](InputDevice device) { return KeyBindings::promptName(respawn, device); };
    }
    const KeyBindings::Binding cycle = keys[static_cast<std::size_t>(KeyBindings::Action::CycleGhosts)];
    RaceGhosts::build(s, *screen.panelGame, [cycle] { return KeyBindings::pressedThisFrame(cycle); });
    // Comes last, as it needs the finished screen and the ghost sharing set up by the step before.
    RaceHud::buildSplitsAndCountdown(s, raceControl, screen, &RaceGhosts::shareRacedGhost);
}

void buildTouchControls(Scene& s, DrivingExtensions& driving) {
    SceneObject& controls = s.createObject("TouchControls");
    controls.addComponent<Canvas>();
    s.createObject("TouchControlsPresence").addComponent<TouchControlsPresence>().bindWidgets();
    TouchControls::build(s, controls, driving);
}

} // namespace

void RaceScene::build(Scene& s, const MapData& map) {
    auto& menu = s.createObject("PauseMenu").addComponent<MenuPause>();

    SceneObject& cameraObject = s.createObject("RaceCamera");
    cameraObject.setTag(CAMERA_TAG);
    cameraObject.addComponent<Camera>();
    // Added before the loader, which stores a pointer to it below.
    auto& camera = cameraObject.addComponent<VehicleTouchCameraController>();

    // The loader comes before the layouts, so it switches them before their objects wake.
    SceneObject& raceControl = s.createObject("RaceControl");
    raceControl.addComponent<EventHandler>();
    raceControl.addComponent<timer>();
    raceControl.addComponent<FinishCamera>();
    auto& loader = raceControl.addComponent<carloader>();
    loader.startDirectlyfromScene = map.startDirectlyfromScene;
    loader.cameraScript = &camera;
    loader.trackControls = &s.createObject("TrackControls");
    buildHud(s, raceControl, menu);
    auto& driving = s.createObject("DrivingControls").addComponent<DrivingExtensions>();
    // The driving object has to exist first, because the loader takes its player controls from it.
    loader.playerControls = driving.playerControls();
    buildTouchControls(s, driving);
    // Must run before the tutorial loop, which reads the track objects from the loader.
    race_track::build(s, raceControl, map, loader);
    bool overlay = false;
    for (std::size_t i = 0; i < map.layouts.size(); ++i) {
        const MapTutorial& t = map.layouts[i].tutorial;
        // Layout i of the map and track i of the loader are the same track. A layout without a
        // tutorial, or whose track objects were not made, is passed over.
        if (!t.present || !loader.tracks[i].trackObjects.get()) continue;
        // One overlay serves all the tutorials, and a map with none gets no overlay.
        if (!overlay) TutorialScene::buildOverlay(s);
        overlay = true;
        TutorialScene::buildTutorial(s, *loader.tracks[i].trackObjects.get(), t, cameraObject);
    }
    // Runs after the screen, touch controls and any tutorial overlay have been created, so the
    // layout step can take them into account.
    layOutRaceHud(s);
    settings_screen::buildForRace(s);
}

// Small triggers are widened to a passable gate: a 2 by 4 trigger gives 3 by 4, and an 8 by 1
// trigger gives 8 by 2.5. The trigger's depth plays no part.
Vec2 RaceScene::gateOpening(const Vec3& triggerSize) {
    return Vec2(std::max(3.0f, triggerSize.x), std::max(2.5f, triggerSize.y));
}
