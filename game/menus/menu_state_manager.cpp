/*
 * Moves the main menu scene between its cup list, event list, garage, camp and new-car views as a
 * state machine. Each state shows and hides whole canvases and 3D sets and changes the global
 * render settings, so what one state's exit leaves behind is what the next state's enter starts
 * from. The current state is static while the widgets belong to the manager in the scene: a state
 * can be preset before the scene loads, and Start then enters it. Later changes go through
 * switchToState, and a back press runs the subscribed handlers before the current state may answer
 * it.
 */
#include "game/menus/menu_state_manager.h"

#include "engine/core/log.h"
#include "engine/render/render_settings.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/events/build_numbers.h"
#include "game/events/scene_switch.h"
#include "game/events/select_event.h"
#include "game/framework/widget_binding.h"
#include "game/menus/camp_screen.h"
#include "game/menus/garage_screen.h"
#include "game/menus/scroll_button_controls.h"
#include "game/menus/select_cup.h"

using engine::SceneObject;

namespace {

// A null reference is skipped, so an unbound object does not stop the rest of a view change.
void show(const engine::Ref<SceneObject>& o, bool on) {
    if (SceneObject* p = o.get()) p->setActive(on);
}

void setTitle(MenuStateManager& ms, const std::string& text) {
    if (engine::Text* t = ms.txtTitle.get()) t->text = text;
}

// The menu page's lighting, restored whenever a car view is left.
void menuPageLight() {
    // Restores only the ambient intensity and mode. Fog and sky colours are not touched here, so a
    // state that changes those has to put them back in its own exit.
    engine::RenderSettingsState& rs = engine::RenderSettings::state();
    rs.ambientIntensity = 1.05f;
    rs.ambientMode = engine::AmbientMode::Skybox;
}

void flatLight(const engine::Color& ambient) {
    engine::RenderSettingsState& rs = engine::RenderSettings::state();
    rs.ambientIntensity = 0;
    rs.ambientMode = engine::AmbientMode::Flat;
    rs.ambientLight = ambient;
}

// A null state gives false, because dynamic_cast on a null pointer yields null.
bool isMainMenuState(const MenuStateManager::MenuState* s) {
    return dynamic_cast<const MenuStateManager::MainMenuState*>(s) != nullptr;
}

// Enables `open` and disables the other car screen before their canvas shows, so only the one
// the state wants gets its enable hook.
void chooseCarScreen(MenuStateManager& ms, menu_carselect* open) {
    // Both screens are bound to the same object, so they are told apart by enabling the component,
    // not by showing an object. Passing null for `open` disables both.
    menu_carselect* screens[] = {ms.garageScreen.get(), ms.campScreen.get()};
    for (menu_carselect* s : screens)
        if (s && s != open) s->setEnabled(false);
    if (open) open->setEnabled(true);
}

// Not named after the member: inside the states an unqualified call finds the member first.
void backFromCarScreen(menu_carselect* screen) {
    // Without a screen the press is only logged and the state stays as it is.
    if (screen)
        screen->OnBackButtonClicked();
    else
        engine::logError("[MenuStateManager] No car screen to go back from");
}

} // namespace

MenuStateManager::EventSelection MenuStateManager::eventSelection;
MenuStateManager::CupSelection MenuStateManager::cupSelection;
MenuStateManager::Garage MenuStateManager::garage;
MenuStateManager::Camp MenuStateManager::camp;
MenuStateManager::NewCar MenuStateManager::newCar;

void MenuStateManager::MainMenuState::enterState(MenuStateManager& ms) {
    show(ms.sceneMainMenu, true);
    show(ms.canvasMainMenu, true);
    enterMainMenuState(ms);
}

void MenuStateManager::MainMenuState::exitState(MenuStateManager& ms) {
    // The view's own panels go first, then the shared page is judged by `newState`, which
    // switchToState sets before it calls any exit. From the cup list to the event list the page
    // stays; from the cup list to the garage it is hidden.
    exitMainMenuState(ms);
    if (isMainMenuState(ms.newState)) return; // the page stays: no flicker between its two views
    show(ms.sceneMainMenu, false);
    show(ms.canvasMainMenu, false);
}

void MenuStateManager::EventSelection::enterMainMenuState(MenuStateManager& ms) {
    show(ms.pnlSelectLeague, false);
    selectCup* cup = ms.getCurrentCup();
    // Without a cup the state is still entered: the shared page is already showing, the title
    // keeps its old text, and back still leads to the cup list.
    if (!cup) {
        engine::logError("[MenuStateManager] The event list needs a current cup");
        return;
    }
    setTitle(ms, cup->CupName);
    show(cup->pnlCup, true);
}

void MenuStateManager::EventSelection::exitMainMenuState(MenuStateManager& ms) {
    if (selectCup* cup = ms.getCurrentCup()) show(cup->pnlCup, false);
}

void MenuStateManager::EventSelection::onBackButtonClicked(MenuStateManager& ms) {
    ms.switchToState(cupSelection);
}

void MenuStateManager::CupSelection::enterMainMenuState(MenuStateManager& ms) {
    show(ms.pnlSelectLeague, true);
    setTitle(ms, "");
    show(ms.pnlCups, true);
}

void MenuStateManager::CupSelection::exitMainMenuState(MenuStateManager& ms) {
    // getCurrentCup prefers this cached entry to the current cup name. Leaving the cup list drops
    // it, so the event list entered next looks up the cup by name; otherwise a cup opened earlier
    // would come back.
    ms.currentCup.reset();
    show(ms.pnlSelectLeague, false);
    show(ms.pnlCups, false);
}

void MenuStateManager::CupSelection::onBackButtonClicked(MenuStateManager&) {
    // The cup list has no view above it, so back scrolls to the middle position and the state does
    // not change.
    if (ScrollButtonControls* scroll = ScrollButtonControls::Instance())
        scroll->scrollToPosition(ScrollButtonControls::MIDDLE_POSITION);
}

void MenuStateManager::Garage::enterState(MenuStateManager& ms) {
    // Opened from the camp, the bar would still name the cup.
    setTitle(ms, GARAGE_TEXT);
    chooseCarScreen(ms, ms.garageScreen.get());
    show(ms.sceneGarage, true);
    // On the way back from the new-car view `canvasGarage` stays hidden, as the garage's exit left
    // it. When the scene starts in the garage `oldState` is null, the cast fails and the canvas is
    // shown.
    if (!dynamic_cast<NewCar*>(ms.oldState)) show(ms.canvasGarage, true);
    show(ms.canvasCamp, true);
    show(ms.pnlCarDots, true);
    // Needed even when coming from another car view, because the exits of the garage, camp and
    // new-car states each turn `sceneMainMenu` on again.
    show(ms.sceneMainMenu, false);
    flatLight(engine::Color(1, 1, 1, 1));
    engine::RenderSettingsState& rs = engine::RenderSettings::state();
    rs.fogColor = engine::Color(0, 0, 0, 1);
    rs.fogStartDistance = 8;
    rs.fogEndDistance = 15;
}

void MenuStateManager::Garage::exitState(MenuStateManager& ms) {
    // The camp uses this canvas too. Hiding it here means that on a switch to the camp, the screen
    // is chosen while the canvas is hidden and shown only afterwards.
    show(ms.canvasCamp, false);
    show(ms.canvasGarage, false);
    show(ms.sceneGarage, false);
    show(ms.pnlCarDots, false);
    show(ms.sceneMainMenu, true);
    menuPageLight();
    engine::RenderSettingsState& rs = engine::RenderSettings::state();
    // These are fixed values, not ones saved on entry, so a change to the menu page's fog has to
    // be repeated here.
    rs.fogColor = engine::Color(0.4941177f, 0.482353f, 0.5411765f, 1);
    rs.fogStartDistance = 15;
    rs.fogEndDistance = 200;
}

void MenuStateManager::Garage::onBackButtonClicked(MenuStateManager& ms) {
    backFromCarScreen(ms.garageScreen.get());
}

void MenuStateManager::Camp::enterState(MenuStateManager& ms) {
    // Back from the new-car presentation the bar names the cup again.
    if (selectCup* cup = ms.getCurrentCup()) setTitle(ms, cup->CupName);
    chooseCarScreen(ms, ms.campScreen.get());
    show(ms.sceneCamp, true);
    show(ms.canvasCamp, true);
    // The dots sit on the canvas shared with the garage, which turns them on for itself.
    show(ms.pnlCarDots, false);
    show(ms.sceneMainMenu, false);
    flatLight(engine::Color(0, 0, 0, 1));
}

void MenuStateManager::Camp::exitState(MenuStateManager& ms) {
    show(ms.canvasCamp, false);
    show(ms.sceneCamp, false);
    show(ms.sceneMainMenu, true);
    menuPageLight();
}

void MenuStateManager::Camp::onBackButtonClicked(MenuStateManager& ms) {
    backFromCarScreen(ms.campScreen.get());
}

void MenuStateManager::NewCar::enterState(MenuStateManager& ms) {
    // Null when the scene starts in this state, and this state itself when it is entered again;
    // the back action handles both cases.
    previousState = ms.oldState;
    engine::RenderSettingsState& rs = engine::RenderSettings::state();
    // The sky must be saved before the next line blackens it. Switching from this state to itself
    // still saves the real sky, since the exit restores it before this entry runs.
    tmpSkybox = {rs.skyTopColor, rs.skyHorizonColor, rs.skyGroundColor};
    rs.skyTopColor = rs.skyHorizonColor = rs.skyGroundColor = engine::Color(0, 0, 0, 1); // no sky
    show(ms.pnlHeader, false);
    show(ms.sceneNewCar, true);
    show(ms.canvasNewCar, true);
    show(ms.sceneMainMenu, false);
    flatLight(engine::Color(1, 1, 1, 1));
}

void MenuStateManager::NewCar::exitState(MenuStateManager& ms) {
    show(ms.canvasNewCar, false);
    show(ms.sceneNewCar, false);
    show(ms.pnlHeader, true);
    engine::RenderSettingsState& rs = engine::RenderSettings::state();
    // With no saved sky the vector is empty, and the present colours are kept.
    if (tmpSkybox.size() == 3) {
        rs.skyTopColor = tmpSkybox[0];
        rs.skyHorizonColor = tmpSkybox[1];
        rs.skyGroundColor = tmpSkybox[2];
    }
    show(ms.sceneMainMenu, true);
    menuPageLight();
}

void MenuStateManager::NewCar::onBackButtonClicked(MenuStateManager& ms) {
    // Opened from the garage, back returns to the garage. With no previous state, or with this
    // state as its own previous one, back would lead nowhere, so the cup list is used.
    if (previousState && !dynamic_cast<NewCar*>(previousState))
        ms.switchToState(*previousState);
    else
        ms.switchToState(cupSelection);
}

// The list is static and outlives the scene, so an owner must unsubscribe before anything its
// handler uses goes away. Subscribing twice adds two entries, which run in the order they were
// added.
void MenuStateManager::subscribeBackButton(const void* owner, backButtonPressedConsumed handler) {
    backButtonPressedEvent.emplace_back(owner, std::move(handler));
}

void MenuStateManager::unsubscribeBackButton(const void* owner) {
    // The owner is only compared as an address, and all its entries are removed together.
    std::erase_if(backButtonPressedEvent, [owner](const auto& e) { return e.first == owner; });
}

void MenuStateManager::switchToState(MenuState& target) {
    // `oldState` and `newState` are set only while a switch runs, so exit and enter actions can
    // ask where the menu comes from and where it is going. Outside a switch both are null.
    oldState = currentState_;
    newState = &target;
    if (currentState_) currentState_->exitState(*this);
    currentState_ = newState;
    engine::logInfo(std::string("[MenuStateManager] ") + (oldState ? oldState->name() : "none") + " -> " +
                    target.name());
    currentState_->enterState(*this);
    oldState = nullptr;
    newState = nullptr;
}

void MenuStateManager::returnToMainMenuScene() {
    // Only the static pointer is set, without exit or enter actions, so this works with no manager
    // in the scene. It happens before the load, so that the new scene's Start finds the state.
    if (selectCup::currentCupName)
        setCurrentState(eventSelection);
    else
        setCurrentState(cupSelection);
    scene_switch::toBuild(BuildNumbers::BUILD_NUMBER_MAIN_MENU);
}

selectCup* MenuStateManager::getCurrentCup() {
    // The cached entry wins without comparing its name to the current one; CupSelection's exit
    // clears it for that reason.
    if (selectCup* cached = currentCup.get()) return cached;
    if (!selectCup::currentCupName || !cupsAmateur) return nullptr;
    // Inactive ones too: the cup list is hidden by the time the event list asks for its cup.
    for (selectCup* cup : cupsAmateur->getComponentsInChildren<selectCup>(true))
        if (cup->CupName == *selectCup::currentCupName) {
            currentCup = cup;
            return cup;
        }
    return nullptr;
}

void MenuStateManager::onBackButtonPressed() {
    bool consumed = false;
    // A copy: an interceptor may unsubscribe while the press runs.
    const auto subscribers = backButtonPressedEvent;
    for (const auto& [owner, handler] : subscribers)
        consumed = handler();
    if (consumed || !currentState_) return;
    currentState_->onBackButtonClicked(*this);
}

void MenuStateManager::Start() {
    // A state preset before the scene loaded is kept; the cup list is only the default.
    if (!currentState_) currentState_ = &cupSelection;
    // The callbacks hold this reference instead of `this` and test it before each use, since the
    // static hooks set below are not tied to this manager's lifetime.
    const engine::Ref<MenuStateManager> self(this);
    if (engine::Button* back = btnBack.get())
        back->onClick.addListener([self] {
            if (self) self->onBackButtonPressed();
        });
    // Start from a hidden page: the two page views show what they need when entered, while the car
    // views do not touch this canvas.
    show(canvasMainMenu, false);
    show(pnlSelectLeague, false);
    if (!pnlCups || !pnlCups->activeSelf())
        engine::logError("pnlCups has to be activated to initialize the memory Names of the Events");
    selectEvent::openCamp = [self] {
        if (self) self->switchToState(camp);
    };
    selectCup::openEventSelection = [self] {
        if (self) self->switchToState(eventSelection);
    };
    scene_switch::setMainMenuReturn(&MenuStateManager::returnToMainMenuScene);
    // Entered directly, not through switchToState: nothing was shown before, so no exit may run,
    // and `oldState` stays null for the states that look at it.
    currentState_->enterState(*this);
}

void MenuStateManager::OnDestroy() {
    LightSingleton::OnDestroy();
    // Checked after the base class has run. If another manager is the instance by then, the hooks
    // are left alone, because its Start may have set them.
    if (Instance() == nullptr) {
        selectEvent::openCamp = nullptr;
        selectCup::openEventSelection = nullptr;
    }
}

namespace {
// The menu's state switches whole canvases and 3D sets, each a root object of the menu scene.
constexpr WidgetBinding<MenuStateManager> WIDGETS[] = {
    widget<&MenuStateManager::txtTitle>("/canvasHeader/menuBar/txtTitle"),
    widget<&MenuStateManager::btnBack>("/canvasHeader/menuBar/btnBack"),
    widget<&MenuStateManager::pnlHeader>("/canvasHeader/pnlHeader"),
    widget<&MenuStateManager::canvasMainMenu>("/canvasMainMenu"),
    widget<&MenuStateManager::pnlSelectLeague>("/canvasMainMenu/MenuPage/Content/pnlCareer/pnlSelectLeague"),
    widget<&MenuStateManager::pnlCups>("/canvasMainMenu/MenuPage/Content/pnlCareer/pnlCups"),
    widget<&MenuStateManager::cupsAmateur>("/canvasMainMenu/MenuPage/Content/pnlCareer/pnlCups/cupsAmateur"),
    widget<&MenuStateManager::canvasCamp>("/canvasCamp"),
    widget<&MenuStateManager::pnlCarDots>("/canvasCamp/CarSelect/pnlDots"),
    widget<&MenuStateManager::garageScreen>("/canvasCamp/CarSelect"),
    widget<&MenuStateManager::campScreen>("/canvasCamp/CarSelect"),
    widget<&MenuStateManager::canvasGarage>("/canvasGarage"),
    widget<&MenuStateManager::canvasNewCar>("/canvasNewCar"),
    widget<&MenuStateManager::sceneMainMenu>("/sceneMainMenu"),
    widget<&MenuStateManager::sceneGarage>("/sceneGarage"),
    widget<&MenuStateManager::sceneCamp>("/sceneCamp"),
    widget<&MenuStateManager::sceneNewCar>("/sceneNewCar"),
};
} // namespace

// The leading `::` is needed: inside the class the plain name finds this member and hides the
// global template.
void MenuStateManager::bindWidgets() {
    ::bindWidgets<MenuStateManager>(*this, WIDGETS);
}
