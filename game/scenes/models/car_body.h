// game/scenes/models/car_body.h — the game's low-poly off-road car: painted body, cabin with glass,
// bumpers, lamps, a driver, and four wheels that steer and spin.
#pragma once
#include "engine/render/material.h"
#include "engine/scene/component.h"

#include <array>
#include <string>

namespace engine {
class Scene;
class ParticleEmitter;
class SceneObject;
} // namespace engine

enum class CarShape { Heavy4x4, Buggy, Pickup, RallyHatch, TrophyTruck, ClassicJeep, SportSuv, DesertRacer };

/// Dimensions in m. The car faces +Z with its origin on the ground between the axles.
struct CarBodyDef {
    CarShape shape = CarShape::Heavy4x4;
    float length = 4.3f;
    float width = 1.9f;
    float height = 1.85f;   ///< ground to roof
    float wheelBase = 2.6f; ///< between the axles
    float track = 1.62f;    ///< between the wheel centres across
    float wheelRadius = 0.42f;
    float wheelWidth = 0.32f;
    engine::Color paint = engine::Color::rgba8(200, 30, 30);
    /// Painted on both doors in a roundel (0..99); 0 for none.
    int number = 0;
    /// Reflected by the paint; null for none.
    engine::CubemapPtr reflection;
    // Extras of the 4x4.
    bool bullBar = true;
    bool roofRack = true;
    bool spareWheel = true;
};

/// On a car's root object: the body its looks are built from, so the race and the menus dress
/// each car in its own shape.
class CarBodyLook final : public engine::Component {
public:
    CarBodyDef def;
};

/// Wheel order: front left, front right, rear left, rear right.
struct CarBody {
    engine::SceneObject* root = nullptr;
    engine::SceneObject* body = nullptr;
    engine::SceneObject* driver = nullptr;
    /// Pivots at the wheel centres: turn these about Y to steer.
    std::array<engine::SceneObject*, 4> wheelPivots{};
    /// The tyres under the pivots: turn these about X to roll.
    std::array<engine::SceneObject*, 4> wheels{};
    /// The paint: change its colour to repaint the car.
    engine::MaterialPtr paint;
    engine::MaterialPtr lights;
    /// Dust behind the rear wheels (left, right), off until the driving code turns them on.
    std::array<engine::ParticleEmitter*, 2> dust{};
};

/// Builds the car's objects in `scene`, under `parent` when given.
CarBody buildOffroadCar(engine::Scene& scene, const CarBodyDef& def, std::string name = "Car",
                        engine::SceneObject* parent = nullptr);
/// Steering angle (degrees, positive to the right) and roll angle (degrees) of one wheel.
void setWheelPose(const CarBody& car, int wheel, float steerDegrees, float rollDegrees);
