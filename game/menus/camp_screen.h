// game/menus/camp_screen.h — the camp's car screen: the car for the event about to start, among the
// cars its cup allows, browsed with the arrows or a swipe; START races it.
#pragma once
#include "engine/core/routine.h"
#include "game/driving/touch_gesture.h"
#include "game/menus/menu_carselect.h"

class CampScreen final : public menu_carselect {
public:
    /// The camp's stand for the preview car.
    engine::Ref<engine::SceneObject> CampSpawn;
    TouchGesture touchGesture;

    /// Fills the widget fields from the screen's tree (see `WIDGETS` in camp_screen.cpp).
    void bindWidgets();
    void OnBackButtonClicked() override;
    void actionSwitchScene() override;
    /// A car is offered when the current cup allows it (a free car always).
    [[nodiscard]] bool isCarAvailableInCup(const Car& car) const override;
    [[nodiscard]] int getNumberOfAllowedCars() const override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    [[nodiscard]] const char* actionText() const override { return "START"; }

private:
    void setupSwipeGesture();
    engine::RoutineId swipeRoutine_;
};
