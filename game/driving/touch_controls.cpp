/*
 * Creates the widgets of every steering mode as scene objects and activates only those of the
 * current mode, so the other sets exist but stay hidden. The pedals hang directly under the
 * controls object and are switched one by one, while the joysticks and the buttons each sit under
 * a parent that is switched as a whole. The buttons write into one shared steeringButtons
 * component through press and release listeners. Binding the driving object's widgets comes last,
 * when every object has been created.
 */
#include "game/driving/touch_controls.h"

#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "game/driving/driving_extensions.h"
#include "game/driving/steering_buttons.h"
#include "game/driving/virtual_joystick.h"

#include <tuple>

using namespace engine;

void TouchControls::build(Scene& s, SceneObject& controls, DrivingExtensions& driving) {
    using Mode = DrivingExtensions::Steeringmode;
    const Mode mode = DrivingExtensions::Inputmode;
    for (const char* name : {"pedalThrottle", "pedalBrake"}) {
        SceneObject& pedal = s.createObject(name, &controls);
        pedal.addComponent<Image>();
        s.createObject("Released", &pedal).addComponent<Image>();
        SceneObject& pressed = s.createObject("Pressed", &pedal);
        pressed.addComponent<Image>();
        // Starts hidden, so an untouched pedal shows its Released picture.
        pressed.setActive(false);
        pedal.setActive(mode == Mode::Accelerometer);
    }
    SceneObject& sticks = s.createObject("joystickUI", &controls);
    sticks.setActive(mode == Mode::Joystick);
    for (const char* name : {"leftJoystick", "rightJoystick"}) {
        SceneObject& background = s.createObject(name, &sticks);
        background.addComponent<Image>();
        // The knob lets touches through, so they reach the background, where the drag and press
        // handlers sit.
        s.createObject("Knob", &background).addComponent<Image>().raycastTarget = false;
        // Added once the knob exists, because the joystick's knob is the background's first child.
        background.addComponent<VirtualJoystick>();
    }
    SceneObject& buttons = s.createObject("ButtonsUI", &controls);
    buttons.setActive(mode == Mode::Buttons);
    auto& steering = buttons.addComponent<steeringButtons>();
    using Handler = void (steeringButtons::*)();
    const std::tuple<const char*, Handler, Handler> wiring[] = {
        {"btnLeft", &steeringButtons::Leftpressed, &steeringButtons::Leftreleased},
        {"btnRight", &steeringButtons::Righpressed, &steeringButtons::Rightreleased},
        {"btnGas", &steeringButtons::Trottlepressed, &steeringButtons::Trottlereleased},
        {"btnBrake", &steeringButtons::Breakpressed, &steeringButtons::Breakreleased}};
    for (const auto& [name, press, release] : wiring) {
        SceneObject& o = s.createObject(name, &buttons);
        o.addComponent<Image>();
        auto& trigger = o.addComponent<EventTrigger>();
        const Ref<steeringButtons> target(&steering);
        // The init captures copy the member pointers, so the listener does not depend on the local
        // table after this method returns. The reference is tested at each event, which makes a
        // press without a living component do nothing.
        trigger.addListener(EventTriggerType::PointerDown, [target, press = press](PointerEventData&) {
            if (target) (target.get()->*press)();
        });
        trigger.addListener(EventTriggerType::PointerUp, [target, release = release](PointerEventData&) {
            if (target) (target.get()->*release)();
        });
    }
    driving.bindWidgets();
}
