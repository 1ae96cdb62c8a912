// game/scenes/preview_car_looks.h — the off-road body drawn on the menu's preview cars.
#pragma once

namespace engine {
class Scene;
}

/// Adds the object that dresses every preview car of the menu in its paint, and repaints it
/// when the player picks another colour.
void addPreviewCarLooks(engine::Scene& scene);
