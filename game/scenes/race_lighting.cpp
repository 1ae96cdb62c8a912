#include "game/scenes/race_lighting.h"

#include "engine/render/light.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/scenes/map_mood.h"

using namespace engine;

namespace {
// The chase camera keeps the car 5 to 9 m ahead: the lamp reaches past it and fades before the
// scenery further on, so only the car and the ground round it are filled.
constexpr float FILL_RANGE = 16; ///< m
constexpr float FILL_INTENSITY = 1.8f;
} // namespace

void dressChaseFill(Scene& scene) {
    Color tint(0.6f, 0.58f, 0.55f);
    for (const auto& o : scene.objects())
        if (const auto* mood = o->getComponent<MapMood>()) tint = mood->look.ambientLight;
    for (const auto& o : scene.objects()) {
        if (!o->getComponent<Camera>() || o->tag() != "MainCamera") continue;
        SceneObject& lamp = scene.createObject("ChaseFill", o.get());
        lamp.transform().setLocalPosition(Vec3(0, 1, 0));
        auto& light = lamp.addComponent<Light>();
        light.type = LightType::Point;
        light.range = FILL_RANGE;
        light.intensity = FILL_INTENSITY;
        light.color = tint;
        light.shadows = LightShadows::None;
        return;
    }
}
