/*
 * Carries a scene request across the switch to the loading screen and then fulfils it. Callers
 * leave a build number or a name in static fields; Start reads them and begins a background load
 * that is kept from activating, and Update shows its progress and releases it when ready. A build
 * number takes precedence over a name. With neither, the main menu is loaded, or the tutorial if
 * the first-start key is absent.
 */
#include "game/events/loading_scene.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/store_session.h"
#include "engine/ui/image.h"
#include "game/events/build_numbers.h"
#include "game/framework/widget_binding.h"
#include "game/progression/persistent_keys.h"
#include "game/progression/storage.h"

namespace {
// A load reports 0.9 once the scene is ready and waits for the switch to be allowed.
constexpr float READY_PROGRESS = 0.9f;
} // namespace

void LoadingScene::switchToLoadingScreen() {
    engine::SceneManager* scenes = engine::SceneManager::current();
    if (!scenes) {
        engine::logError("[LoadingScene] No scene manager: cannot show the loading screen");
        return;
    }
    scenes->loadScene(BuildNumbers::BUILD_NUMBER_LOADING_SCREEN);
}

void LoadingScene::LoadScene(int buildNumber) {
    // Only a slowed or stopped clock is reset; a scale above 1 stays.
    if (engine::Time::timeScale() < 1) engine::Time::setTimeScale(1);
    if (engine::AudioListener::pause()) engine::AudioListener::setPause(false);
    // An older scene name may remain set, since the number is looked at first.
    buildNumberToLoad = buildNumber;
    switchToLoadingScreen();
}

void LoadingScene::LoadSceneByName(std::string sceneName) {
    sceneNameToLoad = std::move(sceneName);
    // Must be cleared, or a number left by an earlier request would win over this name.
    buildNumberToLoad = INVALID_BUILD_NUMBER;
    switchToLoadingScreen();
}

void LoadingScene::Start() {
    loadInBackground();
}

void LoadingScene::loadInBackground() {
    engine::SceneManager* scenes = engine::SceneManager::current();
    if (!scenes) return;
    if (buildNumberToLoad != INVALID_BUILD_NUMBER) {
        loadstatus = scenes->loadSceneAsync(buildNumberToLoad);
    } else if (sceneNameToLoad) {
        loadstatus = scenes->loadSceneAsync(*sceneNameToLoad);
        if (!loadstatus) {
            // A renamed map or an event on no map would leave the player on this screen for ever.
            engine::logError("[LoadingScene] There is no scene \"" + *sceneNameToLoad +
                             "\" to load: loading the main menu instead");
            // The request itself is rewritten, so the static fields no longer name the scene that
            // does not exist.
            sceneNameToLoad.reset();
            buildNumberToLoad = BuildNumbers::BUILD_NUMBER_MAIN_MENU;
            loadstatus = scenes->loadSceneAsync(buildNumberToLoad);
        }
    } else if (engine::PlayerPrefs::hasKey(PersistentKeys::FIRST_START)) {
        loadstatus = scenes->loadSceneAsync(BuildNumbers::BUILD_NUMBER_MAIN_MENU);
    } else {
        // Only the key's presence is tested, so storing 0 is enough to send later launches to the
        // main menu.
        engine::PlayerPrefs::setInt(PersistentKeys::FIRST_START, 0);
        selectEvent::currentEvent = TutorialEvent;
        Storage::StoredInt(PersistentKeys::LAST_SELECTED_CAR, 0).setValue(0);
        // Requests the loading screen a second time, now with a name set, so the next Start takes
        // the name branch. This pass leaves loadstatus empty, and Update does nothing.
        LoadSceneByName(std::string(BuildNumbers::mapName(TutorialEvent.map)));
        return;
    }
    // Holds the finished scene back until Update has seen it ready.
    if (loadstatus) loadstatus->allowSceneActivation = false;
}

void LoadingScene::Update() {
    if (!loadstatus) return;
    // The bar is optional: without it the load still proceeds and is released below.
    if (engine::Image* bar = progressBar.get()) bar->setFillAmount(loadstatus->progress);
    if (loadstatus->progress >= READY_PROGRESS) loadstatus->allowSceneActivation = true;
}

namespace {
constexpr WidgetBinding<LoadingScene> WIDGETS[] = {
    widget<&LoadingScene::progressBar>("/canvasLoading/progressBar/progressBarFill")};
} // namespace

void LoadingScene::bindWidgets() {
    ::bindWidgets<LoadingScene>(*this, WIDGETS);
}
