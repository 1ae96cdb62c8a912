// game/driving/driving_extensions.cpp
#include "game/driving/driving_extensions.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/storage/store_session.h"
#include "engine/ui/event_trigger.h"
#include "game/driving/steering_buttons.h"
#include "game/driving/virtual_joystick.h"
#include "game/framework/widget_binding.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {
// Applies to the joystick's pedals only. A deflection up to this reads as 0 and one above it
// passes unscaled, so the pedal starts just over 0.1.
constexpr float JOYSTICK_DEAD_ZONE = 0.1f;

// The keys bound to the steering axis, as the player may have rebound them.
bool steeringKeyHeld(std::string_view axisName) {
    const InputSystem* input = Input::current();
    if (!input) return false;
    for (const AxisDefinition& a : input->axes()) {
        // More than one entry may carry the axis name; those not driven by keys are passed over.
        if (a.source != AxisSource::KeyOrButton || a.name != axisName) continue;
        for (Key k : {a.negativeKey, a.positiveKey, a.altNegativeKey, a.altPositiveKey})
            if (k != Key::None && input->key(k)) return true;
    }
    return false;
}
} // namespace

// The axis counts only while one of its keys is down. Once the last is released the touch value
// applies at once, whatever the axis still reads.
float DrivingExtensions::getSteerInput(std::string_view axisName) {
    if (steeringKeyHeld(axisName)) return std::clamp(Input::getAxis(axisName), -1.0f, 1.0f);
    return computeMobileSteerInput();
}

float DrivingExtensions::computeMobileSteerInput() {
    if (Inputmode != Steeringmode::Accelerometer) return steerinputjoystick;
    const float a = Input::acceleration().x - tiltZero;
    // a * |a| keeps the sign, so left and right match. With amplification 1, a tilt of 0.4 gives
    // 0.46 + 0.16 = 0.62 and -0.4 gives -0.62; 0.8 gives 1.56, which is not clamped here.
    return a + 0.15f * a + steeringamplification * a * std::abs(a);
}

float DrivingExtensions::pedalInput(std::string_view axisName, float sign, float steeringButtons::*button,
                                    bool pedalHeld) {
    // Both pedals share one axis: at -0.7 the reverse call (sign -1) gets 0.7 and the forward call
    // gets 0.
    const float v = std::clamp(sign * Input::getAxis(axisName), 0.0f, 1.0f);
    switch (Inputmode) {
    case Steeringmode::Buttons:
        // The keyboard keeps working in this mode too, so the stronger of the two wins.
        if (const steeringButtons* buttons = Steeringinput.get()) return std::max(buttons->*button, v);
        reportMissing("steering buttons");
        break;
    case Steeringmode::Joystick:
        if (leftJoystick) {
            // Pulled to -0.6 the stick gives 0.6 brake and no throttle. While this joystick is
            // there, the keyboard value is not used.
            const float j = sign * leftJoystick->Vertical();
            return j > JOYSTICK_DEAD_ZONE ? j : 0;
        }
        reportMissing("left joystick");
        break;
    case Steeringmode::Accelerometer:
        if (pedalHeld) return 1;
        break;
    }
    // Reached when the mode's control is missing or no touch pedal is held: the keyboard alone
    // decides.
    return v;
}

float DrivingExtensions::getForwardInput(std::string_view axisName) {
    forwardInput = pedalInput(axisName, 1, &steeringButtons::forwardInput, throttlePressedEvent);
    return forwardInput;
}

float DrivingExtensions::getReverseInput(std::string_view axisName) {
    reverseInput = pedalInput(axisName, -1, &steeringButtons::reverseInput, brakePressedEvent);
    return reverseInput;
}

void DrivingExtensions::Init() {
    // A press left without its release would otherwise hold the pedal at full in the tilt mode.
    throttlePressedEvent = false;
    brakePressedEvent = false;
    forwardInput = 0;
    reverseInput = 0;
}

void DrivingExtensions::Start_() {
    steeringamplification = PlayerPrefs::getFloat(STEERING_AMPLIFICATION_KEY, STEERING_AMPLIFICATION_DEFAULT);
    const float zero = PlayerPrefs::getFloat(PersistentKeys::TILT_ZERO, 0);
    // std::clamp lets NaN through, and a NaN zero would turn every tilt reading into NaN, so a
    // value that is not finite becomes 0.
    tiltZero = std::isfinite(zero) ? std::clamp(zero, -1.0f, 1.0f) : 0.0f;
    registerEventHandler();
}

DriveControls DrivingExtensions::VehicleSource::read(const DriveAxes& axes) {
    DriveControls c;
    c.handbrake = Input::getAxis(axes.handbrake);
    c.steer = getSteerInput(axes.steer);
    // This call and the next also refresh forwardInput and reverseInput, so the pedal pictures
    // follow what the car was last given.
    c.forward = owner_->getForwardInput(axes.throttleAndBrake);
    c.reverse = owner_->getReverseInput(axes.throttleAndBrake);
    c.reverseKeyHeld = Input::getKey(Key::LeftControl) || Input::getKey(Key::RightControl);
    return c;
}

void DrivingExtensions::registerEventHandler() {
    registerPedalHandler(
        pedalThrottle.get(), [this](PointerEventData& d) { OnThrottlePressed(d); },
        [this](PointerEventData& d) { OnThrottleReleased(d); });
    registerPedalHandler(
        pedalBrake.get(), [this](PointerEventData& d) { OnBrakePressed(d); },
        [this](PointerEventData& d) { OnBrakeReleased(d); });
}

void DrivingExtensions::registerPedalHandler(SceneObject* pedal, const TouchHandler& press,
                                             const TouchHandler& release) {
    // Each pedal is checked by itself, so one missing area leaves the other working.
    if (!pedal) {
        logError("[DrivingExtensions] A pedal's touch area is not set; that pedal does nothing");
        return;
    }
    // Enter as well as down, exit as well as up: a finger sliding onto a pedal presses it, and one
    // sliding off releases it.
    EventTrigger* trigger = pedal->getComponent<EventTrigger>();
    if (!trigger) trigger = &pedal->addComponent<EventTrigger>();
    // The handlers only set or clear a flag, so Enter followed by Down for the same touch changes
    // nothing more.
    trigger->addListener(EventTriggerType::PointerEnter, press);
    trigger->addListener(EventTriggerType::PointerDown, press);
    trigger->addListener(EventTriggerType::PointerUp, release);
    trigger->addListener(EventTriggerType::PointerExit, release);
}

void DrivingExtensions::showPedal(SceneObject* pressed, SceneObject* released, bool down) {
    if (pressed) pressed->setActive(down);
    if (released) released->setActive(!down);
}

void DrivingExtensions::Update() {
    // Calling an empty std::function throws, so it is tested first.
    if (!(isRaceFinished && isRaceFinished())) {
        showPedal(pedalThrottlePressed.get(), pedalThrottleReleased.get(), forwardInput > 0.5f);
        showPedal(pedalBrakePressed.get(), pedalBrakeReleased.get(), reverseInput > 0.5f);
    }
    switch (Inputmode) {
    case Steeringmode::Joystick:
        if (rightJoystick) {
            // Full deflection steers fully; a broken value reads as centred.
            const float h = rightJoystick->Horizontal();
            steerinputjoystick = std::isnan(h) ? 0 : std::clamp(h, -1.0f, 1.0f);
        } else {
            // Without this the last deflection would go on steering.
            steerinputjoystick = 0;
            reportMissing("right joystick");
        }
        break;
    case Steeringmode::Buttons:
        steerinputjoystick = Steeringinput ? Steeringinput->steering : 0;
        if (!Steeringinput) reportMissing("steering buttons");
        break;
    // Nothing to refresh: computeMobileSteerInput reads the tilt whenever it is asked.
    case Steeringmode::Accelerometer:
        break;
    }
}

void DrivingExtensions::reportMissing(const char* what) {
    // One flag serves all controls. Update and pedalInput come here again and again, so only the
    // first missing control is logged.
    if (reportedMissing_) return;
    reportedMissing_ = true;
    logError(std::string("[DrivingExtensions] The active steering mode has no ") + what +
             " in this scene; only the keyboard drives");
}

namespace {
// The pictures are separate objects below each touch area, so showPedal can switch them while the
// area itself stays active for touches.
constexpr WidgetBinding<DrivingExtensions> WIDGETS[] = {
    widget<&DrivingExtensions::pedalThrottle>("/TouchControls/pedalThrottle"),
    widget<&DrivingExtensions::pedalThrottleReleased>("/TouchControls/pedalThrottle/Released"),
    widget<&DrivingExtensions::pedalThrottlePressed>("/TouchControls/pedalThrottle/Pressed"),
    widget<&DrivingExtensions::pedalBrake>("/TouchControls/pedalBrake"),
    widget<&DrivingExtensions::pedalBrakeReleased>("/TouchControls/pedalBrake/Released"),
    widget<&DrivingExtensions::pedalBrakePressed>("/TouchControls/pedalBrake/Pressed"),
    widget<&DrivingExtensions::leftJoystick>("/TouchControls/joystickUI/leftJoystick"),
    widget<&DrivingExtensions::rightJoystick>("/TouchControls/joystickUI/rightJoystick"),
    widget<&DrivingExtensions::Steeringinput>("/TouchControls/ButtonsUI"),
};
} // namespace

// The leading :: reaches the free template; without it the member of the same name would be found
// first and hide it.
void DrivingExtensions::bindWidgets() {
    ::bindWidgets<DrivingExtensions>(*this, WIDGETS);
}
