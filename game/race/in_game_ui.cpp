/*
 * Runs the race screen from a per-frame Update that reads the running event, the spawned car and
 * the timer and writes the results into the widgets. The main shared state is carDestroyed:
 * setCarDestroyed raises it, Update reacts to it each frame, and onRespawnPressed answers it with
 * a restart instead of a respawn. Both ways back to a gate, the button's and the missed gate's, go
 * through changeCarPosition. Messages go through showPointMessage, which sets the time that Update
 * counts down. Init puts the widgets, the message and finish timers and the car's drive force back
 * for a new run.
 */
#include "game/race/in_game_ui.h"

#include "engine/core/contrast.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/culture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/cameras/vehicle_touch_camera_controller.h"
#include "game/framework/menu_pause.h"
#include "game/framework/settings_panel_start.h"
#include "game/framework/widget_binding.h"
#include "game/race/carloader.h"
#include "game/race/checkpointcollider.h"
#include "game/race/countdown.h"
#include "game/race/event_handler.h"
#include "game/race/pause_menu.h"
#include "game/race/race_camera.h"
#include "game/race/store_transform.h"
#include "game/race/timer.h"

#include <cmath>

namespace {
void setActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.get()) o->setActive(active);
}
} // namespace

// Compares the squared distance over all four channels, so colours within about 0.00001 of each
// other match. One 8-bit step (1/255, about 0.004) is already a different colour.
bool InGameUI::sameColor(const engine::Color& a, const engine::Color& b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

std::string InGameUI::speedText(float kmh) {
    return engine::Culture::current().fixed(std::round(kmh), 0) + " km/h";
}

// The test is written as a negation so that a NaN maximum also ends in 0. An engine speed of 3000
// with a maximum of 6000 gives 0.5.
float InGameUI::rpmFill(float engineSpeed, float maxEngineSpeed) {
    // A car without a configured maximum would divide by zero and give the bar a NaN fill.
    if (!(maxEngineSpeed > 0) || !std::isfinite(engineSpeed)) return 0;
    return engineSpeed / maxEngineSpeed;
}

void InGameUI::Awake() {
    InGameScript::Awake();
    RacePauseMenu::install();
}

void InGameUI::Init() {
    if (!damageBar || !imgDamageBar) engine::logError("Broken UI state");
    if (engine::Image* bar = imgDamageBar.get()) {
        bar->setFillAmount(1);
        bar->color = engine::Color::white();
    }
    if (engine::Image* oil = imgWarningOil.get()) oil->color = engine::Color::white();
    if (engine::Image* engineIcon = imgWarningEngine.get()) engineIcon->color = engine::Color::white();
    enableRespawnButton(false);
    setGameState(false);
    showMessageLength = 0;
    finishDelay = 0;
    noMessageShownTime = 0;
    showCurrentSpeed(0);
    respawnCutLeft = 0;
    showRespawnCut(0);
    // A restarted run must not show the last run's "FINISHED".
    if (engine::Text* finished = txtFinished.get()) finished->text.clear();
    carDestroyed = false;
    enableSmokeEffect(false);
    enableExplosionEffect(false);
    // Update sets a wreck's drive force to 0, so the new run needs the remembered value back.
    // Until Update has remembered one, there is nothing to restore.
    if (maxDriveForce != UNINITIALIZED)
        if (engine::VehicleController* vehicle = carloader::getSpawnedCarController())
            vehicle->maxDriveForce = maxDriveForce;
    // Only a panel that has started runs again: it shows the settings as they are now.
    if (engine::SceneObject* panel = panelSettings.get())
        if (auto* settings = panel->getComponent<SettingsPanelStart>())
            if (auto* component = dynamic_cast<engine::Component*>(settings);
                component && component->hasStarted())
                settings->startPanel();
}

void InGameUI::Start_() {
    // The listener holds a Ref and tests it at each press, so a press with an empty ref does
    // nothing.
    if (engine::Button* button = btnRespawn.get())
        button->onClick.addListener([self = engine::Ref<InGameUI>(this)] {
            if (self) self->onRespawnPressed();
        });
    if (engine::Button* button = btnChangeCamera.get())
        button->onClick.addListener([self = engine::Ref<InGameUI>(this)] {
            if (self) self->changeCameraMode();
        });
    timeRespawnButtonIsActive = engine::Time::realtimeSinceStartup();
}

void InGameUI::changeCameraMode() {
    using Mode = VehicleTouchCameraController::ModeExtended;
    VehicleTouchCameraController* camera = race_camera::cameraScript("InGameUI", "camera change");
    if (!camera) return;
    switch (camera->modeExtended) {
    case Mode::SmoothFollow:
        camera->modeExtended = Mode::AttachTo;
        break;
    case Mode::AttachTo:
        camera->modeExtended = Mode::SwipeOrbit;
        break;
    // SwipeOrbit lands here, and so does any other mode, so the cycle always gets back to
    // SmoothFollow.
    default:
        camera->modeExtended = Mode::SmoothFollow;
        break;
    }
}

// A wreck restarts even when a gate was passed. Unlike respawnCarOnMissingCheckpoint, the way back
// from here plays no cut and clears the message box instead of filling it.
void InGameUI::onRespawnPressed() {
    const auto& point = checkpointcollider::getRespawnPoint();
    if (!point || carDestroyed) {
        if (MenuPause* menu = MenuPause::Instance()) menu->restartChallenge();
        return;
    }
    changeCarPosition(*point);
    removeSmokeAndExplosionEffect();
    disableMessageBoxes();
}

void InGameUI::Update() {
    const float dt = engine::Time::deltaTime();
    showRespawnCut(dt);
    // A 1 s message in 0.25 s frames reaches 0 in the fourth frame and hides; the fifth makes the
    // time negative, and later frames skip this block.
    if (showMessageLength >= 0) {
        showMessageLength -= dt;
        if (showMessageLength <= 0) disableMessageBoxes();
    }
    const auto* rules = EventHandler::getRunningEvent();
    if (rules) {
        if (engine::Text* t = points.get()) t->text = rules->getCurrentPoints();
        if (engine::Text* t = time.get()) t->text = rules->getCurrentTime();
    }
    engine::VehicleController* vehicle = carloader::getSpawnedCarController();
    // Must come before the wreck block below: once that has written 0, the car's own value can no
    // longer be read.
    if (maxDriveForce == UNINITIALIZED && vehicle) maxDriveForce = vehicle->maxDriveForce;
    // Repeats each frame, so the 2 s red message keeps being renewed, and its reset of
    // noMessageShownTime holds the idle hint back.
    if (carDestroyed) {
        enableRespawnButton(true);
        showRedPointMessage("CAR DESTROYED");
        if (vehicle) vehicle->maxDriveForce = 0;
    }
    // The inputs are overwritten in each frame of the delay, so the car brakes whatever was set
    // before. With 0.25 s frames the delay reads 0.25, then 0.5, and the second frame opens the
    // finish panel. That hides panelGame, so this block stays idle until Init shows it again.
    if (timer::gameFinished && panelGame && panelGame->activeSelf()) {
        finishDelay += dt;
        showFinished();
        if (vehicle) {
            vehicle->throttleInput = 0;
            vehicle->brakeInput = 1;
        }
        if (finishDelay >= FINISH_DELAY) {
            setGameState(true);
            engine::Time::setTimeScale(0);
        }
    }
    float speed = 0;
    if (!countdown::isCountDownActive()) {
        if (rules) speed = rules->currentSpeed;
        showCurrentSpeed(speed);
    }
    showRaceProgress();
    // Read once, before the button may hide below, so a key press in the frame that hides it still
    // counts.
    const bool buttonShown = btnRespawn && btnRespawn->sceneObject().activeSelf();
    if (buttonShown) showRespawnKey();
    // Hides the button once the car drives again, unless a wreck needs it or
    // timeRespawnButtonRemainActive still holds it.
    if (!carDestroyed && buttonShown && speed > EventHandler::EventFunctions::MINIMUM_SPEED &&
        timeRespawnButtonIsActive < engine::Time::realtimeSinceStartup())
        enableRespawnButton(false);
    noMessageShownTime += dt;
    // Showing the hint resets noMessageShownTime too, so it is shown afresh after each further 7 s
    // without another message. It also appears when no event is running.
    if (noMessageShownTime >= NO_MESSAGE_SHOW_DURATION && !(rules && rules->eventData.isOpenWorld()))
        showPointMessage(IDLE_HINT, neutralMessage);
    // Last: a restart it may start resets everything above. Not while paused, where the key
    // would act behind the pause menu.
    if (buttonShown && engine::Time::timeScale() > 0 && respawnRequested && respawnRequested())
        onRespawnPressed();
}

void InGameUI::showRespawnKey() {
    engine::SceneObject* cap = respawnKeyCap.get();
    if (!cap) return;
    std::string name = respawnKeyName ? respawnKeyName(engine::Input::lastDevice()) : std::string();
    // Taken before the name is moved into the text below, after which its content is unspecified.
    const bool shown = !name.empty();
    if (auto* text = cap->getComponentInChildren<engine::Text>(true); text && text->text != name)
        text->text = std::move(name);
    if (cap->activeSelf() != shown) cap->setActive(shown);
}

void InGameUI::showFinished() {
    engine::Text* text = txtFinished.get();
    if (!text) return;
    text->sceneObject().setActive(true);
    text->setEnabled(true);
    text->text = "FINISHED";
}

// The bar reads the engine speed from the car's VehicleEngineSound, not from the vehicle
// controller, and drops to 0 without a car or that component.
void InGameUI::showCurrentSpeed(float currentSpeed) {
    if (engine::Text* t = txtSpeed.get()) t->text = speedText(currentSpeed);
    engine::Image* bar = imgRpm.get();
    if (!bar) return;
    engine::SceneObject* car = carloader::getSpawnedCar();
    const auto* sound = car ? car->getComponentInChildren<engine::VehicleEngineSound>(true) : nullptr;
    bar->setFillAmount(sound ? rpmFill(sound->engineRpm, sound->maxEngineRpm) : 0);
}

void InGameUI::showPointMessage(const std::string& message, const engine::Color& textColor) {
    disableMessageBoxes();
    const float duration = sameColor(textColor, redMessage)       ? RED_MESSAGE_DURATION
                           : sameColor(textColor, neutralMessage) ? NEUTRAL_MESSAGE_DURATION
                                                                  : POINT_MESSAGE_DURATION;
    if (engine::SceneObject* box = messageBox.get()) {
        box->setActive(true);
        auto* image = box->getComponentInChildren<engine::Image>(true);
        if (image) image->color = textColor;
        if (auto* text = box->getComponentInChildren<engine::Text>(true)) {
            text->text = message;
            // The message colour fills the box, so the text takes whichever of black and white
            // reads on it (on pure red, white would be 4:1, black is 5.3:1).
            text->color = engine::readableTextColor(image ? textColor : engine::Color::black());
        }
    }
    showMessageLength = duration;
    noMessageShownTime = 0;
}

void InGameUI::disableMessageBoxes() {
    setActive(messageBox, false);
}

void InGameUI::setGameState(bool gameFinished) {
    setActive(panelGame, !gameFinished);
    setActive(panelFinish, gameFinished);
    disableMessageBoxes();
}

// The caption follows carDestroyed at the moment of the call, so the flag has to be set before the
// button is shown.
void InGameUI::enableRespawnButton(bool enable) {
    engine::Button* button = btnRespawn.get();
    if (!button) return;
    button->sceneObject().setActive(enable);
    if (auto* text = button->sceneObject().getComponentInChildren<engine::Text>(true))
        text->text = carDestroyed ? "Restart" : "Respawn on checkpoint";
}

// Measured in real time, so a pause uses it up too. A later call replaces the earlier limit, even
// with a shorter one: 5 s followed at once by 1 s leaves 1 s.
void InGameUI::timeRespawnButtonRemainActive(float seconds) {
    timeRespawnButtonIsActive = engine::Time::realtimeSinceStartup() + seconds;
}

void InGameUI::respawnCarOnMissingCheckpoint() {
    showRedPointMessage("Previous checkpoint was missing");
    if (const auto& point = checkpointcollider::getRespawnPoint()) {
        changeCarPosition(*point);
        // The gate before the one to unlock is the last one passed: with gate 4 next, the caption
        // reads "Back to gate 3". With gate 1 next the number is 0 and the caption stays empty.
        playRespawnCut(timer::getCurrentCheckpointToUnlock() - 1);
    } else if (MenuPause* menu = MenuPause::Instance()) {
        menu->restartChallenge();
    } else {
        engine::logError("[InGameUI] No pause menu in the scene: the run cannot restart");
    }
}

void InGameUI::changeCarPosition(const StoreTransform& respawnPoint) {
    enableRespawnButton(false);
    engine::SceneObject* car = carloader::getSpawnedCar();
    if (!car) return;
    // Speed and spin are cleared, or the car would carry them on from its new place.
    if (engine::Rigidbody* body = carloader::getSpawnedCarBody()) {
        body->setVelocity(engine::Vec3(0));
        body->setAngularVelocity(engine::Vec3(0));
    }
    respawnPoint.setTransform(car->transform());
    if (VehicleTouchCameraController* camera = race_camera::cameraScript("InGameUI", "camera reset"))
        camera->ResetCamera();
}

// Only raises the flag and shows the explosion; the restart button, the message and the drive
// force of 0 follow in Update.
void InGameUI::setCarDestroyed() {
    carDestroyed = true;
    enableExplosionEffect(true);
}

void InGameUI::enableCarChildObject(bool enable, const std::string& objectName) {
    engine::SceneObject* car = carloader::getSpawnedCar();
    if (!car) return;
    if (engine::SceneObject* child = car->findDeep(objectName)) child->setActive(enable);
}

void InGameUI::removeSmokeAndExplosionEffect() {
    carDestroyed = false;
    enableSmokeEffect(false);
    enableExplosionEffect(false);
}

namespace {
// The paths name scene objects, so renaming or moving one there needs the same change here. The
// widgets under panelGame leave the screen with it when setGameState shows the finish panel.
constexpr WidgetBinding<InGameUI> WIDGETS[] = {
    widget<&InGameUI::panelGame>("panelGame"),
    widget<&InGameUI::panelFinish>("panelFinish"),
    widget<&InGameUI::imgRespawnCut>("panelGame/imgRespawnCut"),
    widget<&InGameUI::txtRespawnCut>("panelGame/imgRespawnCut/Text"),
    widget<&InGameUI::damageBar>("panelGame/damageBar"),
    widget<&InGameUI::imgDamageBar>("panelGame/damageBar/imgDamageBar"),
    widget<&InGameUI::imgWarningOil>("panelGame/imgWarningOil"),
    widget<&InGameUI::imgWarningEngine>("panelGame/imgWarningEngine"),
    widget<&InGameUI::messageBox>("panelGame/messageBox"),
    widget<&InGameUI::btnRespawn>("panelGame/btnRespawn"),
    widget<&InGameUI::respawnKeyCap>("panelGame/btnRespawn/keyCap"),
    widget<&InGameUI::points>("panelGame/points"),
    widget<&InGameUI::time>("panelGame/time"),
    widget<&InGameUI::txtSpeed>("panelGame/txtSpeed"),
    widget<&InGameUI::txtFinished>("panelGame/txtFinished"),
    widget<&InGameUI::imgRpm>("panelGame/imgRpm"),
    widget<&InGameUI::txtGear>("panelGame/txtGear"),
    widget<&InGameUI::txtGates>("panelGame/txtGates"),
    widget<&InGameUI::imgNextGate>("panelGame/imgNextGate"),
    widget<&InGameUI::btnChangeCamera>("panelGame/btnChangeCamera"),
    widget<&InGameUI::panelPause>("panelPause"),
    widget<&InGameUI::panelSettings>("panelSettings"),
};
} // namespace

void InGameUI::bindWidgets() {
    ::bindWidgets<InGameUI>(*this, WIDGETS);
}
