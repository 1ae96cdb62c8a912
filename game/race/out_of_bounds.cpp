#include "game/race/out_of_bounds.h"

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "game/race/carloader.h"
#include "game/race/in_game_ui.h"
#include "game/race/timer.h"

bool OutOfBounds::isOutside(const engine::Vec3& p) const {
    // A NaN position (a physics blow-up) counts as outside: it can never come back by itself.
    const bool inside =
        p.x >= min.x && p.x <= max.x && p.z >= min.y && p.z <= max.y && p.y >= lowestGround - FALL_DEPTH;
    return !inside;
}

void OutOfBounds::Update() {
    // The countdown holds the car at its start and a finished run no longer counts.
    if (!timer::isGameActive()) return;
    const engine::SceneObject* car = carloader::getSpawnedCar();
    if (!car || !isOutside(car->transform().position())) return;
    InGameUI* ui = InGameUI::Instance();
    if (!ui) {
        engine::logError(
            "[race] The car left the playable area, but the scene has no race screen to respawn it");
        return;
    }
    engine::logInfo("[race] The car left the playable area: back to the last gate");
    ui->onRespawnPressed();
}
