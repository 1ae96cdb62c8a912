#include "game/race/finish_camera.h"

#include "engine/scene/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "game/race/carloader.h"
#include "game/race/finishline_collider.h"
#include "game/race/timer.h"

#include <cmath>

void FinishCamera::LateUpdate() {
    if (!timer::gameFinished) return;
    engine::SceneManager* scenes = engine::SceneManager::current();
    engine::SceneObject* car = carloader::getSpawnedCar();
    engine::Camera* camera = engine::Camera::main();
    FinishlineCollider* finish = scenes ? scenes->findObjectOfType<FinishlineCollider>() : nullptr;
    if (!car || !camera || !finish) return;
    const engine::Transform& arch = finish->transform();
    engine::Transform& eye = camera->transform();
    const engine::Vec3 carAt = car->transform().position();
    // In the arch's own frame: x across, y up from its middle, z through it.
    const float side = arch.inverseTransformPoint(carAt).z;
    if (std::abs(side) < 1e-3f) return;
    const engine::Vec3 scale = glm::abs(arch.lossyScale());
    // Clear: on the car's side of the arch by `clearance`, so no part of it is near the lens or
    // between the lens and the car.
    const auto clear = [&](const engine::Vec3& world) {
        const float z = arch.inverseTransformPoint(world).z * scale.z;
        return z * (side > 0 ? 1.0f : -1.0f) >= clearance;
    };
    if (clear(eye.position())) return;
    // Round the car, at the same distance and height, until the arch is out of the picture.
    const engine::Vec3 offset = eye.position() - carAt;
    for (int step = 1; step <= 18; ++step)
        for (float sign : {1.0f, -1.0f}) {
            const float angle = sign * glm::radians(10.0f * static_cast<float>(step));
            const engine::Vec3 at = carAt + glm::angleAxis(angle, engine::VEC3_UP) * offset;
            if (!clear(at)) continue;
            eye.setPosition(at);
            eye.lookAt(carAt + engine::VEC3_UP * 0.8f);
            return;
        }
}
