#include "game/settings/touch_controls_presence.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/driving/driving_extensions.h"
#include "game/driving/steering_buttons.h"
#include "game/driving/virtual_joystick.h"
#include "game/framework/widget_binding.h"
#include "game/race/in_game_ui.h"

namespace {
// A hidden control gets no lift of the finger that held it, so it lets go as it hides: a pedal
// held into the pause menu would otherwise drive on after it.
void letGo() {
    DrivingExtensions* d = DrivingExtensions::Instance();
    if (!d) return;
    d->throttlePressedEvent = false;
    d->brakePressedEvent = false;
    if (steeringButtons* b = d->Steeringinput.get()) {
        b->Leftreleased();
        b->Trottlereleased();
        b->Breakreleased();
    }
    for (VirtualJoystick* j : {d->leftJoystick.get(), d->rightJoystick.get()})
        if (j) j->inputVector = engine::Vec3(0);
}
} // namespace

bool TouchControlsPresence::touchAfter(bool before, engine::InputDevice device) {
    switch (device) {
    case engine::InputDevice::Touch:
        return true;
    case engine::InputDevice::Keyboard:
    case engine::InputDevice::Gamepad:
        return false;
    case engine::InputDevice::Pointer:
    case engine::InputDevice::None:
        break;
    }
    return before;
}

bool TouchControlsPresence::controlsShown() {
    if (!touchInUse || engine::Time::timeScale() <= 0) return false;
    const InGameUI* ui = InGameUI::Instance();
    // The tutorial's screens switch the race screen off; the finish swaps its panel.
    return ui && ui->sceneObject().activeInHierarchy() && ui->panelGame && ui->panelGame->activeSelf();
}

void TouchControlsPresence::apply() {
    touchInUse = touchAfter(touchInUse, engine::Input::lastDevice());
    engine::SceneObject* root = controls.get();
    if (!root) return;
    const bool shown = controlsShown();
    if (root->activeSelf() == shown) return;
    if (!shown) letGo();
    root->setActive(shown);
}

namespace {
constexpr WidgetBinding<TouchControlsPresence> WIDGETS[] = {
    widget<&TouchControlsPresence::controls>("/TouchControls")};
} // namespace

void TouchControlsPresence::bindWidgets() {
    ::bindWidgets<TouchControlsPresence>(*this, WIDGETS);
}
