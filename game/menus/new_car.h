// game/menus/new_car.h — the new-car screen of the menu.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/menus/preview_car.h"

namespace engine {
class Button;
class SceneObject;
class Text;
} // namespace engine

/// The presentation of a car just bought: it drops onto the floor, then a hint invites to go on.
class newcar : public engine::Component {
public:
    engine::Ref<engine::Text> txtCarTitle, txtNext;
    engine::Ref<engine::Button> btnNext;
    engine::Ref<engine::SceneObject> spawnPoint;
    PreviewCar previewCar;
    float pasttime = 0;

    /// Fills the widget fields from the screen's tree (see `WIDGETS` in new_car.cpp).
    void bindWidgets();

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
};
