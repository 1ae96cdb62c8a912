// game/menus/menu_state_manager.h — the five views of the main menu scene (cup list, event list,
// garage, camp, new car), their switches, and the menu's one back button.
#pragma once
#include "engine/core/math.h"
#include "engine/core/static_state.h"
#include "engine/scene/object.h"
#include "game/framework/light_singleton.h"

#include <functional>
#include <string>
#include <vector>

class selectCup;
class CampScreen;
class GarageScreen;
class menu_carselect;
namespace engine {
class Button;
class SceneObject;
class Text;
} // namespace engine

class MenuStateManager : public LightSingleton<MenuStateManager> {
public:
    class MenuState {
    public:
        virtual ~MenuState() = default;
        virtual void enterState(MenuStateManager& ms) = 0;
        virtual void exitState(MenuStateManager& ms) = 0;
        virtual void onBackButtonClicked(MenuStateManager& ms) = 0;
        [[nodiscard]] virtual const char* name() const = 0;
    };
    /// The two views on the menu page share its 3D set and canvas.
    class MainMenuState : public MenuState {
    public:
        void enterState(MenuStateManager& ms) final;
        void exitState(MenuStateManager& ms) final;
        virtual void enterMainMenuState(MenuStateManager& ms) = 0;
        virtual void exitMainMenuState(MenuStateManager& ms) = 0;
    };
    class EventSelection final : public MainMenuState {
    public:
        void enterMainMenuState(MenuStateManager& ms) override;
        void exitMainMenuState(MenuStateManager& ms) override;
        void onBackButtonClicked(MenuStateManager& ms) override;
        [[nodiscard]] const char* name() const override { return "EventSelection"; }
    };
    class CupSelection final : public MainMenuState {
    public:
        void enterMainMenuState(MenuStateManager& ms) override;
        void exitMainMenuState(MenuStateManager& ms) override;
        void onBackButtonClicked(MenuStateManager& ms) override;
        [[nodiscard]] const char* name() const override { return "CupSelection"; }
    };
    class Garage final : public MenuState {
    public:
        void enterState(MenuStateManager& ms) override;
        void exitState(MenuStateManager& ms) override;
        void onBackButtonClicked(MenuStateManager& ms) override;
        [[nodiscard]] const char* name() const override { return "Garage"; }
    };
    class Camp final : public MenuState {
    public:
        void enterState(MenuStateManager& ms) override;
        void exitState(MenuStateManager& ms) override;
        void onBackButtonClicked(MenuStateManager& ms) override;
        [[nodiscard]] const char* name() const override { return "Camp"; }
    };
    class NewCar final : public MenuState {
    public:
        /// The state left when this one was entered; none when entered at scene start.
        MenuState* previousState = nullptr;
        /// The sky saved on entry (top, horizon, ground colours).
        std::vector<engine::Color> tmpSkybox;
        void enterState(MenuStateManager& ms) override;
        void exitState(MenuStateManager& ms) override;
        void onBackButtonClicked(MenuStateManager& ms) override;
        [[nodiscard]] const char* name() const override { return "NewCar"; }
    };

    static constexpr const char* CAREER_TEXT = "Career";
    /// The menu-bar title while the garage shows.
    static constexpr const char* GARAGE_TEXT = "Garage";
    static constexpr const char* CAREER_DESCRIPTION_TEXT =
        "Win trophies to climb the career ladder to get the best offroad driver on the world!";

    // One instance of each state for the app run.
    static EventSelection eventSelection;
    static CupSelection cupSelection;
    static Garage garage;
    static Camp camp;
    static NewCar newCar;

    /// Answers true when it used the press up.
    using backButtonPressedConsumed = std::function<bool()>;
    /// Back-press interceptors; subscribe with an owner to unsubscribe it later.
    static void subscribeBackButton(const void* owner, backButtonPressedConsumed handler);
    static void unsubscribeBackButton(const void* owner);
    // Scene references.
    engine::Ref<engine::Text> txtTitle;
    engine::Ref<engine::Button> btnBack;
    engine::Ref<engine::SceneObject> cupsAmateur, pnlSelectLeague, pnlHeader, sceneMainMenu, canvasMainMenu,
        sceneGarage, canvasGarage, sceneCamp, canvasCamp, pnlCarDots, sceneNewCar, canvasNewCar, pnlCups;
    /// The two car screens of `canvasCamp`; the garage and the camp each enable their own.
    engine::Ref<GarageScreen> garageScreen;
    engine::Ref<CampScreen> campScreen;

    MenuState* newState = nullptr;
    MenuState* oldState = nullptr;

    // Starts after the cup entries, which hide their event lists when they start.
    MenuStateManager() { setExecutionOrder(100); }
    engine::Ref<selectCup> currentCup;

    /// Exit actions of the current state, then the enter actions of `target`, also when it is
    /// the current state.
    void switchToState(MenuState& target);
    [[nodiscard]] MenuState* currentState() const { return currentState_; }
    /// Sets the state without actions; its enter action runs when the next menu scene starts.
    static void setCurrentState(MenuState& state) { currentState_ = &state; }
    /// The current state without a manager in the scene (it outlives the menu scene).
    [[nodiscard]] static MenuState* presetState() { return currentState_; }
    /// Presets the event list (a cup is current) or the cup list, then loads the main menu
    /// through the loading screen.
    static void returnToMainMenuScene();
    /// The cup entry named `selectCup::currentCupName` under `cupsAmateur`, shown or not; null
    /// when none matches.
    [[nodiscard]] selectCup* getCurrentCup();
    /// A click on the back button: the interceptors first, then the current state's back.
    void onBackButtonPressed();

    /// Fills the widget fields from the component's tree (see `WIDGETS` in menu_state_manager.cpp).
    void bindWidgets();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    static inline MenuState* currentState_ = nullptr;
    static inline std::vector<std::pair<const void*, backButtonPressedConsumed>> backButtonPressedEvent;
    static inline engine::StaticReset reset_{[] {
        currentState_ = nullptr;
        backButtonPressedEvent.clear();
        newCar.previousState = nullptr;
        newCar.tmpSkybox.clear();
    }};
};
