// game/menus/garage_screen.h — the garage's car screen: every car of the catalogue, opened on the
// list of all cars; buy, paint and upgrade, the camera free to orbit the car.
#pragma once
#include "game/menus/menu_carselect.h"

class GarageScreen final : public menu_carselect {
public:
    /// The garage's stand for the preview car.
    engine::Ref<engine::SceneObject> GarageSpawn;

    /// Fills the widget fields from the screen's tree (see `WIDGETS` in garage_screen.cpp).
    void bindWidgets();
    void OnBackButtonClicked() override;
    void actionSwitchScene() override;

protected:
    void OnEnable() override;
    [[nodiscard]] const char* actionText() const override { return "SELECT"; }
    void setupFreeView() override;
    void afterArrow() override;

private:
    void setCarPanelButtons();
    void closeAllCarsPanel();
    void updateUpgrades();
};
