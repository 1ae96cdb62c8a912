// tests/game/driving/driving_scene.h — a race HUD with every steering control: two pedals, two
// joysticks, four buttons, the driving input and the pause menu, on an overlay canvas in pixels.
#pragma once
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/ui_driver.h"
#include "engine/vehicle/car_builder.h"
#include "engine/vehicle/vehicle_controller.h"
#include "engine/vehicle/vehicle_input_stage.h"
#include "game/driving/driving_extensions.h"
#include "game/driving/steering_buttons.h"
#include "game/driving/virtual_joystick.h"
#include "game/framework/menu_pause.h"

#include <functional>

namespace driving_test {

using engine::SceneObject;
using engine::Vec2;

// `corner` is the lower left corner, measured in pixels from the parent's lower left corner.
inline engine::Image& makeImage(SceneObject& parent, const char* name, const Vec2& corner, const Vec2& size) {
    SceneObject& o = engine::createUiObject(parent, name);
    engine::rectTransformOf(o).place(Vec2(0), corner, size);
    return o.addComponent<engine::Image>();
}

/// A joystick background with its pivot at the lower right corner and a knob as first child.
inline VirtualJoystick& makeStick(SceneObject& canvas, const char* name, const Vec2& corner,
                                  const Vec2& size) {
    engine::Image& bg = makeImage(canvas, name, corner, size);
    engine::RectTransform& rt = bg.rectTransform();
    // The position refers to the pivot, so moving the pivot to the right edge needs a shift by the
    // width to keep the rectangle in place. For corner (50, 50) and size 200 the pivot lands on
    // (250, 50), and the stick still covers 50 to 250 both ways.
    rt.setPivot(Vec2(1, 0));
    rt.setAnchoredPosition(corner + Vec2(size.x, 0));
    SceneObject& knob = engine::createUiObject(bg.sceneObject(), "Knob");
    engine::rectTransformOf(knob).place(Vec2(0.5f), Vec2(0), Vec2(60));
    // The knob lies over the background. If it caught the finger, the press would land on it
    // instead of on the background, which carries the joystick.
    knob.addComponent<engine::Image>().raycastTarget = false;
    return bg.sceneObject().addComponent<VirtualJoystick>();
}

/// A button wired like the scene wires the steering buttons: press and release handlers.
inline void makeButton(SceneObject& canvas, const char* name, const Vec2& corner, std::function<void()> press,
                       std::function<void()> release) {
    auto& trigger =
        makeImage(canvas, name, corner, Vec2(100)).sceneObject().addComponent<engine::EventTrigger>();
    // The handlers are copied into the listeners, since these are called long after makeButton has
    // returned.
    trigger.addListener(engine::EventTriggerType::PointerDown,
                        [press](engine::PointerEventData&) { press(); });
    trigger.addListener(engine::EventTriggerType::PointerUp,
                        [release](engine::PointerEventData&) { release(); });
}

// Builds the whole scene in its constructor and steps it once, so a test can touch controls right
// away. The raw pointers refer to objects owned by the scene and are valid only while those exist;
// a test that destroys one must not use its pointer afterwards.
struct DrivingScene {
    static constexpr Vec2 STICK_SIZE{200, 200};
    static constexpr Vec2 LEFT_STICK{50, 50};
    static constexpr Vec2 RIGHT_STICK{400, 50};
    // These points must agree with the rectangles in build(): the throttle starts at (900, 50) and
    // measures 150 by 250, so its centre is (900 + 75, 50 + 125) = (975, 175).
    static constexpr Vec2 THROTTLE{975, 175}; // pedal centres
    static constexpr Vec2 BRAKE{1135, 175};
    static constexpr Vec2 LEFT{100, 450}; // button centres
    static constexpr Vec2 RIGHT{250, 450};
    static constexpr Vec2 GAS{950, 450};
    static constexpr Vec2 STOP{1100, 450};

    // Must stay declared before `ui`, which is constructed from it and is destroyed first.
    engine::Harness h;
    engine::UiDriver ui{h};
    DrivingExtensions* driving = nullptr;
    steeringButtons* buttons = nullptr;
    VirtualJoystick* leftStick = nullptr;
    VirtualJoystick* rightStick = nullptr;
    SceneObject *throttleUp = nullptr, *throttleDown = nullptr, *brakeUp = nullptr, *brakeDown = nullptr;

    // Stays null unless the scene is made with a car.
    engine::VehicleController* car = nullptr;

    /// With `withCar`, a physics world, flat ground and a car on it.
    explicit DrivingScene(DrivingExtensions::Steeringmode mode, bool withCar = false) : withCar_(withCar) {
        // The mode is static and keeps its value from one scene to the next, so every scene sets
        // it, and does so before the controls are created and started.
        DrivingExtensions::Inputmode = mode;
        // The physics world has to be there before the scene brings in its colliders and the car.
        if (withCar) h.app().addSubsystem(std::make_unique<engine::PhysicsWorld>());
        h.loadScene("Race", [this](engine::Scene& s) { build(s); });
        h.step(); // everything starts
    }

    /// Where a finger must be for the joystick values (x, z), each -1..1.
    static Vec2 stickPoint(const Vec2& corner, float x, float z) {
        // Maps -1..1 onto the stick's width and height: (0, 0) is its centre, 100 pixels in from
        // the corner each way, and (1, 1) its upper right corner.
        return corner + Vec2((x + 1) / 2 * STICK_SIZE.x, (z + 1) / 2 * STICK_SIZE.y);
    }
    // Steering is read through a static method, while the pedals need the instance; forward() and
    // reverse() therefore fail once `driving` has been destroyed.
    float steer() const { return DrivingExtensions::getSteerInput("Horizontal"); }
    float forward() const { return driving->getForwardInput("Vertical"); }
    float reverse() const { return driving->getReverseInput("Vertical"); }

private:
    bool withCar_;
    void build(engine::Scene& s) {
        if (withCar_) {
            SceneObject& ground = s.createObject("Ground");
            // The box is 1 high and centred at -0.5, so its top lies at height 0. The car starts a
            // little above that and drops onto it.
            ground.transform().setPosition({0, -0.5f, 0});
            ground.addComponent<engine::BoxCollider>(engine::Vec3(200, 1, 200));
            SceneObject& root = s.createObject("Car");
            root.transform().setPosition({0, 0.6f, 0});
            car = &engine::buildCar(root);
        }
        s.createObject("Pause").addComponent<MenuPause>();
        SceneObject& canvas = s.createObject("Canvas");
        engine::rectTransformOf(canvas);
        canvas.addComponent<engine::Canvas>();

        SceneObject& throttle = makeImage(canvas, "Throttle", {900, 50}, {150, 250}).sceneObject();
        SceneObject& brake = makeImage(canvas, "Brake", {1060, 50}, {150, 250}).sceneObject();
        // Each pedal has one child for its released and one for its pressed picture; both are
        // handed to the driving input below.
        throttleUp = &engine::createUiObject(throttle, "Released");
        throttleDown = &engine::createUiObject(throttle, "Pressed");
        brakeUp = &engine::createUiObject(brake, "Released");
        brakeDown = &engine::createUiObject(brake, "Pressed");

        leftStick = &makeStick(canvas, "LeftStick", LEFT_STICK, STICK_SIZE);
        rightStick = &makeStick(canvas, "RightStick", RIGHT_STICK, STICK_SIZE);

        buttons = &s.createObject("Buttons").addComponent<steeringButtons>();
        // The handlers capture this pointer by value, so they depend on neither the local variable
        // nor the DrivingScene object.
        steeringButtons* b = buttons;
        // The constants are centres and makeButton takes the lower left corner; half of the 100
        // pixel button is therefore subtracted.
        makeButton(
            canvas, "Left", LEFT - Vec2(50), [b] { b->Leftpressed(); }, [b] { b->Leftreleased(); });
        makeButton(
            canvas, "Right", RIGHT - Vec2(50), [b] { b->Righpressed(); }, [b] { b->Rightreleased(); });
        makeButton(
            canvas, "Gas", GAS - Vec2(50), [b] { b->Trottlepressed(); }, [b] { b->Trottlereleased(); });
        makeButton(
            canvas, "Stop", STOP - Vec2(50), [b] { b->Breakpressed(); }, [b] { b->Breakreleased(); });

        // Created after the controls because it is given references to them. All are set before
        // the constructor's first step, in which the components start.
        driving = &s.createObject("Driving").addComponent<DrivingExtensions>();
        // As the race's car loader does: the player's controls drive the car.
        if (car) car->getComponent<engine::VehicleInputStage>()->source = driving->playerControls();
        driving->pedalThrottle = throttle.ref();
        driving->pedalBrake = brake.ref();
        driving->pedalThrottleReleased = throttleUp->ref();
        driving->pedalThrottlePressed = throttleDown->ref();
        driving->pedalBrakeReleased = brakeUp->ref();
        driving->pedalBrakePressed = brakeDown->ref();
        driving->leftJoystick = engine::Ref<VirtualJoystick>(leftStick);
        driving->rightJoystick = engine::Ref<VirtualJoystick>(rightStick);
        driving->Steeringinput = engine::Ref<steeringButtons>(buttons);
    }
};

} // namespace driving_test
