/*
 * Swaps a car between its full model and a simple one by camera distance, and builds the simple
 * one. The late update compares the distance with two thresholds and switches objects only when
 * the state changes. The simple model is built hidden, which matches the component's initial
 * state.
 */
#include "game/scenes/models/car_detail.h"

#include "engine/render/procedural/mesh_builder.h"
#include "engine/render/procedural/mesh_object.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

#include <algorithm>

using namespace engine;

namespace {

/// How much nearer than `distance` a far car must come before the full model returns.
constexpr float MARGIN = 0.9f;

const Camera* viewingCamera() {
    if (const Camera* main = Camera::main()) return main;
    const auto& all = Camera::allCameras();
    return all.empty() ? nullptr : all.front();
}

} // namespace

// With the default 45 m the far model appears beyond 45 and the full one returns below 40.5; at 42
// m whichever is shown stays. Without a camera nothing changes.
void CarDetailByDistance::LateUpdate() {
    const Camera* camera = viewingCamera();
    if (!camera) return;
    const float d = glm::length(camera->transform().position() - transform().position());
    if (!showsFar_ && d > distance)
        show(true);
    else if (showsFar_ && d < distance * MARGIN)
        show(false);
}

void CarDetailByDistance::show(bool farModel) {
    showsFar_ = farModel;
    for (const Ref<SceneObject>& o : full)
        if (o) o->setActive(!farModel);
    if (far) far->setActive(farModel);
}

SceneObject& buildFarCar(Scene& scene, const CarBodyDef& s, SceneObject& parent, const MaterialPtr& paint,
                         const MaterialPtr& dark) {
    SceneObject& root = scene.createObject("FarModel", &parent);
    const float bottom = s.wheelRadius * 0.85f;
    // With the default sizes the bottom is at 0.357 and the belt at about 1.03: the lower box ends
    // there and the cabin fills the rest up to 1.85.
    const float belt = bottom + (s.height - bottom) * 0.45f;
    MeshBuilder body, trim;
    body.taperedBox(Vec3(0, (bottom + belt) * 0.5f, 0), Vec3(s.width, belt - bottom, s.length), 0.3f, 0.05f,
                    0.04f);
    const float cabinLength = s.length * 0.5f;
    body.taperedBox(Vec3(0, (belt + s.height) * 0.5f, -s.length * 0.1f),
                    Vec3(s.width * 0.9f, s.height - belt, cabinLength), 0.35f, 0.1f, 0.1f);
    trim.setColor(Color::rgba8(30, 30, 32));
    for (int i = 0; i < 4; ++i) {
        // The wheel centres repeat the full car's formula, so the wheels do not jump at the swap;
        // change both together.
        const float x = (i % 2 == 0 ? -1.0f : 1.0f) * s.track * 0.5f;
        const float z = (i < 2 ? 1.0f : -1.0f) * s.wheelBase * 0.5f;
        trim.cylinder(Vec3(x, s.wheelRadius, z), s.wheelRadius, s.wheelRadius, s.wheelWidth, 8, 0, true);
    }
    // The windscreen as a dark band, which is what reads of the glass from afar.
    trim.setColor(Color::rgba8(36, 44, 54));
    trim.box(Vec3(0, (belt + s.height) * 0.5f, -s.length * 0.1f + cabinLength * 0.5f - 0.1f),
             Vec3(s.width * 0.8f, (s.height - belt) * 0.6f, 0.04f));
    createMeshObject(scene, "Paint", body.build("far car paint"), paint, &root);
    createMeshObject(scene, "Trim", trim.build("far car trim"), dark, &root);
    root.setActive(false);
    return root;
}
