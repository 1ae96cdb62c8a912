/*
 * Copies scene objects, switches them on and off and schedules their removal, all from the
 * engine's callbacks. Objects are looked up through references at the moment of use, and one that
 * is no longer there is skipped. The trigger pair works in step: entering makes a copy and raises
 * a flag, leaving hands the copy to a delayed destroy and lowers the flag. The other behaviours
 * start their work when they start or are enabled, or count frame time.
 */
#include "game/track/scenery.h"

#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "game/framework/widget_binding.h"

void ObjectSetActive::OnTriggerEnter(engine::Collider& other) {
    (void)other;
    engine::SceneObject* original = waterfall.get();
    if (cloned || !original) return;
    cloned = true;
    engine::SceneObject* copy = engine::SceneManager::current()->instantiate(*original, original->parent());
    if (!copy) return;
    copy->transform().setPosition(original->transform().position());
    copy->transform().setRotation(original->transform().rotation());
    copy->setActive(true);
    clone = copy->ref();
}

void ObjectSetActive::OnTriggerExit(engine::Collider& other) {
    (void)other;
    if (!cloned) return;
    if (engine::SceneObject* copy = clone.get())
        engine::SceneManager::current()->destroy(*copy, CLONE_LIFETIME);
    // Lowered while the old copy still has its 2.5 s to go, so a new contact in that time makes a
    // second copy and `clone` moves on to it.
    cloned = false;
}

void hide::Start() {
    for (const auto& o : objects)
        if (engine::SceneObject* object = o.get()) object->setActive(false);
}

void instantiate_template_repeatedly::OnEnable() {
    invokeRepeating("throwObject", FIRST_DELAY, timeBetweenInstantiations, [this] { throwObject(); });
}

void instantiate_template_repeatedly::OnDisable() {
    // Ends the series begun in `OnEnable`, so that enabling again does not run two side by side.
    cancelInvoke();
}

void instantiate_template_repeatedly::throwObject() {
    engine::SceneObject* original = objectTemplate.get();
    if (!original) return;
    engine::SceneObject* copy = engine::SceneManager::current()->instantiate(*original);
    if (!copy) return;
    copy->transform().setPosition(original->transform().position());
    copy->transform().setRotation(original->transform().rotation());
}

void prepareBasislack::Start() {
    if (basisLack && reflectionProbe) basisLack->setCubemap("_Cube", reflectionProbe);
    engine::SceneManager::current()->destroy(*this, 2.5f);
    engine::SceneManager::current()->destroy(sceneObject(), 7.5f);
}

void BlinkLight::Update() {
    past_time += engine::Time::deltaTime();
    if (past_time < BLINK_INTERVAL) return;
    // Starts from zero instead of subtracting the interval: a frame of 1.2 s gives one toggle, not
    // two.
    past_time = 0;
    if (engine::SceneObject* o = blinkObject.get()) o->setActive(!o->activeInHierarchy());
}

namespace {
engine::Routine destroyAfter(engine::SceneObject& object, float seconds) {
    co_await engine::WaitSeconds{seconds};
    engine::SceneManager::current()->destroy(object);
}
} // namespace

void DecalDestroyer::Start_() {
    startRoutine(destroyAfter(sceneObject(), lifeTime));
}

void DecalDestroyer::OnGameRestarted() {
    engine::SceneManager::current()->destroy(sceneObject());
}

namespace {
constexpr WidgetBinding<BlinkLight> BLINK_WIDGETS[] = {
    widget<&BlinkLight::blinkObject>(BlinkLight::LAMP),
};
} // namespace

void BlinkLight::bindWidgets() {
    ::bindWidgets<BlinkLight>(*this, BLINK_WIDGETS);
}
