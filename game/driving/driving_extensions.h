// game/driving/driving_extensions.h — the player's devices as a car's source: the active steering
// mode's controls and the keyboard become the steering, pedals, handbrake and Control of the car.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/pointer_event.h"
#include "engine/vehicle/vehicle_input_stage.h"
#include "game/framework/in_game_script.h"
#include "game/progression/persistent_keys.h"

#include <functional>
#include <string_view>

class steeringButtons;
class VirtualJoystick;

/// The race scene hands `playerControls()` to the player's car; its input stage asks it at every
/// physics step.
class DrivingExtensions : public InGameScript<DrivingExtensions> {
public:
    enum class Steeringmode { Accelerometer = 0, Joystick = 1, Buttons = 2 };

    static constexpr const char* STEERING_AMPLIFICATION_KEY = PersistentKeys::STEERING_AMPLIFICATION;
    static constexpr float STEERING_AMPLIFICATION_DEFAULT = PersistentKeys::STEERING_AMPLIFICATION_DEFAULT;

    /// The active mode, for the whole app run; the settings write it.
    static inline Steeringmode Inputmode = Steeringmode::Accelerometer;
    /// Tilt sensitivity; read from the plain store when a race scene starts.
    static inline float steeringamplification = STEERING_AMPLIFICATION_DEFAULT;
    /// The device's resting x acceleration in g, taken as straight ahead by the tilt mode; the
    /// settings' calibration stores it and a race scene reads it when it starts.
    static inline float tiltZero = 0;
    /// Steering value of the joystick and buttons modes, refreshed each frame.
    static inline float steerinputjoystick = 0;
    /// Whether the race is over (the pedal pictures then stay as they are); the race clock sets
    /// it. Unset reads as "still running".
    static inline std::function<bool()> isRaceFinished;

    using TouchHandler = std::function<void(engine::PointerEventData&)>;

    bool throttlePressedEvent = false;
    bool brakePressedEvent = false;
    /// The last values given out, 0..1; they drive the pedal pictures.
    float forwardInput = 0;
    float reverseInput = 0;

    engine::Ref<engine::SceneObject> pedalThrottle, pedalBrake;
    engine::Ref<engine::SceneObject> pedalThrottleReleased, pedalThrottlePressed;
    engine::Ref<engine::SceneObject> pedalBrakeReleased, pedalBrakePressed;
    engine::Ref<VirtualJoystick> leftJoystick;  ///< throttle and brake (vertical)
    engine::Ref<VirtualJoystick> rightJoystick; ///< steering (horizontal)
    engine::Ref<steeringButtons> Steeringinput;
    /// Fills the control fields from the race's "TouchControls" (see `WIDGETS` in
    /// driving_extensions.cpp).
    void bindWidgets();

    /// -1 full left .. 1 full right; the keyboard (A, D, arrows) wins over the touch controls.
    /// Tilt values may lie outside -1..1.
    [[nodiscard]] static float getSteerInput(std::string_view axisName);
    [[nodiscard]] static float computeMobileSteerInput();
    /// 0..1 each, from the throttle-and-brake axis and the active mode's controls.
    [[nodiscard]] float getForwardInput(std::string_view axisName);
    [[nodiscard]] float getReverseInput(std::string_view axisName);

    static void setSteeringmode(Steeringmode mode) { Inputmode = mode; }
    [[nodiscard]] static Steeringmode getSteeringmode() { return Inputmode; }
    static void setSteeringamplification(float amplification) { steeringamplification = amplification; }

    /// The source for the player's car, alive as long as this component.
    [[nodiscard]] engine::DriveSourceRef playerControls() { return {*this, vehicleSource_}; }

    void OnThrottlePressed(engine::PointerEventData&) { throttlePressedEvent = true; }
    void OnThrottleReleased(engine::PointerEventData&) { throttlePressedEvent = false; }
    void OnBrakePressed(engine::PointerEventData&) { brakePressedEvent = true; }
    void OnBrakeReleased(engine::PointerEventData&) { brakePressedEvent = false; }

protected:
    void Init() override;
    void Start_() override;
    void Update() override;

private:
    void registerPedalHandler(engine::SceneObject* pedal, const TouchHandler& press,
                              const TouchHandler& release);
    void registerEventHandler();
    static void showPedal(engine::SceneObject* pressed, engine::SceneObject* released, bool down);
    /// Logs a missing control of the active mode once per scene.
    void reportMissing(const char* what);
    /// One pedal, 0..1: the axis read in `sign`'s direction (1 forward, -1 reverse), then the active
    /// mode's control for it: the stronger of the keyboard and the on-screen button, the joystick
    /// past its dead zone, or the touch pedal held.
    [[nodiscard]] float pedalInput(std::string_view axisName, float sign, float steeringButtons::*button,
                                   bool pedalHeld);

    /// Answers the car's input stage from the devices and this mode's controls.
    class VehicleSource final : public engine::DriveInputSource {
    public:
        explicit VehicleSource(DrivingExtensions& owner) : owner_(&owner) {}
        VehicleSource(const VehicleSource&) = delete;
        VehicleSource& operator=(const VehicleSource&) = delete;
        [[nodiscard]] engine::DriveControls read(const engine::DriveAxes& axes) override;

    private:
        DrivingExtensions* owner_;
    };

    VehicleSource vehicleSource_{*this};
    bool reportedMissing_ = false;
    static inline engine::StaticReset reset_{[] {
        Inputmode = Steeringmode::Accelerometer;
        steeringamplification = STEERING_AMPLIFICATION_DEFAULT;
        steerinputjoystick = 0;
        tiltZero = 0;
        isRaceFinished = nullptr;
    }};
};
