#include "game/race/race_exit.h"

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "game/ghosts/ghosts.h"
#include "game/race/build_numbers.h"

void race_exit::storeGhost() {
    if (Ghosts* ghosts = Ghosts::Instance())
        ghosts->storeGhost();
    else
        engine::logWarning("[Race] No ghost component in the scene: the run is not kept as a ghost");
}

bool race_exit::returnToMainMenuScene() {
    engine::SceneManager* scenes = engine::SceneManager::current();
    if (!scenes) {
        engine::logError("[Race] No scene manager: cannot return to the main menu");
        return false;
    }
    engine::logInfo("[Race] Back to the main menu");
    return scenes->loadScene(BuildNumbers::BUILD_NUMBER_MAIN_MENU);
}
