// game/menus/preview_car.h — the one motionless car a menu screen shows (garage, camp, new car):
// spawned from the catalogue at a stand, replaced on every browse, gone when the screen closes.
#pragma once
#include "engine/scene/object.h"

class Car;
namespace engine {
class SceneObject;
class Transform;
} // namespace engine

class PreviewCar {
public:
    /// Destroys the car shown before, then spawns `car` at `stand`; the driver shows until
    /// `hideDriver` finds it. Answers the new car, null when it could not be spawned.
    engine::SceneObject* show(const Car& car, const engine::Transform& stand);
    /// Destroys the shown car, if any.
    void destroy();
    /// Hides the model's driver once it has appeared (it may come a frame after the car); call
    /// each frame.
    void hideDriver();

    [[nodiscard]] engine::SceneObject* get() const { return car_.get(); }
    explicit operator bool() const { return car_.get() != nullptr; }
    [[nodiscard]] bool driverInvisible() const { return driverInvisible_; }

private:
    engine::Ref<engine::SceneObject> car_;
    bool driverInvisible_ = false;
};
