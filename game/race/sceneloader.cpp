/*
 * Creates the app-wide object and starts the social platform on the first Awake of the process; a
 * static flag makes later ones do nothing.
 */
#include "game/race/sceneloader.h"

#include "engine/core/log.h"
#include "game/online/online_functions.h"

void sceneloader::Awake() {
    if (veryFirstCallinApp) {
        engine::SceneManager* scenes = engine::SceneManager::current();
        engine::SceneObject* setup =
            scenes && gamesetup.valid()
                ? scenes->instantiate(gamesetup, engine::Vec3(0), engine::Quat(1, 0, 0, 0))
                : nullptr;
        if (setup)
            scenes->dontDestroyOnLoad(*setup);
        else
            engine::logError("[sceneloader] No app-wide object to set up");
        OnlineFunctions::initSocialPlatform();
    }
    // Cleared even when the set-up failed, so it is not tried again.
    veryFirstCallinApp = false;
}
