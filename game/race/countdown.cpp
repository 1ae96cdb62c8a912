#include "game/race/countdown.h"

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/renderable.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/vehicle/vehicle_damage.h"
#include "game/cameras/vehicle_touch_camera_controller.h"
#include "game/framework/menu_pause.h"
#include "game/framework/widget_binding.h"
#include "game/race/carloader.h"
#include "game/race/race_camera.h"

#include <string>

// A restart starts the countdown before any restart-aware object resets, so the countdown
// starts before every one of them and so subscribes first.
countdown::countdown() {
    setExecutionOrder(-200);
}

void countdown::Awake() {
    LightSingleton::Awake();
    (void)&reset_;
}

void countdown::Start() {
    if (MenuPause* menu = MenuPause::Instance())
        menu->OnGameRestartedAwake.add<&countdown::activateCountdown>(this);
    activateCountdown();
    counter = COUNTDOWN_LENGTH;
}

void countdown::OnDestroy() {
    LightSingleton::OnDestroy();
    if (MenuPause* menu = MenuPause::Instance())
        menu->OnGameRestartedAwake.remove<&countdown::activateCountdown>(this);
    if (Instance() == nullptr) countDownActive = false;
}

void countdown::activateCountdown() {
    if (engine::Text* t = txtCountdown.get()) t->setEnabled(true);
    counter = COUNTDOWN_LENGTH_AFTER_RESTART;
    countDownActive = true;
    textBoxEnabled = true;
    enableDisableDrivingScripts(false);
}

void countdown::enableDisableDrivingScripts(bool enable) {
    engine::SceneObject* car = carloader::getSpawnedCar();
    if (!car) return;
    // The behaviours: everything but the body, its shapes and its wheels, which must keep the car
    // standing on its springs (without them it sinks onto its body and is thrown up at the start),
    // and its looks, which must keep it drawn while it waits.
    for (engine::Component* c : car->getComponentsInChildren<engine::Component>(true)) {
        if (dynamic_cast<engine::Collider*>(c) || dynamic_cast<engine::Rigidbody*>(c) ||
            dynamic_cast<engine::WheelCollider*>(c) || dynamic_cast<engine::Renderable*>(c))
            continue;
        // The vehicle's own damage model stays off for the race: the rules count the damage.
        c->setEnabled(enable && !dynamic_cast<engine::VehicleDamage*>(c));
    }
    if (engine::Rigidbody* body = carloader::getSpawnedCarBody())
        body->setConstraints(enable ? engine::RigidbodyConstraints::NONE : FROZEN_CONSTRAINTS);
    if (enable)
        if (VehicleTouchCameraController* camera =
                race_camera::cameraScript("countdown", "enabling the camera"))
            camera->setEnabled(true);
}

void countdown::Update() {
    if (!textBoxEnabled) return;
    counter -= engine::Time::deltaTime();
    if (counter <= 0 && countDownActive) {
        countDownActive = false;
        enableDisableDrivingScripts(true);
    }
    if (countDownActive) {
        setText(std::to_string(static_cast<int>(counter) + 1).c_str());
    } else if (counter >= -TIME_TO_SHOW_START) {
        setText("START");
    } else {
        setText("");
        textBoxEnabled = false;
    }
}

void countdown::setText(const char* text) {
    if (engine::Text* t = txtCountdown.get()) t->text = text;
}

namespace {
constexpr WidgetBinding<countdown> WIDGETS[] = {widget<&countdown::txtCountdown>("/HUD/txtCountdown")};
} // namespace

void countdown::bindWidgets() {
    ::bindWidgets<countdown>(*this, WIDGETS);
}
