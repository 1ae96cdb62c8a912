// game/menus/scroll_button_controls.h — the menu page's three stops (about, home, cups), its
// automatic scrolling and the dark overlay and title that follow the position.
#pragma once
#include "engine/scene/object.h"
#include "game/framework/light_singleton.h"

class MenuStateManager;
namespace engine {
class Button;
class Image;
class ScrollRect;
} // namespace engine

class ScrollButtonControls : public LightSingleton<ScrollButtonControls> {
public:
    static constexpr float SCROLL_SPEED = 0.8f; ///< page widths per second
    static constexpr float SETTINGS_POSITION = 0.0f;
    static constexpr float MIDDLE_POSITION = 0.434f;
    static constexpr float LEAGUE_POSITION = 0.85f;
    static constexpr float DARK_ALPHA = 0.8f;

    engine::Ref<engine::Button> btnSettings, btnCareer;
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::Image> pnlBlack;
    engine::Ref<MenuStateManager> ms;
    float targetPosition = MIDDLE_POSITION;
    bool autoScrollActive = false;
    void scrollToPosition(float target);
    /// The overlay's opacity at page position `p`, and the title it sets (null: unchanged).
    [[nodiscard]] static float overlayAlpha(float p, const char** title);

    /// Fills the widget fields from the component's tree (see `WIDGETS` in scroll_button_controls.cpp).
    void bindWidgets();

protected:
    void Start() override;
    void Update() override;

private:
    bool placed_ = false; // the page opens at the target position
};

/// Shows the menu bar's back button except on the home page with no panel open.
class HideBackButtonInMainMenu : public engine::Component {
public:
    engine::Ref<engine::SceneObject> backButton, pnlHome, pnlProfile, pnlStore;
    float disableMinPosition = 0.25f;
    float disableMaxPosition = 0.85f;
    engine::Ref<engine::ScrollRect> scrollRect;

    void check();

    /// Fills the widget fields from the component's tree (see `HIDE_BACK_WIDGETS` in
    /// scroll_button_controls.cpp).
    void bindWidgets();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
