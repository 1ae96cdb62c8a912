#include "game/race/in_game_ui.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/framework/menu_pause.h"
#include "game/race/carloader.h"
#include "game/race/checkpointcollider.h"
#include "game/race/countdown.h"
#include "game/race/event_handler.h"
#include "game/race/store_transform.h"

namespace {
void setActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.get()) o->setActive(active);
}
} // namespace

bool InGameUI::sameColor(const engine::Color& a, const engine::Color& b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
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
    carDestroyed = false;
    enableSmokeEffect(false);
    enableExplosionEffect(false);
    if (maxDriveForce != UNINITIALIZED)
        if (engine::VehicleController* vehicle = carloader::getSpawnedCarController())
            vehicle->maxDriveForce = maxDriveForce;
}

void InGameUI::Start_() {
    if (engine::Button* button = btnRespawn.get())
        button->onClick.addListener([self = engine::Ref<InGameUI>(this)] {
            if (self) self->onRespawnPressed();
        });
    timeRespawnButtonIsActive = engine::Time::realtimeSinceStartup();
}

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
    if (showMessageLength >= 0) {
        showMessageLength -= engine::Time::deltaTime();
        if (showMessageLength <= 0) disableMessageBoxes();
    }
    engine::VehicleController* vehicle = carloader::getSpawnedCarController();
    if (maxDriveForce == UNINITIALIZED && vehicle) maxDriveForce = vehicle->maxDriveForce;
    if (carDestroyed) {
        enableRespawnButton(true);
        showRedPointMessage("CAR DESTROYED");
        if (vehicle) vehicle->maxDriveForce = 0;
    }
    float speed = 0;
    if (!countdown::isCountDownActive())
        if (const auto* rules = EventHandler::getRunningEvent()) speed = rules->currentSpeed;
    const bool buttonShown = btnRespawn && btnRespawn->sceneObject().activeSelf();
    if (!carDestroyed && buttonShown && speed > EventHandler::EventFunctions::MINIMUM_SPEED &&
        timeRespawnButtonIsActive < engine::Time::realtimeSinceStartup())
        enableRespawnButton(false);
}

void InGameUI::showPointMessage(const std::string& message, const engine::Color& textColor) {
    disableMessageBoxes();
    const float duration = sameColor(textColor, redMessage)       ? RED_MESSAGE_DURATION
                           : sameColor(textColor, neutralMessage) ? NEUTRAL_MESSAGE_DURATION
                                                                  : POINT_MESSAGE_DURATION;
    if (engine::SceneObject* box = messageBox.get()) {
        box->setActive(true);
        if (auto* text = box->getComponentInChildren<engine::Text>(true)) text->text = message;
        if (auto* image = box->getComponentInChildren<engine::Image>(true)) image->color = textColor;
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

void InGameUI::enableRespawnButton(bool enable) {
    engine::Button* button = btnRespawn.get();
    if (!button) return;
    button->sceneObject().setActive(enable);
    if (auto* text = button->sceneObject().getComponentInChildren<engine::Text>(true))
        text->text = carDestroyed ? "Restart" : "Respawn on checkpoint";
}

void InGameUI::timeRespawnButtonRemainActive(float time) {
    timeRespawnButtonIsActive = engine::Time::realtimeSinceStartup() + time;
}

void InGameUI::respawnCarOnMissingCheckpoint() {
    showRedPointMessage("Previous checkpoint was missing");
    if (const auto& point = checkpointcollider::getRespawnPoint()) {
        changeCarPosition(*point);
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
    if (engine::Rigidbody* body = carloader::getSpawnedCarBody()) {
        body->setVelocity(engine::Vec3(0));
        body->setAngularVelocity(engine::Vec3(0));
    }
    respawnPoint.setTransform(car->transform());
}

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
