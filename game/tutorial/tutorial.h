// game/tutorial/tutorial.h — the explanation screens a track shows before its first race, and the
// message shown when that race is left. Placed on the track; the overlay is `TutorialCommons`.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/object.h"

#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

class tutorial : public engine::Component {
public:
    /// One screen: the camera that shows part of the track while its text is typed.
    struct MenuScene {
        engine::Ref<engine::SceneObject> ActiveCamera;
        std::string ShownTutorialText;
    };

    /// Deletes the first-start marker at each start, so the tutorial runs every time.
    bool enforcetutorialeverytime = false;
    std::vector<MenuScene> Tutorial_Scenes;
    MenuScene messageAfterFirstRace;
    /// Plain-store key whose presence means this tutorial has run.
    std::string FIRST_START_KEY;

protected:
    void Start() override;
};
