#include "game/scenes/preview_car_looks.h"

#include "engine/physics/wheel_collider.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/cars/cardata.h"
#include "game/menus/main_menu.h"
#include "game/menus/menu_carselect.h"
#include "game/menus/new_car.h"
#include "game/scenes/models/car_body.h"
#include "game/scenes/models/car_detail.h"

#include <cmath>
#include <vector>

using namespace engine;

namespace {

/// Draws the off-road body on every preview car of the menu, in the car's paint.
class PreviewCarLooks final : public Component {
protected:
    void LateUpdate() override {
        std::erase_if(dressed_, [](const Dressed& d) { return !d.car; });
        if (const MainMenu* home = MainMenu::Instance())
            dress(home->previewCar.get(), menu_carselect::selectedOwnedCar());
        if (const menu_carselect* screen = menu_carselect::Instance())
            dress(screen->previewcar.get(), screen->selectedCar());
        // The stage is built with the scene: looked up once, as a search of the whole scene each
        // frame grew with every object the menu's sets and cars added.
        if (!lookedForStage_)
            if (SceneManager* scenes = SceneManager::current()) {
                stage_ = scenes->findObjectOfType<newcar>(true);
                lookedForStage_ = true;
            }
        if (stage_ && stage_->isActiveAndEnabled())
            dress(stage_->previewCar.get(), menu_carselect::selectedOwnedCar());
    }

private:
    struct Dressed {
        Ref<SceneObject> car;
        MaterialPtr paint;
    };
    void dress(SceneObject* car, int index) {
        if (!car) return;
        const Car* entry = cardata::getCar(index);
        if (!entry) return;
        Color paint = entry->getSelectedColor();
        paint.a = 1;
        for (Dressed& d : dressed_)
            if (d.car.get() == car) {
                if (d.paint) d.paint->color = paint; // painting shows at once
                return;
            }
        const auto* look = car->getComponent<CarBodyLook>();
        CarBodyDef def = look ? look->def : CarBodyDef{};
        def.paint = paint;
        // The paint mirrors a bright room, so a dark car still shows its shape.
        if (!reflection_)
            reflection_ = makeGradientCubemap(32, Color::rgba8(235, 236, 240), Color::rgba8(150, 152, 160),
                                              Color::rgba8(60, 62, 68));
        def.reflection = reflection_;
        std::vector<WheelCollider*> wheels = car->getComponentsInChildren<WheelCollider>(true);
        if (wheels.size() >= 4) {
            const Vec3 a = wheels[0]->transform().localPosition(), d = wheels[3]->transform().localPosition();
            if (std::abs(a.x - d.x) > 0.5f) def.track = std::abs(a.x - d.x);
            if (std::abs(a.z - d.z) > 0.5f) def.wheelBase = std::abs(a.z - d.z);
            def.wheelRadius = wheels[0]->radius;
        }
        CarBody body = buildOffroadCar(car->scene(), def, "CarBody", car);
        if (body.driver) body.driver->setActive(false); // the menus show the cars empty
        // A menu's car is never far from its camera: no need to look for the camera every frame.
        if (auto* detail = body.root->getComponent<CarDetailByDistance>()) detail->setEnabled(false);
        const float suspension = wheels.empty() ? 0.3f : wheels[0]->suspensionDistance;
        body.root->transform().setLocalPosition(Vec3(0, 0.05f - 0.5f * suspension - def.wheelRadius, 0));
        dressed_.push_back({car, body.paint});
    }
    std::vector<Dressed> dressed_;
    CubemapPtr reflection_;
    Ref<newcar> stage_;
    bool lookedForStage_ = false;
};

} // namespace

void addPreviewCarLooks(Scene& scene) {
    scene.createObject("PreviewCarLooks").addComponent<PreviewCarLooks>();
}
