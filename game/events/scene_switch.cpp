/*
 * Turns a build number, a map or an event into a request to the loading screen. The chosen event
 * is process-wide state, written before the load; the main menu can instead be reached through a
 * hook held here.
 */
#include "game/events/scene_switch.h"

#include "engine/core/log.h"
#include "engine/core/static_state.h"
#include "engine/scene/scene_manager.h"
#include "game/events/loading_scene.h"

#include <string>

namespace {
std::function<void()> menuReturn;
// A static reset drops the hook with everything it captured; toMainMenu then falls back to the
// plain build number.
const engine::StaticReset resetMenuReturn{[] { menuReturn = nullptr; }};
} // namespace

void scene_switch::toBuild(int buildNumber) {
    LoadingScene::LoadScene(buildNumber);
}

void scene_switch::toMap(BuildNumbers::Map map) {
    LoadingScene::LoadSceneByName(std::string(BuildNumbers::mapName(map)));
}

void scene_switch::toCurrentEvent() {
    toMap(selectEvent::currentEvent ? selectEvent::currentEvent->map : selectEvent::DEFAULT_MAP);
}

void scene_switch::toEvent(const selectEvent::Event& event) {
    // Set before the load is requested, so the race scene finds this event as the current one.
    selectEvent::currentEvent = event;
    toMap(event.map);
}

bool scene_switch::toMainMenu() {
    engine::SceneManager* scenes = engine::SceneManager::current();
    if (!scenes) {
        engine::logError("[Race] No scene manager: cannot return to the main menu");
        return false;
    }
    engine::logInfo("[Race] Back to the main menu");
    if (menuReturn)
        menuReturn();
    else
        toBuild(BuildNumbers::BUILD_NUMBER_MAIN_MENU);
    return true;
}

void scene_switch::setMainMenuReturn(std::function<void()> returnToMenu) {
    menuReturn = std::move(returnToMenu);
}
