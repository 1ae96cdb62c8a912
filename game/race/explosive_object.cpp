/*
 * The first collision shows the effect object, plays the sound and starts a routine that destroys
 * the object after SELF_DESTROY_TIME seconds. Init hides the effect until then, and a restart
 * destroys the object without waiting for the routine.
 */
#include "game/race/explosive_object.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/scene_manager.h"
#include "game/framework/widget_binding.h"

void ExplosiveObject::Init() {
    if (engine::SceneObject* effect = explosiveEffect.get()) effect->setActive(false);
}

void ExplosiveObject::OnGameRestarted() {
    engine::SceneManager::current()->destroy(sceneObject());
}

void ExplosiveObject::OnCollisionEnter(const engine::Collision& collision) {
    (void)collision;
    // Contacts can go on during the wait; the flag keeps them from replaying the sound and
    // starting a second removal.
    if (selfDestroyScheduled) return;
    selfDestroyScheduled = true;
    doExplosion();
}

void ExplosiveObject::doExplosion() {
    if (engine::SceneObject* effect = explosiveEffect.get()) effect->setActive(true);
    if (engine::AudioSource* sound = explosionSound.get()) sound->play();
    startRoutine(removeAfterDelay());
}

engine::Routine ExplosiveObject::removeAfterDelay() {
    co_await engine::WaitSeconds{SELF_DESTROY_TIME};
    engine::SceneManager::current()->destroy(sceneObject());
}

namespace {
constexpr WidgetBinding<ExplosiveObject> WIDGETS[] = {
    widget<&ExplosiveObject::explosiveEffect>("Explosion"),
    widget<&ExplosiveObject::explosionSound>(""),
};
} // namespace

void ExplosiveObject::bindWidgets() {
    ::bindWidgets<ExplosiveObject>(*this, WIDGETS);
}
