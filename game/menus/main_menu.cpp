/*
 * Runs the menu's home page. Start registers the player and wires the buttons once, while OnEnable
 * spawns the preview car and schedules the statistics, and OnDisable takes both down again, so
 * hiding and showing the page leaves no second car or timer. UpdateStatistics restarts a routine
 * that fills four texts over several frames and may schedule its own retry. Seven taps on one
 * button switch developer mode.
 */
#include "game/menus/main_menu.h"

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/cars/car.h"
#include "game/framework/widget_binding.h"
#include "game/menus/header_ui.h"
#include "game/online/access_database.h"
#include "game/online/online_functions.h"
#include "game/progression/dev_mode.h"
#include "game/progression/xppoints.h"
#include "game/race/carloader.h"

namespace {

// The listener keeps a Ref to the page, so a click that arrives after the page is gone does
// nothing.
template <class F> void onClick(const engine::Ref<engine::Button>& button, MainMenu* self, F action) {
    if (engine::Button* b = button.get())
        b->onClick.addListener([ref = engine::Ref<MainMenu>(self), action] {
            if (ref) action(*ref);
        });
}

void setText(const engine::Ref<engine::Text>& t, const std::string& text) {
    if (engine::Text* p = t.get()) p->text = text;
}

} // namespace

void MainMenu::openLink(const std::string& address) {
    // No browser is started from here: the address is logged for the player's desktop to open.
    engine::logInfo("[MainMenu] Open " + address);
}

void MainMenu::Start() {
    // The menu's views hide and show this page, which would end the request's routine; the header
    // stays for the whole scene, so the reply is dropped only when the scene goes away.
    if (HeaderUI* header = HeaderUI::Instance())
        AccessDatabase::registerPlayer(*header, AccessDatabase::MAIN_MENU_PREFIX);
    else
        AccessDatabase::registerPlayer(*this, AccessDatabase::MAIN_MENU_PREFIX);
    // The addresses are read from the page at the click, not when the button is wired, so they may
    // still be filled in after Start.
    onClick(btnOpenFacebookPage, this, [](MainMenu& m) { openLink(m.socialUrl); });
    onClick(btnOpenDiscord, this, [](MainMenu& m) { openLink(m.chatUrl); });
    onClick(btnOpenWebsite, this, [](MainMenu& m) { openLink(m.websiteUrl); });
    onClick(btnWorldLeaderboard, this, [](MainMenu&) {
        if (HeaderUI* header = HeaderUI::Instance()) header->openLeaderboard();
    });
    onClick(btnFeedback, this, [](MainMenu& m) {
        openLink("mailto:" + m.feedbackMail + "?subject=Feedback%20for%20Varok%20Offroad");
    });
    onClick(btnDevMode, this, [](MainMenu& m) { m.countDevModeClick(); });
}

void MainMenu::countDevModeClick() {
    // Taps 1 to 6 return here. The seventh sets the counter back to 0 and flips the mode, so
    // flipping it back takes seven more.
    if (++devModeClickCounter < DEV_MODE_CLICKS_REQUIRED) return;
    devModeClickCounter = 0;
    DevMode::setDevMode(!DevMode::isEnabled());
    // Asks for the mode again after the switch, so the message names the state now in force.
    if (HeaderUI* header = HeaderUI::Instance())
        header->showMessage(DevMode::isEnabled() ? "Dev mode enabled" : "Dev mode disabled");
}

void MainMenu::OnEnable() {
    // Only taps made during one showing of the page add up to the seven.
    devModeClickCounter = 0;
    const Car* car = carloader::getSelectedOwnedCar();
    // Without an owned car or a spawn point there is no preview, and previewCar stays as OnDisable
    // left it, empty.
    if (car && previewCarSpawnPoint)
        previewCar = carloader::spawnPreviewCar(*car, previewCarSpawnPoint->transform());
    // First run after 8 seconds, then one every 60. The name is the handle by which OnDisable
    // cancels it.
    invokeRepeating("UpdateStatistics", 8, 60, [this] { UpdateStatistics(); });
}

void MainMenu::OnDisable() {
    if (engine::SceneObject* car = previewCar.get())
        if (engine::SceneManager* scenes = engine::SceneManager::current()) scenes->destroy(*car);
    // Dropped even when no scene manager is left to destroy the car, so the next OnEnable starts
    // without an old reference.
    previewCar.reset();
    cancelInvoke("UpdateStatistics");
    // The retry has a name of its own and must be cancelled too, or it would start the routine for
    // a hidden page.
    cancelInvoke("UpdateStatisticsRetry");
}

void MainMenu::UpdateStatistics() {
    // The repeating call and the retry can come close together. Stopping the earlier run first
    // keeps two routines from writing the same texts in turns.
    stopRoutine(statisticsRoutine_);
    statisticsRoutine_ = startRoutine(statistics());
}

engine::Routine MainMenu::statistics() {
    OnlineFunctions::getCachedLeaderBoardScore(Leaderboards::GLOBAL_WORLD_RANK_LEADERBOARD,
                                               txtWorldRank.get());
    // The waits spread the work: one rank, a frame, the other rank, a frame, the XP text, then
    // 0.15 seconds before the score statistics are gathered.
    co_await engine::NextFrame{};
    OnlineFunctions::getCachedLeaderBoardScore(Leaderboards::GLOBAL_EXPERIENCE_LEADERBOARD,
                                               txtExperienceRank.get());
    co_await engine::NextFrame{};
    setText(txtExperience, std::to_string(xppoints::NumberOfXPPoints()) + " XP");
    co_await engine::WaitSeconds{0.15f};
    const xppoints::ScoreStatistics stats = xppoints::getScoreStatistics();
    co_await engine::NextFrame{};
    setText(txtTotalPoints, std::to_string(stats.achievedPoints) + " PTS");
    // A "-" means the rank has not been filled in, so another run follows after 4 seconds instead
    // of waiting for the 60-second call. That run ends at the same check, so the retries go on
    // until the text changes or the page is hidden.
    if (txtWorldRank && txtWorldRank->text == "-")
        invoke("UpdateStatisticsRetry", 4, [this] { UpdateStatistics(); });
}

namespace {
constexpr WidgetBinding<MainMenu> WIDGETS[] = {
    widget<&MainMenu::btnOpenWebsite>("pnlAbout/btnOpenWebsite"),
    widget<&MainMenu::btnOpenFacebookPage>("pnlAbout/btnOpenFacebookPage"),
    widget<&MainMenu::btnOpenDiscord>("pnlAbout/btnOpenDiscord"),
    widget<&MainMenu::btnFeedback>("pnlAbout/btnFeedback"),
    widget<&MainMenu::btnWorldLeaderboard>("pnlAbout/btnWorldLeaderboard"),
    widget<&MainMenu::btnDevMode>("pnlAbout/btnDevMode"),
    widget<&MainMenu::txtTotalPoints>("pnlHome/Statistics/txtTotalPoints"),
    widget<&MainMenu::txtExperience>("pnlHome/Statistics/txtExperience"),
    widget<&MainMenu::txtWorldRank>("pnlHome/Statistics/txtWorldRankHome"),
    widget<&MainMenu::txtExperienceRank>("pnlHome/Statistics/txtExperienceRank"),
    widget<&MainMenu::previewCarSpawnPoint>("/sceneMainMenu/previewCarSpawnPoint"),
};
} // namespace

void MainMenu::bindWidgets() {
    ::bindWidgets<MainMenu>(*this, WIDGETS);
}
