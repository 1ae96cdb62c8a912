// game/scenes/models/car_detail.h — the car's far model: a few boxes in its paint that stand in
// for the full body, wheels and driver once the car is far from the camera.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/scenes/models/car_body.h"

namespace engine {
class Camera;
class Scene;
class SceneObject;
} // namespace engine

/// On a car's root: draws the full model (`full`) within `distance` m of the main camera (or the
/// first camera when none is tagged main), and the far model (`far`) beyond; a margin keeps a car
/// at the threshold from flickering between them.
class CarDetailByDistance final : public engine::Component {
public:
    float distance = 45;
    std::vector<engine::Ref<engine::SceneObject>> full;
    engine::Ref<engine::SceneObject> far;

    [[nodiscard]] bool showsFar() const { return showsFar_; }

protected:
    void LateUpdate() override;

private:
    void show(bool farModel);
    bool showsFar_ = false;
};

/// Builds the far model of `def` under `parent`, hidden, painted with `paint` (the full body's
/// paint material, so a repaint shows on both) and `dark` for tyres, glass and trim.
engine::SceneObject& buildFarCar(engine::Scene& scene, const CarBodyDef& def, engine::SceneObject& parent,
                                 const engine::MaterialPtr& paint, const engine::MaterialPtr& dark);
