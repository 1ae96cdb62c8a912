// game/cars/custom_car_colors.h — the paint palette shared by every car; on the app-wide object.
#pragma once
#include "engine/core/math.h"
#include "game/framework/singleton.h"

#include <vector>

class customCarColors : public Singleton<customCarColors> {
public:
    /// A car's colour is an index into this list; its order never changes at run time.
    std::vector<engine::Color> carColors;

    /// The palette; empty when the object is missing (after `Instance` has logged that).
    [[nodiscard]] static std::vector<engine::Color> getCarColors() {
        const customCarColors* self = Instance();
        return self ? self->carColors : std::vector<engine::Color>();
    }
};
