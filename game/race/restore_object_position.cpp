/*
 * Records the object's pose in Start_ and puts it back in each later AwakeInit, stopping its body
 * as well.
 */
#include "game/race/restore_object_position.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"

void RestoreObjectPositionOnGameRestart::Start_() {
    m_position = transform().position();
    m_rotation = transform().rotation();
    m_initialized = true;
}

void RestoreObjectPositionOnGameRestart::AwakeInit() {
    // Without a recorded pose the object would be moved to the default one at the origin.
    if (!m_initialized) return;
    transform().setPosition(m_position);
    transform().setRotation(m_rotation);
    if (auto* body = sceneObject().getComponent<engine::Rigidbody>()) {
        body->setVelocity(engine::Vec3(0));
        body->setAngularVelocity(engine::Vec3(0));
    }
}
