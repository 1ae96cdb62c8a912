/*
 * Registers the game's scenes in build order and hooks one function to the scene manager's load
 * event. On each load that function first gives race scenes their focus navigation and then runs
 * the caller's dressing function, which is kept in a file-wide variable.
 */
#include "game/scenes/build_list.h"

#include "engine/core/log.h"
#include "engine/core/static_state.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/focus_navigator.h"
#include "game/events/build_numbers.h"
#include "game/events/scene_switch.h"
#include "game/menus/menu_state_manager.h"
#include "game/scenes/loading_screen.h"
#include "game/scenes/menu_data.h"
#include "game/scenes/menu_scene.h"
#include "game/scenes/race_scene.h"
#include "game/scenes/tutorial_scene.h"

#include <memory>

namespace {

// onSceneLoaded() is bound as a plain function and can carry no state, so the dressing function is
// kept here.
std::function<void(engine::Scene&)> dress;
const engine::StaticReset resetDress{[] { dress = nullptr; }};

// The pause and finish panels of a race answer the arrows, Enter and the pad as the menus do.
void addRaceNavigation(engine::Scene& scene) {
    engine::SceneObject* hud = nullptr;
    engine::SceneObject* tutorial = nullptr;
    for (engine::SceneObject* o : scene.rootObjects()) {
        if (o->name() == "HUD") hud = o;
        if (o->name() == TutorialScene::OVERLAY) tutorial = o;
    }
    // Without a HUD there are no panels to steer, so no navigator is made.
    if (!hud) return;
    auto& nav = scene.createObject("Navigation").addComponent<engine::FocusNavigator>();
    for (const char* panel : {"panelPause", "panelFinish", "panelSplits", "panelPauseFreeCam", "panelSettings"})
        if (engine::SceneObject* p = hud->find(panel)) nav.roots.emplace_back(p);
    // The tutorial overlay is a root object of its own, so searching the HUD would not find it.
    if (tutorial) nav.roots.emplace_back(tutorial);
}

void onSceneLoaded(engine::Scene& scene) {
    if (BuildNumbers::mapFromName(scene.name())) addRaceNavigation(scene);
    // Runs last, so the dressing also sees the navigation object.
    if (dress) dress(scene);
}

} // namespace

bool BuildList::setUp(engine::SceneManager& scenes, const std::filesystem::path& dataFolder,
                      std::function<void(engine::Scene&)> dressScene) {
    // A second pass would register the scenes twice and run onSceneLoaded() twice per load.
    if (scenes.sceneCount() > 0) {
        engine::logError("[scenes] The build list is set up already");
        return false;
    }
    // The builders run long after setUp() has returned, so they share ownership of the menu data
    // and copy the folder path.
    auto menu = std::make_shared<const MenuData>(MenuData::read(dataFolder));
    scenes.addScene(
        {LoadingScreenScene::NAME,
         [menu, dataFolder](engine::Scene& s) { LoadingScreenScene::build(s, *menu, dataFolder); },
         {}});
    // Its empty builder holds index 1, so the main menu stays at 2.
    scenes.addScene({ADS_SCENE, [](engine::Scene&) {}, {}});
    scenes.addScene({MenuScene::NAME, [menu](engine::Scene& s) { MenuScene::build(s, *menu); }, {}});
    RaceScene::registerMaps(scenes, dataFolder);
    dress = std::move(dressScene);
    scenes.sceneLoaded.add(engine::MulticastEvent<engine::Scene&>::bindFunction<&onSceneLoaded>());
    scene_switch::setMainMenuReturn(&MenuStateManager::returnToMainMenuScene);
    return true;
}
