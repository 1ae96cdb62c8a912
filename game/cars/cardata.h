// game/cars/cardata.h — the car catalogue: every car of the game in a fixed order, on the
// app-wide object. The index into `cars` is a car's identity for the selection.
#pragma once
#include "game/cars/car.h"
#include "game/cars/car_database.h"
#include "game/framework/singleton.h"

#include <functional>
#include <span>
#include <vector>

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

class cardata : public Singleton<cardata> {
public:
    std::vector<Car> cars;
    /// The descriptive car database of the data file; kept with the catalogue, read by nothing.
    Cars carDatabase;

    /// The catalogue, valid for the current call; empty when the object is missing (after
    /// `Instance` has logged that), so callers never reach through none.
    [[nodiscard]] static std::span<Car> getCars();
    /// The car at `index`, or null outside the catalogue or without one.
    [[nodiscard]] static Car* getCar(int index);
    /// Cars not locked, those unlocked for this run included; 0 without a catalogue.
    [[nodiscard]] static int getNumberOfOwnedCars();

    /// Builds a model for one car in the given scene; the engine then places the copy.
    using ModelBuilder = std::function<engine::SceneObject&(engine::Scene&, const Car&)>;
    /// Registers "CarPrefabs/" + `carModel` for every car, so `Car::loadCarModel` finds it.
    static void registerModelTemplates(ModelBuilder build);
};
