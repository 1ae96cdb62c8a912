/*
 * Keeps at most one preview car per holder: showing a car first destroys the previous one, and
 * hiding the driver can be retried until one is found.
 */
#include "game/menus/preview_car.h"

#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "game/race/carloader.h"

engine::SceneObject* PreviewCar::show(const Car& car, const engine::Transform& stand) {
    destroy();
    car_ = carloader::spawnPreviewCar(car, stand);
    return car_.get();
}

void PreviewCar::destroy() {
    if (engine::SceneObject* old = car_.get())
        if (engine::SceneManager* scenes = engine::SceneManager::current()) scenes->destroy(*old);
    car_.reset();
    // Each new model brings its own driver, and a flag left set would make hideDriver return
    // early.
    driverInvisible_ = false;
}

void PreviewCar::hideDriver() {
    engine::SceneObject* car = car_.get();
    // Once the driver is hidden, this spares the deep search on later frames.
    if (!car || driverInvisible_) return;
    if (engine::SceneObject* driver = car->findDeep("driver")) {
        driver->setActive(false);
        driverInvisible_ = true;
    }
}
