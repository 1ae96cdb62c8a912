/*
 * Implements the component's services by handing them on: identity to the owning object, enable
 * changes to the scene manager, routines and timed calls to the current schedulers. The schedulers
 * get `this` as the owner, which is how one component's work is later found and cancelled. Without
 * a current scheduler the calls do nothing, and only `startRoutine` logs it.
 */
#include "engine/scene/component.h"

#include "engine/core/invoke.h"
#include "engine/core/log.h"
#include "engine/core/type_name.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"

#include <typeinfo>

namespace engine {

Component::~Component() = default;

// Needs an attached component, as do `name` and `compareTag`: `object_` is still null in a
// constructor.
Transform& Component::transform() const { return object_->transform(); }

const std::string& Component::name() const { return object_->name(); }

bool Component::compareTag(std::string_view tag) const { return object_->compareTag(tag); }

// Checks `object_` first, so it may be asked before attachment and answers false.
bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is stored first, because the manager is handed only the component and must find the
    // new value there. Without an object, the flag is all that changes.
    if (object_) object_->scene().manager().refreshEnableState(*this);
}

// `typeid` on the object gives the most derived type, except in a constructor or destructor, where
// it gives the class being built or torn down.
std::string Component::typeName() const { return demangle(typeid(*this).name()); }

RoutineId Component::startRoutine(Routine routine) {
    RoutineScheduler* scheduler = RoutineScheduler::current();
    if (!scheduler) {
        logError("Routine of " + typeName() + " cannot start: no application is running");
        return {};
    }
    if (!object_ || !object_->activeInHierarchy() || destroyed_) {
        logWarning("Routine of " + typeName() + " on '" + name() + "' not started: the object is inactive");
        return {};
    }
    return scheduler->start(this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) {
    if (auto* s = RoutineScheduler::current()) s->stop(id);
}

void Component::stopAllRoutines() {
    if (auto* s = RoutineScheduler::current()) s->stopAll(this);
}

void Component::invoke(std::string name, float delay, std::function<void()> call) {
    // Once `OnDestroy` has run nothing new is scheduled, so a call made from late cleanup cannot
    // be left waiting on a component that is going away.
    if (destroyed_) return;
    if (auto* s = InvokeScheduler::current()) s->invoke(this, std::move(name), delay, std::move(call));
}

void Component::invokeRepeating(std::string name, float delay, float rate, std::function<void()> call) {
    if (destroyed_) return;
    if (auto* s = InvokeScheduler::current())
        s->invokeRepeating(this, std::move(name), delay, rate, std::move(call));
}

void Component::cancelInvoke() {
    if (auto* s = InvokeScheduler::current()) s->cancelAll(this);
}

void Component::cancelInvoke(std::string_view name) {
    if (auto* s = InvokeScheduler::current()) s->cancel(this, name);
}

// True while any call of this component is pending, whatever its name.
bool Component::isInvoking() const {
    auto* s = InvokeScheduler::current();
    return s && s->isInvoking(this);
}

bool Component::isInvoking(std::string_view name) const {
    auto* s = InvokeScheduler::current();
    return s && s->isInvoking(this, name);
}

} // namespace engine
