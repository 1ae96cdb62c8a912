#include "game/race/countdown.h"

#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "game/framework/menu_pause.h"
#include "game/race/carloader.h"

#include <string>

// A restart starts the countdown before any restart-aware object resets, so the countdown
// starts before every one of them and so subscribes first.
countdown::countdown() { setExecutionOrder(-200); }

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
    if (MenuPause* menu = MenuPause::Instance()) menu->OnGameRestartedAwake.remove<&countdown::activateCountdown>(this);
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
    engine::Rigidbody* body = carloader::getSpawnedCarBody();
    if (!body) return;
    body->setConstraints(enable ? engine::RigidbodyConstraints::NONE : FROZEN_CONSTRAINTS);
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
