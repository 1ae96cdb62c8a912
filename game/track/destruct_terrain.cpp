/*
 * Lowers a terrain's height map wherever the player car's wheels stand. `Awake` reads the
 * resolution and flattens the map, and `Update` then writes one sample per wheel on every
 * `frequency`-th frame. The wheel list is refilled at start, at each restart and whenever a pass
 * finds it empty, so the car may spawn late.
 */
#include "game/track/destruct_terrain.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/terrain_collider.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene/scene_object.h"
#include "game/framework/menu_pause.h"
#include "game/framework/widget_binding.h"
#include "game/race/carloader.h"

#include <cmath>

void DestructTerrain::Awake() {
    counter = 0;
    if (MenuPause* menu = MenuPause::Instance()) menu->OnGameRestarted.add<&DestructTerrain::restarted>(this);
    OnGameRestart();
    if (!mud || !mud->data()) return;
    // Set before `flatten`, which sizes its array from them; they stay 0 without terrain data,
    // which keeps `Update` and `restarted` from writing.
    xRes = yRes = mud->data()->resolution();
    flatten(); // the only write of the whole height map
}

// The car loader may spawn the car after this object was created.
void DestructTerrain::Start() {
    OnGameRestart();
}

void DestructTerrain::OnDestroy() {
    // The event holds a handler bound to this object, so it is taken off before the object goes
    // away.
    if (MenuPause* menu = MenuPause::Instance())
        menu->OnGameRestarted.remove<&DestructTerrain::restarted>(this);
}

void DestructTerrain::flatten() {
    const std::size_t n = static_cast<std::size_t>(xRes) * static_cast<std::size_t>(yRes);
    mud->data()->setHeights(std::vector<float>(n, FLAT_HEIGHT));
}

void DestructTerrain::OnGameRestart() {
    wheels.clear();
    if (engine::SceneObject* car = carloader::getSpawnedCar())
        for (engine::WheelCollider* w : car->getComponentsInChildren<engine::WheelCollider>(true))
            wheels.emplace_back(w);
}

void DestructTerrain::restarted() {
    OnGameRestart();
    if (flattenOnRestart && mud && mud->data() && xRes > 0) flatten();
}

void DestructTerrain::Update() {
    // With `frequency` 4, three calls return here and the fourth does the pass. The counter
    // restarts even if that pass finds no wheels or terrain, so the next try is four frames later.
    if (++counter < frequency) return;
    counter = 0;
    if (wheels.empty()) OnGameRestart();
    engine::TerrainCollider* terrain = mud.get();
    if (wheels.empty() || !terrain || !terrain->data() || xRes < 2) return;
    engine::TerrainData& data = *terrain->data();
    const engine::Vec3 origin = terrain->transform().position();
    const engine::Vec3 size = data.size();
    for (const auto& ref : wheels) {
        const engine::WheelCollider* wheel = ref.get();
        if (!wheel) continue;
        wheelcollision = wheel->transform().position();
        // Halves round to even (the default rounding mode), as the deformation grid expects.
        const int xBase = static_cast<int>(std::nearbyint((wheelcollision.x - origin.x) * xRes / size.x));
        if (xBase < 1 || xBase > xRes - 1) return;
        const int yBase = static_cast<int>(std::nearbyint((wheelcollision.z - origin.z) * yRes / size.z));
        if (yBase < 1 || yBase > yRes - 1) return;
        // Writes a fixed height instead of subtracting, so rolling over the same sample again does
        // not deepen it.
        data.setHeight(xBase, yBase, DENT_HEIGHT);
    }
}

void DestructTerrain::OnCollisionStay(const engine::Collision& collision) {
    for (const engine::ContactPoint& c : collision.contacts)
        if (c.thisCollider && c.otherCollider)
            engine::logInfo(c.thisCollider->name() + "hit" + c.otherCollider->name());
}

namespace {
constexpr WidgetBinding<DestructTerrain> WIDGETS[] = {
    widget<&DestructTerrain::mud>(""),
};
} // namespace

void DestructTerrain::bindWidgets() {
    ::bindWidgets<DestructTerrain>(*this, WIDGETS);
}
