// The object that survives every scene change, with the app-wide resources on it.
#include "game/scenes/race_scene.h"

#include "engine/scene/scene_manager.h"
#include "game/cars/car_data_files.h"
#include "game/events/eventresources.h"
#include "game/progression/leveldata.h"
#include "game/scenes/car_models.h"
#include "game/scenes/car_pictures.h"
#include "game/scenes/map_pictures.h"

using namespace engine;

SceneObject& RaceScene::appWideObject(SceneManager& scenes, const std::filesystem::path& dataFolder,
                                      bool* complete) {
    for (SceneObject* o : scenes.persistentScene().rootObjects())
        if (o->name() == APP_WIDE_OBJECT) {
            if (complete) *complete = true;
            return *o;
        }
    SceneObject& o = scenes.activeScene().createObject(APP_WIDE_OBJECT);
    auto& resources = o.addComponent<Eventresources>();
    resources.goldFontColor = Color::rgba8(245, 194, 51);
    resources.silverFontColor = Color::rgba8(196, 202, 210);
    resources.bronzeFontColor = Color::rgba8(205, 127, 66);
    resources.noMedalFontColor = Color::rgba8(220, 224, 230);
    resources.imgMedal1 = MEDAL_GOLD;
    resources.imgMedal2 = MEDAL_SILVER;
    resources.imgMedal3 = MEDAL_BRONZE;
    resources.imgMedal4 = MEDAL_NONE;
    resources.eventImages = map_pictures::covers(dataFolder);
    resources.imgLocked = CarPictures::LOCKED;
    // Lives with the app so the pause and quit of every scene add to the total play time.
    o.addComponent<leveldata>();
    const bool clean = CarDataFiles::addTo(o, dataFolder);
    scenes.dontDestroyOnLoad(o);
    CarModels::registerAll();
    if (complete) *complete = clean;
    return o;
}
