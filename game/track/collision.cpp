/*
 * Records the start pose of the obstacle and its parts, gives them moving rigid bodies when a hit
 * counts, and undoes that on a restart. The pose lists filled in Awake() are what Restore() reads,
 * so Awake() has to run first. The first break registers Restore() with the pause menu's restart
 * event, and that registration lasts until the obstacle is destroyed.
 */
#include "game/track/collision.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "game/framework/menu_pause.h"
#include "game/race/carloader.h"
#include "game/race/checkpointcollider.h"

void collision::Awake() {
    Positionvector = {transform().position()};
    Rotationvector = {transform().rotation()};
    for (const auto& part : childs) {
        engine::SceneObject* p = part.get();
        // A missing part still takes a slot, so the lists stay aligned: part 2 is at entry 3 even
        // when part 1 is null.
        Positionvector.push_back(p ? p->transform().position() : engine::Vec3(0));
        Rotationvector.push_back(p ? p->transform().rotation() : engine::Quat(1, 0, 0, 0));
    }
    configureTriggers();
}

void collision::configureTriggers() {
    for (engine::BoxCollider* box : sceneObject().getComponentsInChildren<engine::BoxCollider>(true))
        box->setTrigger(true);
}

void collision::OnTriggerEnter(engine::Collider& other) {
    if (impactOnlyFromCar && !other.sceneObject().compareTag(carloader::VEHICLE_BODY_TAG)) return;
    engine::Rigidbody* hitter = other.attachedRigidbody();
    // Without a rigid body there is no velocity to pass on, and an object that also carries a
    // checkpointcollider is never broken.
    if (!hitter || sceneObject().getComponent<checkpointcollider>()) return;
    // One registration serves every later break: a second restore would change nothing.
    if (MenuPause* menu = MenuPause::Instance(); menu && !registered_) {
        menu->OnGameRestartedAwake.add<&collision::Restore>(this);
        registered_ = true;
    }
    const engine::Vec3 velocity = hitter->velocity();
    auto loosen = [&](engine::SceneObject& o) {
        auto* body = o.getComponent<engine::Rigidbody>();
        // An existing body is reused, so another hit on a broken obstacle only sets mass and
        // velocity again.
        if (!body) body = &o.addComponent<engine::Rigidbody>();
        body->setMass(WEIGHT_OF_OBSTACLES);
        body->setVelocity(velocity);
    };
    loosen(sceneObject());
    // A trigger gives no physical contact, so the obstacle's own collider must turn solid for its
    // body to land on anything.
    if (auto* first = sceneObject().getComponent<engine::Collider>()) first->setTrigger(false);
    for (const auto& part : childs)
        if (engine::SceneObject* p = part.get()) loosen(*p);
    broken_ = true;
}

void collision::Restore() {
    configureTriggers();
    auto settle = [](engine::SceneObject& o, const engine::Vec3& position, const engine::Quat& rotation) {
        if (auto* body = o.getComponent<engine::Rigidbody>()) engine::SceneManager::current()->destroy(*body);
        o.transform().setPosition(position);
        o.transform().setRotation(rotation);
    };
    settle(sceneObject(), Positionvector[0], Rotationvector[0]);
    // Parts added after Awake() have no recorded pose and are skipped: with four poses, i = 2
    // reads entry 3 and i = 3 ends the loop.
    for (std::size_t i = 0; i < childs.size() && i + 1 < Positionvector.size(); ++i)
        if (engine::SceneObject* p = childs[i].get())
            settle(*p, Positionvector[i + 1], Rotationvector[i + 1]);
    broken_ = false;
}

void collision::OnDestroy() {
    // The event holds a pointer to this object, which must not outlive it.
    if (MenuPause* menu = MenuPause::Instance(); menu && registered_)
        menu->OnGameRestartedAwake.remove<&collision::Restore>(this);
}
