#include "game/tutorial/tutorial.h"

#include "engine/core/log.h"
#include "engine/storage/store_session.h"
#include "game/tutorial/tutorial_commons.h"

void tutorial::Start() {
    TutorialCommons* commons = TutorialCommons::Instance();
    if (!commons) {
        engine::logError(
            "Tutorial prefab missing or disabled. Either add and enable the Tutorial prefab to this "
            "scene, or remove the tutorial script from the track!");
        return;
    }
    if (enforcetutorialeverytime) engine::PlayerPrefs::deleteKey(FIRST_START_KEY);
    if (engine::PlayerPrefs::hasKey(FIRST_START_KEY)) return;
    // Written before the first screen, so a game closed during the tutorial does not show it again.
    engine::PlayerPrefs::setInt(FIRST_START_KEY, 0);
    commons->runInitialTutorialSequence(*this);
}
