/*
 * Pauses and resumes a race and wires the buttons of its pause menu. One shared behaviour object
 * is installed into MenuPause, and its callbacks receive the menu to work on. The paused state
 * lives in the engine's time scale, which the buttons and the Escape key change through pauseGame.
 * bindWidgets has to fill the menu's widget fields before start, because start attaches listeners
 * only to the buttons it finds.
 */
#include "game/race/pause_menu.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/cameras/vehicle_touch_camera_controller.h"
#include "game/events/select_event.h"
#include "game/framework/settings_panel_start.h"
#include "game/framework/widget_binding.h"
#include "game/race/in_game_ui.h"
#include "game/race/race_camera.h"
#include "game/race/race_exit.h"
#include "game/race/timer.h"

#include <functional>

namespace {
RacePauseMenu racePauseMenu;

void setActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.get()) o->setActive(active);
}

// The listener keeps a Ref and resolves it at the click, so the action is skipped once the Ref no
// longer yields the menu. An unbound button gets no listener, and start carries on with the
// others.
void onClick(const engine::Ref<engine::Button>& button, MenuPause& menu,
             std::function<void(MenuPause&)> action) {
    if (engine::Button* b = button.get())
        b->onClick.addListener([self = engine::Ref<MenuPause>(&menu), action = std::move(action)] {
            if (MenuPause* m = self.get()) action(*m);
        });
}
} // namespace

void RacePauseMenu::install() {
    MenuPause::behaviour = &racePauseMenu;
}

void RacePauseMenu::start(MenuPause& menu) {
    onClick(menu.btnPause, menu, [](MenuPause&) { pauseGame(true); });
    onClick(menu.btnResume, menu, [](MenuPause&) { pauseGame(false); });
    onClick(menu.btnRestart, menu, [](MenuPause& m) {
        // Resumes first, so the restart begins at time scale 1 with audio on. The run is offered
        // as a ghost before restartChallenge begins a new one.
        pauseGame(false);
        race_exit::storeGhost();
        m.restartChallenge();
    });
    onClick(menu.btnQuit, menu, [](MenuPause&) {
        race_exit::storeGhost();
        race_exit::leaveRace();
    });
    onClick(menu.btnSettings, menu, [](MenuPause&) { settings(); });
    onClick(menu.btnPauseFreeCam, menu, showFreeCamera);
    onClick(menu.btnBackPauseFreeCam, menu, hideFreeCamera);
    if (const auto& event = selectEvent::currentEvent) {
        if (engine::Text* t = menu.txtEventType.get()) t->text = event->getEventType();
        if (engine::Text* t = menu.txtEventName.get()) t->text = event->eventName;
    }
}

void RacePauseMenu::update(MenuPause& /*menu*/) {
    if (timer::gameFinished || !engine::Input::getKeyDown(engine::Key::Escape)) return;
    // While a tutorial screen hides the race screen, its pause panel could not be seen.
    if (const InGameUI* ui = InGameUI::Instance(); ui && !ui->sceneObject().activeSelf()) return;
    if (KeyCapture::busy(engine::Time::frameCount())) return;
    // The time scale is the toggle's state: at 1 the press pauses and sets 0, at 0 the next press
    // resumes. That includes the settings panel, which leaves the scale at 0.
    pauseGame(engine::Time::timeScale() != 0);
}

void RacePauseMenu::pauseGame(bool ispaused) {
    engine::Time::setTimeScale(ispaused ? 0.0f : 1.0f);
    engine::AudioListener::setPause(ispaused);
    if (InGameUI* ui = InGameUI::Instance()) {
        setActive(ui->panelPause, ispaused);
        setActive(ui->panelGame, !ispaused);
        // Resuming from the settings must not leave them over the race.
        if (!ispaused) setActive(ui->panelSettings, false);
    }
}

void RacePauseMenu::settings() {
    if (InGameUI* ui = InGameUI::Instance()) {
        setActive(ui->panelSettings, true);
        setActive(ui->panelPause, false);
    }
}

// Saves the camera's mode in prevMode before replacing it, since hideFreeCamera casts that number
// back to the mode. Without a camera controller the panels still switch and prevMode stays as it
// was.
void RacePauseMenu::showFreeCamera(MenuPause& menu) {
    setActive(menu.panelPauseFreeCam, true);
    if (VehicleTouchCameraController* camera = race_camera::cameraScript("MenuPause", "free camera")) {
        menu.prevMode = static_cast<int>(camera->modeExtended);
        camera->modeExtended = VehicleTouchCameraController::CAMERA_MODE_FREE_ORBIT;
    }
    if (InGameUI* ui = InGameUI::Instance()) setActive(ui->panelPause, false);
}

void RacePauseMenu::hideFreeCamera(MenuPause& menu) {
    setActive(menu.panelPauseFreeCam, false);
    if (VehicleTouchCameraController* camera = race_camera::cameraScript("MenuPause", "free camera"))
        camera->modeExtended = static_cast<VehicleTouchCameraController::ModeExtended>(menu.prevMode);
    if (InGameUI* ui = InGameUI::Instance()) setActive(ui->panelPause, true);
}

namespace {
// The paths must match the object names RaceHud::build creates. panelPauseFreeCam sits beside
// panelPause, not in it, so the overlay stays visible when the pause panel is hidden.
constexpr WidgetBinding<MenuPause> WIDGETS[] = {
    widget<&MenuPause::btnPause>("/HUD/panelGame/btnPause"),
    widget<&MenuPause::btnResume>("/HUD/panelPause/btnResume"),
    widget<&MenuPause::btnRestart>("/HUD/panelPause/btnRestart"),
    widget<&MenuPause::btnQuit>("/HUD/panelPause/btnQuit"),
    widget<&MenuPause::btnSettings>("/HUD/panelPause/btnSettings"),
    widget<&MenuPause::btnPauseFreeCam>("/HUD/panelPause/btnPauseFreeCam"),
    widget<&MenuPause::txtEventType>("/HUD/panelPause/txtEventType"),
    widget<&MenuPause::txtEventName>("/HUD/panelPause/txtEventName"),
    widget<&MenuPause::panelPauseFreeCam>("/HUD/panelPauseFreeCam"),
    widget<&MenuPause::btnBackPauseFreeCam>("/HUD/panelPauseFreeCam/btnBackPauseFreeCam"),
};
} // namespace

// The leading :: is needed: inside the class the plain name finds this member and not the free
// template.
void RacePauseMenu::bindWidgets(MenuPause& menu) {
    ::bindWidgets<MenuPause>(menu, WIDGETS);
}
