// game/scenes/car_models.h — the catalogue's cars as real vehicles: each car's model template is
// a driving car built from its model setup, with the child objects the race looks for.
#pragma once
#include "game/scenes/models/car_body.h"

class Car;
namespace engine {
class Scene;
class SceneObject;
} // namespace engine

class CarModels {
public:
    CarModels() = delete;

    /// A complete car named after its model, with its configured driving values; the effect
    /// children start hidden.
    static engine::SceneObject& build(engine::Scene& scene, const Car& car);
    /// The body the car is drawn with, in its selected paint.
    [[nodiscard]] static CarBodyDef looks(const Car& car);
    /// Registers "CarPrefabs/" + model for every car of the catalogue.
    static void registerAll();
};
