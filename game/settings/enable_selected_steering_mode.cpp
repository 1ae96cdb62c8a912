/*
 * Activates the control objects that match a steering mode, deactivates the others, skips
 * references that are unset, and records the mode in a static of the driving layer.
 */
#include "game/settings/enable_selected_steering_mode.h"

#include "game/settings/menu_settings.h"

namespace {
void setActive(const engine::Ref<engine::SceneObject>& o, bool active) {
    if (engine::SceneObject* object = o.get()) object->setActive(active);
}
} // namespace

void EnableSelectedSteeringMode::EnabledSelectedSteeringmode(Steeringmode mode) {
    setActive(accelerometerUI, mode == Steeringmode::Accelerometer);
    for (const auto& part : accelerometerUIParts)
        setActive(part, mode == Steeringmode::Accelerometer);
    setActive(joystickUI, mode == Steeringmode::Joystick);
    setActive(ButtonsUI, mode == Steeringmode::Buttons);
    DrivingExtensions::Inputmode = mode;
}

void EnableSelectedSteeringMode::OnEnable() {
    // Inputmode is static and readable even without a race, so the instance check decides whether
    // its value counts; otherwise the stored mode is used and also copied into Inputmode.
    EnabledSelectedSteeringmode(DrivingExtensions::Instance()
                                    ? DrivingExtensions::Inputmode
                                    : MenuSettings::getSteeringModefromPlayerPrefs());
}
