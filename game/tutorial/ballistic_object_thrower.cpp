/*
 * A routine started in Awake() throws a copy of the template, waits and repeats without end. A
 * throw that fails is logged or skipped, and the loop simply tries again at the next interval.
 */
#include "game/tutorial/ballistic_object_thrower.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

void BallisticObjectThrower::Awake() {
    InGameScript<BallisticObjectThrower>::Awake();
    startRoutine(throwRepeatedly());
}

engine::Routine BallisticObjectThrower::throwRepeatedly() {
    for (;;) {
        // Comes before the wait, so the first throw is not held back by the 2 s interval.
        FireBullet();
        co_await engine::WaitSeconds{SECONDS_BETWEEN_THROWS};
    }
}

void BallisticObjectThrower::FireBullet() {
    engine::SceneManager* scenes = engine::SceneManager::current();
    if (!scenes || !throwObject.valid()) {
        engine::logError("[BallisticObjectThrower] " + sceneObject().name() + " has nothing to throw");
        return;
    }
    const engine::Transform& self = sceneObject().transform();
    engine::SceneObject* copy = scenes->instantiate(throwObject, self.position(), self.rotation());
    if (!copy) return;
    // Turns only the copy; the direction of flight below comes from the launcher's own up axis.
    copy->transform().rotate(engine::Vec3(-90, 0, 0), true);
    if (auto* body = copy->getComponent<engine::Rigidbody>())
        body->setVelocity(self.up() * THROW_SPEED);
    else
        engine::logError("[BallisticObjectThrower] The thrown object " + copy->name() + " has no rigid body");
    if (auto* sound = sceneObject().getComponent<engine::AudioSource>()) sound->play();
}
