// game/events/loading_scene.h — scene 0: every scene change passes through it. It loads the wanted
// scene in the background with a progress bar, or on the very first launch the tutorial race.
#pragma once
#include "engine/core/static_state.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/events/select_event.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {
struct AsyncLoad;
class Image;
} // namespace engine

class LoadingScene : public engine::Component {
public:
    static constexpr int INVALID_BUILD_NUMBER = -1;
    /// The requests survive the switch to the loading screen; each new one overwrites them.
    static inline int buildNumberToLoad = INVALID_BUILD_NUMBER;
    /// Used when `buildNumberToLoad` is −1.
    static inline std::optional<std::string> sceneNameToLoad;

    std::shared_ptr<engine::AsyncLoad> loadstatus;
    /// The first-start tutorial's event.
    selectEvent::Event TutorialEvent;
    engine::Ref<engine::Image> progressBar;
    /// Fills `progressBar` from the loading screen's canvas (see `WIDGETS` in loading_scene.cpp).
    void bindWidgets();

    /// Resumes time and audio, then switches to the loading screen, which loads `buildNumber`.
    static void LoadScene(int buildNumber);
    /// Switches to the loading screen, which loads the scene named `sceneName` (a race scene is
    /// named after its map). Time scale and audio pause stay as they are.
    static void LoadSceneByName(std::string sceneName);

protected:
    void Start() override;
    void Update() override;

private:
    void loadInBackground();
    static void switchToLoadingScreen();
    static inline engine::StaticReset reset_{[] {
        buildNumberToLoad = INVALID_BUILD_NUMBER;
        sceneNameToLoad.reset();
    }};
};
