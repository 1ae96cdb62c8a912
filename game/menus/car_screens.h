// game/menus/car_screens.h — the menu's car screens laid out: the car screen object of the garage
// and the camp with the ghosts choice, the garage's upgrade window and the new-car presentation.
#pragma once

namespace engine {
class Scene;
} // namespace engine

class CarScreens {
public:
    CarScreens() = delete;
    /// The canvases `canvasCamp`, `canvasGarage` and `canvasNewCar`, hidden; their screens bind to
    /// the menu's 3D sets, which must be built first.
    static void build(engine::Scene& scene);
};
