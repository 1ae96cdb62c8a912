// game/driving/car_aic.h — a computer car that laps a loop of waypoints on its own simple
// drivetrain: two driven, steered front wheels, gears shifted by engine speed, an engine sound.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/object.h"

#include <vector>

namespace engine {
class AudioSource;
class SceneObject;
class WheelCollider;
} // namespace engine

class CarAIC : public engine::Component {
public:
    engine::Ref<engine::WheelCollider> FrontLeftWheel, FrontRightWheel;
    /// The names of the front wheels' objects below the car's own.
    static constexpr const char* FRONT_LEFT_WHEEL = "WheelFL";
    static constexpr const char* FRONT_RIGHT_WHEEL = "WheelFR";
    /// Its local position becomes the car's centre of mass.
    engine::Ref<engine::SceneObject> centerOfMass;
    /// The name of that object below the car's own.
    static constexpr const char* CENTER_OF_MASS = "CenterOfMass";
    /// Ratio per gear, lowest gear first.
    std::vector<float> GearRatio;
    int CurrentGear = 0;
    float EngineTorque = 600; ///< N·m before the gear ratio
    float MaxEngineRPM = 3000, MinEngineRPM = 1000;
    float EngineRPM = 0;
    /// Parent of the waypoints, taken depth first in hierarchy order.
    engine::Ref<engine::SceneObject> waypointContainer;
    std::vector<engine::Ref<engine::SceneObject>> waypoints;
    int currentWaypoint = 0;
    float inputSteer = 0;  ///< −1..1, positive right
    float inputTorque = 0; ///< 0..1
    engine::Ref<engine::AudioSource> audiosource;
    bool audiosourcealreadyenabled = false;

    /// m from a waypoint at which the next one becomes current.
    static constexpr float WAYPOINT_REACHED = 20;
    /// Steering angle of the front wheels at full input, degrees.
    static constexpr float MAX_STEER_ANGLE = 10;

    /// Fills the object fields from the car's tree (see `WIDGETS` in car_aic.cpp).
    void bindWidgets();

protected:
    void Awake() override;
    void Update() override;

private:
    void navigate();
    void shiftGears(float frontLeftRpm);
    bool warned_ = false;
};
