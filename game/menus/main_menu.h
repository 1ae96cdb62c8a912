// game/menus/main_menu.h — the home page of the menu: statistics, a preview of the race car,
// outside links and the hidden developer-mode switch.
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

class MainMenu : public LightSingleton<MainMenu> {
public:
    static constexpr int DEV_MODE_CLICKS_REQUIRED = 7;

    engine::Ref<engine::Text> txtWorldRank, txtTotalPoints, txtExperienceRank, txtExperience;
    engine::Ref<engine::Button> btnWorldLeaderboard, btnOpenFacebookPage, btnOpenWebsite, btnOpenDiscord,
        btnFeedback, btnDevMode;
    engine::Ref<engine::SceneObject> previewCarSpawnPoint;
    int devModeClickCounter = 0;
    engine::Ref<engine::SceneObject> previewCar;

    /// The outside addresses, from the menu data.
    std::string websiteUrl, socialUrl, chatUrl, feedbackMail;

    void UpdateStatistics();
    /// One tap on the hidden developer-mode button.
    void countDevModeClick();

    /// Fills the widget fields from the component's tree (see `WIDGETS` in main_menu.cpp).
    void bindWidgets();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine statistics();
    static void openLink(const std::string& address);
    engine::RoutineId statisticsRoutine_;
};
