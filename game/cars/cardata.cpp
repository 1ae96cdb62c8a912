/*
 * Gives access to the car list of the current cardata instance and registers a model template per
 * car. Everything goes through getCars, so without an instance the answers are an empty span, null
 * or 0, and no template is registered.
 */
#include "game/cars/cardata.h"

#include "engine/scene/scene_manager.h"

#include <algorithm>

// The span views the instance's own vector: writes change the catalogue, and adding or removing
// cars can leave the span dangling.
std::span<Car> cardata::getCars() {
    cardata* self = Instance();
    return self ? std::span<Car>(self->cars) : std::span<Car>();
}

Car* cardata::getCar(int index) {
    const std::span<Car> all = getCars();
    if (index < 0 || static_cast<std::size_t>(index) >= all.size()) return nullptr;
    return &all[static_cast<std::size_t>(index)];
}

int cardata::getNumberOfOwnedCars() {
    const std::span<Car> all = getCars();
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [](const Car& car) { return !car.locked(); }));
}

void cardata::registerModelTemplates(ModelBuilder build) {
    engine::SceneManager* scenes = engine::SceneManager::current();
    if (!scenes || !build) return;
    for (const Car& car : getCars()) {
        // A copy of the car: the template outlives any one call into the catalogue.
        scenes->registerTemplate(
            Car::MODEL_RESOURCE_PREFIX + car.carModel,
            engine::ObjectTemplate::ofBuilder(
                [build, car](engine::Scene& scene) -> engine::SceneObject& { return build(scene, car); }));
    }
}
