#include "game/race/race_exit.h"

#include "engine/core/log.h"
#include "engine/core/static_state.h"
#include "engine/scene/scene_manager.h"
#include "game/events/build_numbers.h"
#include "game/events/loading_scene.h"

namespace {

struct Keeper {
    const void* owner = nullptr;
    race_exit::KeepRun keep;
};
Keeper keeper;
std::function<void()> menuReturn;
const void* tutorialOwner = nullptr;
race_exit::TutorialEnd tutorialEnd;
const engine::StaticReset resetKeeper{[] {
    keeper = {};
    menuReturn = nullptr;
    tutorialOwner = nullptr;
    tutorialEnd = {};
}};

} // namespace

void race_exit::setRunKeeper(const void* owner, KeepRun keep) {
    keeper = {owner, std::move(keep)};
}

void race_exit::clearRunKeeper(const void* owner) {
    if (keeper.owner == owner) keeper = {};
}

bool race_exit::storeGhost() {
    if (keeper.keep) return keeper.keep();
    engine::logWarning("[Race] No ghost component in the scene: the run is not kept as a ghost");
    return false;
}

bool race_exit::returnToMainMenuScene() {
    engine::SceneManager* scenes = engine::SceneManager::current();
    if (!scenes) {
        engine::logError("[Race] No scene manager: cannot return to the main menu");
        return false;
    }
    engine::logInfo("[Race] Back to the main menu");
    if (menuReturn)
        menuReturn();
    else
        LoadingScene::LoadScene(BuildNumbers::BUILD_NUMBER_MAIN_MENU);
    return true;
}

void race_exit::setMainMenuReturn(std::function<void()> returnToMenu) {
    menuReturn = std::move(returnToMenu);
}

void race_exit::setTutorialEnd(const void* owner, TutorialEnd end) {
    tutorialOwner = owner;
    tutorialEnd = std::move(end);
}

void race_exit::clearTutorialEnd(const void* owner) {
    if (tutorialOwner != owner) return;
    tutorialOwner = nullptr;
    tutorialEnd = {};
}

bool race_exit::tutorialExecuted() {
    return tutorialEnd.hasExecuted && tutorialEnd.hasExecuted();
}

void race_exit::leaveRace() {
    if (tutorialEnd.leaveRace)
        tutorialEnd.leaveRace();
    else
        returnToMainMenuScene();
}
