/*
 * Moves the main menu page sideways and keeps the title, the dark overlay and the back button in
 * step with its position. Buttons only set a target; the per-frame update carries the page there,
 * then derives overlay and title from where the page stands. The back button is handled by a
 * second component, which polls on a timer instead of each frame and reads the same scroll rect.
 * Positions are normalized, from 0 at the left end to 1 at the right.
 */
#include "game/menus/scroll_button_controls.h"

#include "engine/core/time.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/framework/widget_binding.h"
#include "game/menus/menu_state_manager.h"
#include "game/progression/user_stats.h"

#include <algorithm>
#include <cmath>

// Only records the goal; Update does the moving. A call during a running scroll simply redirects
// it from the current position.
void ScrollButtonControls::scrollToPosition(float target) {
    targetPosition = target;
    autoScrollActive = true;
}

// The overlay is clear at MIDDLE_POSITION and darkens linearly to both sides. Halfway between 0
// and the middle it has half of DARK_ALPHA, and 0.208 right of the middle likewise, unless the
// outer zone starts first.
float ScrollButtonControls::overlayAlpha(float p, const char** title) {
    // Cleared first, so a null result tells the caller that the position lies between the titled
    // zones and the present title should stay.
    if (title) *title = nullptr;
    float a;
    if (p > 0.849f) {
        if (title) *title = MenuStateManager::CAREER_TEXT;
        a = DARK_ALPHA;
    } else if (p < 0.01f) {
        if (title) *title = "About";
        a = DARK_ALPHA;
    } else if (p < MIDDLE_POSITION) {
        a = (MIDDLE_POSITION - p) * DARK_ALPHA / MIDDLE_POSITION;
    } else {
        a = (p - MIDDLE_POSITION) * DARK_ALPHA / 0.416f;
    }
    // Caps the right-hand slope, which would exceed DARK_ALPHA more than 0.416 beyond the middle.
    return std::min(a, DARK_ALPHA);
}

void ScrollButtonControls::Start() {
    ms = MenuStateManager::Instance();
    // The listeners hold a Ref instead of this and test it, so a click after the component is gone
    // is ignored.
    const engine::Ref<ScrollButtonControls> self(this);
    if (engine::Button* b = btnSettings.get())
        b->onClick.addListener([self] {
            if (!self) return;
            self->scrollToPosition(SETTINGS_POSITION);
            UserStats::SetClicksOnTab("toMarket");
        });
    if (engine::Button* b = btnCareer.get())
        b->onClick.addListener([self] {
            if (!self) return;
            self->scrollToPosition(LEAGUE_POSITION);
            UserStats::SetClicksOnTab("toEvents");
        });
}

void ScrollButtonControls::Update() {
    engine::ScrollRect* page = scrollRect.get();
    if (!page) return;
    // Runs once, on the first update that has a page. A scroll requested before then becomes a
    // jump: the page is already on target, so the block below ends the scroll in the same frame.
    if (!placed_) {
        placed_ = true;
        page->setHorizontalNormalizedPosition(targetPosition);
    }
    if (autoScrollActive) {
        // Menus move while the game clock stands still.
        const float step = engine::Time::unscaledDeltaTime() * SCROLL_SPEED;
        const float p = page->horizontalNormalizedPosition();
        const float remaining = targetPosition - p;
        // When the step covers the rest, the page lands exactly on the target. With 0.03 left and
        // a step of 0.05, moving a full step would overshoot and then swing back and forth.
        if (step >= std::abs(remaining)) {
            page->setHorizontalNormalizedPosition(targetPosition);
            autoScrollActive = false;
        } else {
            page->setHorizontalNormalizedPosition(p + (remaining > 0 ? step : -step));
        }
        // Clears the momentum of the scroll rect itself, which would otherwise keep pulling the
        // page during or after the automatic scroll.
        page->stopMovement();
    }
    MenuStateManager* manager = ms.get();
    // Title and overlay follow the page only in the cupSelection state, so the title set by
    // another state is not overwritten.
    if (!manager || manager->currentState() != &MenuStateManager::cupSelection) return;
    const char* title = nullptr;
    const float a = overlayAlpha(page->horizontalNormalizedPosition(), &title);
    if (title && manager->txtTitle) manager->txtTitle->text = title;
    if (engine::Image* black = pnlBlack.get()) black->color.a = a;
}

void HideBackButtonInMainMenu::OnEnable() {
    // The scroll rect is borrowed from the neighbouring component rather than bound here, so that
    // one must have its widgets before this is enabled.
    if (auto* controls = getComponent<ScrollButtonControls>()) scrollRect = controls->scrollRect;
    invokeRepeating("check", 0.75f, 0.33f, [this] { check(); });
}

void HideBackButtonInMainMenu::OnDisable() {
    cancelInvoke("check");
    // The repeating check has just been cancelled, so one delayed check settles the button after
    // the panels have had time to change.
    invoke("checkOnce", 0.15f, [this] { check(); });
}

void HideBackButtonInMainMenu::check() {
    engine::SceneObject* button = backButton.get();
    if (!button) return;
    // Without a scroll rect the page counts as standing in the middle.
    const float p =
        scrollRect ? scrollRect->horizontalNormalizedPosition() : ScrollButtonControls::MIDDLE_POSITION;
    // Tests the whole hierarchy, so a panel that is active itself but lies under a hidden parent
    // counts as not shown.
    const auto shown = [](const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); };
    bool displayed;
    // An outer page position or an open store or profile shows the button even while pnlHome is
    // visible; otherwise it is hidden exactly when pnlHome is shown.
    if (p > disableMaxPosition || p < disableMinPosition || shown(pnlStore) || shown(pnlProfile))
        displayed = true;
    else
        displayed = !shown(pnlHome);
    // With an animator the object stays active and only the flag changes, so the animation can
    // run; without one it is switched directly.
    if (auto* animator = button->getComponent<engine::Animator>())
        animator->setBool("displayed", displayed);
    else
        button->setActive(displayed);
}

namespace {
constexpr WidgetBinding<ScrollButtonControls> WIDGETS[] = {
    widget<&ScrollButtonControls::btnCareer>("pnlHome/btnCareer"),
    widget<&ScrollButtonControls::btnSettings>("pnlHome/btnAbout"),
    widget<&ScrollButtonControls::scrollRect>("/canvasMainMenu/MenuPage"),
    widget<&ScrollButtonControls::pnlBlack>("/canvasMainMenu/pnlBlack"),
};
} // namespace

void ScrollButtonControls::bindWidgets() {
    ::bindWidgets<ScrollButtonControls>(*this, WIDGETS);
}

namespace {
constexpr WidgetBinding<HideBackButtonInMainMenu> HIDE_BACK_WIDGETS[] = {
    widget<&HideBackButtonInMainMenu::backButton>("/canvasHeader/menuBar/btnBack"),
    widget<&HideBackButtonInMainMenu::pnlHome>("pnlHome"),
    widget<&HideBackButtonInMainMenu::pnlProfile>("/canvasHeader/pnlProfile"),
    widget<&HideBackButtonInMainMenu::pnlStore>("/canvasHeader/pnlStore"),
};
} // namespace

void HideBackButtonInMainMenu::bindWidgets() {
    ::bindWidgets<HideBackButtonInMainMenu>(*this, HIDE_BACK_WIDGETS);
}
