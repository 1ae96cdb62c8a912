/*
 * Searches the scene anew on each call and logs a missing controller in one place, leaving callers
 * just a null check.
 */
#include "game/race/race_camera.h"

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "game/cameras/vehicle_touch_camera_controller.h"

#include <string>

VehicleTouchCameraController* race_camera::cameraScript(std::string_view who, std::string_view what) {
    VehicleTouchCameraController* camera = nullptr;
    // Without a scene manager the pointer stays null, which is reported just like a missing
    // controller.
    if (auto* scenes = engine::SceneManager::current())
        camera = scenes->findObjectOfType<VehicleTouchCameraController>(true);
    if (!camera) {
        // Appended piece by piece: "[" + std::string(...) trips a false g++ 12 restrict warning.
        std::string line = "[";
        line.append(who).append("] No race camera controller: ").append(what).append(" skipped");
        engine::logError(line);
    }
    return camera;
}
