// game/menus/header_ui.h — the menu's header bar (money, gold, level, ranks, tab buttons) and the
// message and confirmation panels every menu screen talks to the player through.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "game/framework/light_singleton.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class Image;
class SceneObject;
class Text;
} // namespace engine

class HeaderUI : public LightSingleton<HeaderUI> {
public:
    engine::Ref<engine::Text> playermoney, playerlevel, txtWorldRank, txtXPRank, txtGold;
    engine::Ref<engine::Image> playerlevelprogress;
    engine::Ref<engine::Button> btnLeaderboard, btnProfile, btnGarage, btnStore, btnSettings, btnOk,
        btnCancel, btnOkMessageBox;
    engine::Ref<engine::SceneObject> pnlProfile, pnlStore, pnlSettings, pnlMessageBox, pnlSimpleMessage;
    /// The leaderboard screen the leaderboard buttons open.
    engine::Ref<engine::SceneObject> pnlLeaderboard;
    engine::Ref<engine::Image> headerImage;
    engine::Color regularHeaderColor{0.09f, 0.1f, 0.13f, 0.92f};
    engine::Color devModeHeaderColor{0.45f, 0.12f, 0.1f, 0.92f};

    /// Shows the simple message panel with `text`.
    void showMessage(const std::string& text);
    /// Shows the confirmation panel; OK runs `onConfirm` once, cancel runs nothing. A dialog shown
    /// again replaces the earlier confirmation.
    void showDialogBox(const std::string& text, std::function<void()> onConfirm);
    /// The back-press interceptor: closes the settings (used up) or the profile and store panels.
    bool closeProfileWindow();
    void updateDevmodeHeader();
    /// German grouping with at least two digits: 5 → "05", 1234 → "1.234".
    [[nodiscard]] static std::string generateGoldStr(int gold);
    void refreshBalances();
    /// Closes the other panels and shows the leaderboard screen (hides it when it was shown).
    void openLeaderboard();

    /// Fills the widget fields from the component's tree (see `WIDGETS` in header_ui.cpp).
    void bindWidgets();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void bindButtons();
    void clearDialog();
};
