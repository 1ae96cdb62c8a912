/*
 * Runs the menu's header bar, the panels its tabs open and the two dialogs. Start fills the texts,
 * subscribes to the balance and developer-mode events and wires the buttons; afterwards the events
 * keep balances and header colour current, while Update requests the two ranks in each frame.
 * Profile, store and leaderboard replace one another because their openers here first call
 * closeProfileWindow, which is also the back-button handler from OnEnable to OnDisable. OnDestroy
 * takes back the subscriptions made in Start.
 */
#include "game/menus/header_ui.h"

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/framework/widget_binding.h"
#include "game/menus/menu_state_manager.h"
#include "game/online/online_functions.h"
#include "game/progression/dev_mode.h"
#include "game/progression/gold.h"
#include "game/progression/leveldata.h"
#include "game/progression/money.h"
#include "game/progression/user_stats.h"
#include "game/progression/xppoints.h"

namespace {

// A panel that was not bound counts as hidden, so callers need no null check of their own.
bool shown(const engine::Ref<engine::SceneObject>& o) {
    return o && o->activeSelf();
}

void show(const engine::Ref<engine::SceneObject>& o, bool on) {
    if (engine::SceneObject* p = o.get()) p->setActive(on);
}

// Writes to whichever text the search finds first, so a panel's message text has to come ahead of
// its button captions in the tree.
void firstTextOf(const engine::Ref<engine::SceneObject>& panel, const std::string& text) {
    if (!panel) return;
    if (auto* t = panel->getComponentInChildren<engine::Text>(true)) t->text = text;
}

// The listener holds a Ref and hands the action a live header, so the actions in bindButtons
// capture nothing and a click after the header is gone does nothing.
template <class F> void onClick(const engine::Ref<engine::Button>& button, HeaderUI* self, F action) {
    if (engine::Button* b = button.get())
        b->onClick.addListener([ref = engine::Ref<HeaderUI>(self), action] {
            if (ref) action(*ref);
        });
}

} // namespace

std::string HeaderUI::generateGoldStr(int gold) {
    return Money::groupedAmount(gold);
}

void HeaderUI::refreshBalances() {
    if (engine::Text* t = playermoney.get()) t->text = Money::moneyToString(Money::CurrentBalance());
    if (engine::Text* t = txtGold.get()) t->text = generateGoldStr(Gold::CurrentBalance());
}

void HeaderUI::showMessage(const std::string& text) {
    show(pnlSimpleMessage, true);
    firstTextOf(pnlSimpleMessage, text);
}

// Removes each listener on OK, not just the dialog's own, so other code cannot keep a lasting
// listener on that button.
void HeaderUI::clearDialog() {
    if (engine::Button* ok = btnOk.get()) ok->onClick.removeAllListeners();
}

void HeaderUI::showDialogBox(const std::string& text, std::function<void()> onConfirm) {
    show(pnlMessageBox, true);
    firstTextOf(pnlMessageBox, text);
    engine::Button* ok = btnOk.get();
    // The panel is already open with its text at this point; the confirmation is dropped and only
    // cancel is left to close the panel.
    if (!ok) {
        engine::logError("[HeaderUI] The dialog has no OK button: \"" + text + "\" cannot be confirmed");
        return;
    }
    // A second dialog before the first was answered must not run the first confirmation too.
    clearDialog();
    ok->onClick.addListener([self = engine::Ref<HeaderUI>(this), confirm = std::move(onConfirm)] {
        if (!self) return;
        self->clearDialog();
        if (confirm) confirm();
        show(self->pnlMessageBox, false);
    });
}

// Returns true when the back press was used. With the settings open that is settled at once;
// otherwise it depends on whether one of the other three panels was showing. Those three are
// hidden in both cases.
bool HeaderUI::closeProfileWindow() {
    bool consumed;
    if (shown(pnlSettings)) {
        show(pnlSettings, false);
        consumed = true;
    } else {
        // Has to be read before the panels are hidden below, or the answer would be false each
        // time.
        consumed = shown(pnlProfile) || shown(pnlStore) || shown(pnlLeaderboard);
    }
    show(pnlProfile, false);
    show(pnlStore, false);
    show(pnlLeaderboard, false);
    return consumed;
}

void HeaderUI::openLeaderboard() {
    // Remembered before closeProfileWindow hides the panel. Read afterwards it would be false each
    // time, and a second click would reopen the leaderboard instead of closing it. The profile and
    // store buttons follow the same pattern.
    const bool was = shown(pnlLeaderboard);
    closeProfileWindow();
    if (!was) show(pnlLeaderboard, true);
}

void HeaderUI::updateDevmodeHeader() {
    if (engine::Image* img = headerImage.get())
        img->color = DevMode::isEnabled() ? devModeHeaderColor : regularHeaderColor;
}

void HeaderUI::bindButtons() {
    onClick(btnProfile, this, [](HeaderUI& h) {
        const bool was = shown(h.pnlProfile);
        h.closeProfileWindow();
        if (!was) {
            // A profile click is counted only when it opens the panel, while the store click
            // further down is counted when it closes the panel too.
            show(h.pnlProfile, true);
            UserStats::SetClicksOnTab("toProfile");
        }
    });
    // The desktop's leaderboard screen is the game's own, so there is no editor-only case to report.
    onClick(btnLeaderboard, this, [](HeaderUI& h) { h.openLeaderboard(); });
    onClick(btnCancel, this, [](HeaderUI& h) {
        // Dropping the confirmation along with the panel keeps a cancelled action from staying
        // attached to OK.
        h.clearDialog();
        show(h.pnlMessageBox, false);
    });
    onClick(btnOkMessageBox, this, [](HeaderUI& h) { show(h.pnlSimpleMessage, false); });
    onClick(btnStore, this, [](HeaderUI& h) {
        const bool was = shown(h.pnlStore);
        h.closeProfileWindow();
        if (!was) show(h.pnlStore, true);
        UserStats::SetClicksOnTab("toStore");
    });
    // The settings toggle alone, without closing the other panels, so they can be open together
    // with the profile or the store. That is why closeProfileWindow treats them separately.
    onClick(btnSettings, this, [](HeaderUI& h) { show(h.pnlSettings, !shown(h.pnlSettings)); });
    onClick(btnGarage, this, [](HeaderUI& h) {
        h.closeProfileWindow();
        MenuStateManager* ms = MenuStateManager::Instance();
        MenuStateManager::MenuState* state = ms ? ms->currentState() : nullptr;
        // The switch is left out in the NewCar state and when there is no current state. The open
        // panels are closed and the click is counted in either case.
        if (ms && state && !dynamic_cast<MenuStateManager::NewCar*>(state))
            ms->switchToState(MenuStateManager::garage);
        UserStats::SetClicksOnTab("toCollection");
    });
}

void HeaderUI::Start() {
    // The events report later changes only, so the first values are fetched by hand; the same goes
    // for the header colour below.
    refreshBalances();
    Money::Instance().BalanceChanged.add<&HeaderUI::refreshBalances>(this);
    Gold::Instance().BalanceChanged.add<&HeaderUI::refreshBalances>(this);
    DevMode::devModeChanged.add<&HeaderUI::updateDevmodeHeader>(this);
    updateDevmodeHeader();
    // Level and progress bar are set once here. No event in this class refreshes them, unlike the
    // balances.
    if (engine::Text* t = playerlevel.get()) t->text = std::to_string(leveldata::getCurrentXPLevel());
    if (engine::Image* bar = playerlevelprogress.get()) bar->setFillAmount(xppoints::getLevelBarFillAmount());
    bindButtons();
}

void HeaderUI::OnEnable() {
    // The header itself is the key of the subscription, and OnDisable removes it by the same key.
    // Should the header be gone when the handler runs, the press is reported as not used.
    MenuStateManager::subscribeBackButton(
        this, [self = engine::Ref<HeaderUI>(this)] { return self ? self->closeProfileWindow() : false; });
}

void HeaderUI::OnDisable() {
    MenuStateManager::unsubscribeBackButton(this);
}

void HeaderUI::Update() {
    // Hands over the text to be filled instead of taking a value back, so the rank can change in a
    // later frame without more code here.
    OnlineFunctions::getCachedLeaderBoardScore(Leaderboards::GLOBAL_WORLD_RANK_LEADERBOARD,
                                               txtWorldRank.get());
    OnlineFunctions::getCachedLeaderBoardScore(Leaderboards::GLOBAL_EXPERIENCE_LEADERBOARD, txtXPRank.get());
}

void HeaderUI::OnDestroy() {
    LightSingleton::OnDestroy();
    // Money, Gold and DevMode keep a pointer to this header from Start. Left in place, the next
    // change of balance or mode would call into a destroyed object.
    Money::Instance().BalanceChanged.removeAllOf(this);
    Gold::Instance().BalanceChanged.removeAllOf(this);
    DevMode::devModeChanged.removeAllOf(this);
    // OnDisable removes this too; the call here covers a header that is destroyed without having
    // been disabled.
    MenuStateManager::unsubscribeBackButton(this);
}

namespace {
// The dialogs sit on their own canvas, over every other one.
constexpr WidgetBinding<HeaderUI> WIDGETS[] = {
    widget<&HeaderUI::headerImage>("pnlHeader"),
    widget<&HeaderUI::btnSettings>("pnlHeader/btnSettings"),
    widget<&HeaderUI::btnStore>("pnlHeader/btnStore"),
    widget<&HeaderUI::btnProfile>("pnlHeader/btnProfile"),
    widget<&HeaderUI::btnLeaderboard>("pnlHeader/btnLeaderboard"),
    widget<&HeaderUI::btnGarage>("pnlHeader/btnGarage"),
    widget<&HeaderUI::playerlevel>("pnlHeader/Level/playerlevel"),
    widget<&HeaderUI::playerlevelprogress>("pnlHeader/Level/playerlevelprogress/Fill"),
    widget<&HeaderUI::txtGold>("pnlHeader/Gold/txtGold"),
    widget<&HeaderUI::playermoney>("pnlHeader/Money/playermoney"),
    widget<&HeaderUI::txtWorldRank>("pnlHeader/Ranks/txtWorldRank"),
    widget<&HeaderUI::txtXPRank>("pnlHeader/Ranks/txtXPRank"),
    widget<&HeaderUI::pnlProfile>("pnlProfile"),
    widget<&HeaderUI::pnlSettings>("pnlSettings"),
    widget<&HeaderUI::pnlStore>("pnlStore"),
    widget<&HeaderUI::pnlLeaderboard>("pnlLeaderboard"),
    widget<&HeaderUI::pnlMessageBox>("/canvasDialogs/pnlMessageBox"),
    widget<&HeaderUI::btnOk>("/canvasDialogs/pnlMessageBox/Box/btnOk"),
    widget<&HeaderUI::btnCancel>("/canvasDialogs/pnlMessageBox/Box/btnCancel"),
    widget<&HeaderUI::pnlSimpleMessage>("/canvasDialogs/pnlSimpleMessage"),
    widget<&HeaderUI::btnOkMessageBox>("/canvasDialogs/pnlSimpleMessage/Box/btnOkMessageBox"),
};
} // namespace

void HeaderUI::bindWidgets() {
    ::bindWidgets<HeaderUI>(*this, WIDGETS);
}
