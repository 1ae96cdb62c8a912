// game/scenes/tutorial_scene.h — puts a layout's tutorial into its race scene: the overlay with its
// text box and continue button, the tutorial on the layout and one camera per screen.
#pragma once
#include "game/scenes/map_data.h"

namespace engine {
class Scene;
class SceneObject;
} // namespace engine
class TutorialCommons;

class TutorialScene {
public:
    TutorialScene() = delete;
    static constexpr const char* OVERLAY = "TutorialCommons";

    /// The overlay a race with a tutorial holds once; hidden until a tutorial shows it.
    static TutorialCommons& buildOverlay(engine::Scene& scene);
    /// The layout's tutorial under `layoutRoot`, so it starts only when its layout is raced. A screen
    /// without a camera of its own keeps the view; "race" (`raceCamera`) hands back to the race camera.
    static void buildTutorial(engine::Scene& scene, engine::SceneObject& layoutRoot, const MapTutorial& data,
                              engine::SceneObject& raceCamera);
};
