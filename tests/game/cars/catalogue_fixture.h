// tests/game/cars/catalogue_fixture.h — a fresh install with a catalogue and a palette on the
// app-wide object, as the loading screen leaves them.
#pragma once
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/cars/cardata.h"
#include "game/cars/custom_car_colors.h"
#include "tests/support/fresh_install.h"

#include <string>
#include <vector>

inline Car makeCar(std::string manufacturer, std::string type, int price,
                   Car::carpriceUnits unit = Car::carpriceUnits::Money, bool lockedAtFirstStart = true,
                   int defaultColor = 0) {
    Car car;
    car.carModel = manufacturer + type;
    car.manufacturer = std::move(manufacturer);
    car.type = std::move(type);
    car.carprize = price;
    car.carpriceUnit = unit;
    car.lockedatfirststart = lockedAtFirstStart;
    car.defaultColor = defaultColor;
    return car;
}

inline std::vector<engine::Color> sixColors() {
    return {engine::Color::red(),   engine::Color::green(), engine::Color::blue(),
            engine::Color::black(), engine::Color::white(), engine::Color::yellow()};
}

class CatalogueTest : public FreshInstall {
protected:
    /// The app-wide object with both resources, then a menu scene loaded over it.
    void installCatalogue(std::vector<Car> cars, std::vector<engine::Color> palette = sixColors()) {
        harness->loadScene("Loading", [&](engine::Scene& scene) {
            auto& app = scene.createObject("App");
            app.addComponent<cardata>().cars = std::move(cars);
            app.addComponent<customCarColors>().carColors = std::move(palette);
            engine::SceneManager::current()->dontDestroyOnLoad(app);
        });
        harness->step();
        harness->loadScene("Menu", [](engine::Scene&) {});
        harness->step();
    }
    /// A scene without the app-wide object.
    void startWithoutResources() {
        harness->loadScene("Menu", [](engine::Scene&) {});
        harness->step();
    }
    static Car& car(int index) {
        Car* c = cardata::getCar(index);
        EXPECT_NE(c, nullptr) << index;
        return *c;
    }
};
