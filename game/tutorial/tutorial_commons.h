// game/tutorial/tutorial_commons.h — the scene's tutorial overlay (text box, continue button): it
// steps through the tutorial's screens, types their texts and, when the race is left, shows the
// after-race message that leads to the main menu's new-car view.
#pragma once
#include "engine/core/routine.h"
#include "engine/scene/object.h"
#include "game/framework/light_singleton.h"

#include <string>

namespace engine {
class Button;
class SceneObject;
class Text;
} // namespace engine
class tutorial;

class TutorialCommons : public LightSingleton<TutorialCommons> {
public:
    /// Seconds of real time between two typed letters.
    static constexpr float LETTER_DELAY = 0.02f;

    struct Helper {
        Helper() = delete;
        /// Waits, once per frame, until `time` seconds of real time have passed (also while paused).
        [[nodiscard]] static engine::Routine WaitForRealSeconds(float time);
    };

    engine::Ref<tutorial> tInstance;
    /// Screens shown so far in this scene; 0 also when no tutorial ran.
    int ScreenCount = 0;
    engine::Ref<engine::Text> textComp;
    engine::Ref<engine::Button> btnContinue;
    /// Fills the text and the continue button from the overlay under the component's object (see
    /// `WIDGETS` in tutorial_commons.cpp).
    void bindWidgets();
    /// The loading overlay; hidden when the tutorial starts.
    engine::Ref<engine::SceneObject> pnlLoading;

    /// Starts the screens of `t`; called by the track's tutorial on its start.
    void runInitialTutorialSequence(tutorial& t);
    /// The typing routine for `message`, for the caller to start: one letter per `LETTER_DELAY`,
    /// the continue button shown once the whole text is there.
    [[nodiscard]] engine::Routine TypeText(std::string message);

    /// The scene has an overlay that showed at least one screen.
    [[nodiscard]] static bool hasTutorialExecuted();
    /// Leaves the race towards the main menu, through the after-race message when there is one.
    static void returnToMainMenuScene();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void initialTutorialSequence();
    void advanceToNextTutorialStep();
    bool endOfEventTutorialSequence();
    static bool runEndOfEventTutorialSequence();
    [[nodiscard]] bool tutorialExecuted() const { return ScreenCount > 0; }
    void enableTutorialMode(bool enable);
    void SetCameraActive(engine::SceneObject* camera);
    void typeInto(const std::string& message);

    engine::RoutineId typing_;
};
