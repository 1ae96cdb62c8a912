/*
 * Presents the player's selected owned car: enabling resets the timer and spawns the preview with
 * live physics, updates reveal the hint after three seconds, and disabling destroys the preview.
 * The next button passes control to whichever menu state is current at the click.
 */
#include "game/menus/new_car.h"

#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/cars/car.h"
#include "game/framework/widget_binding.h"
#include "game/menus/menu_carselect.h"
#include "game/menus/menu_state_manager.h"

void newcar::Start() {
    // The listener captures nothing and looks the manager up on each click, so it holds no pointer
    // that could outlive the screen.
    if (engine::Button* b = btnNext.get())
        b->onClick.addListener([] {
            MenuStateManager* ms = MenuStateManager::Instance();
            if (ms && ms->currentState()) ms->currentState()->onBackButtonClicked(*ms);
        });
}

void newcar::OnEnable() {
    pasttime = 0;
    if (engine::Text* t = txtNext.get()) t->sceneObject().setActive(false);
    const Car* car = menu_carselect::getSelectedOwnedCar();
    if (!car) return;
    if (engine::Text* t = txtCarTitle.get()) t->text = car->getFullName();
    if (!spawnPoint) return;
    if (engine::SceneObject* o = previewCar.show(*car, spawnPoint->transform()))
        if (auto* body = o->getComponentInChildren<engine::Rigidbody>(true)) {
            // A kinematic body ignores gravity and forces, so both settings are needed for the car
            // to fall.
            body->setUseGravity(true);
            body->setKinematic(false);
            body->setConstraints(16 | 32 | 64); // no tipping while it drops
        }
}

void newcar::Update() {
    pasttime += engine::Time::deltaTime();
    // The time keeps growing after 3, so the activeSelf test limits the activation to one frame.
    if (pasttime >= 3)
        if (engine::Text* t = txtNext.get(); t && !t->sceneObject().activeSelf())
            t->sceneObject().setActive(true);
}

void newcar::OnDisable() {
    previewCar.destroy();
}

namespace {
constexpr WidgetBinding<newcar> WIDGETS[] = {
    widget<&newcar::txtCarTitle>("txtCarTitle"),
    widget<&newcar::btnNext>("btnNext"),
    widget<&newcar::txtNext>("txtNext"),
    widget<&newcar::spawnPoint>("/sceneNewCar/spawnPoint"),
};
} // namespace

void newcar::bindWidgets() {
    ::bindWidgets<newcar>(*this, WIDGETS);
}
