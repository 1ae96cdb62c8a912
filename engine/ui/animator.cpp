/*
 * Stores named parameters as floats and fades the object by one of them. A setter checks name and
 * type, stores the value and raises an event; it does not touch the fade. The fade moves in the
 * per-frame update, which steps the shown fraction towards 0 or 1 and copies it to the object's
 * canvas group.
 */
#include "engine/ui/animator.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"

namespace engine {

void Animator::addParameter(std::string name, AnimatorParameterType type, float defaultValue) {
    // A second declaration under the same name is dropped, so the first type and value stay.
    if (find(name)) return;
    parameters_.push_back({std::move(name), type, defaultValue});
    if (!visibilityParameter.empty() && parameters_.back().name == visibilityParameter)
        visibility_ = defaultValue != 0 ? 1.0f : 0.0f;
}

bool Animator::hasParameter(std::string_view name) const {
    return find(name) != nullptr;
}

const Animator::Parameter* Animator::find(std::string_view name) const {
    for (const auto& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

void Animator::set(std::string_view name, AnimatorParameterType type, float value) {
    auto* p = const_cast<Parameter*>(find(name));
    if (!p || p->type != type) {
        logWarning("Animator: parameter '" + std::string(name) + "' does not exist on '" + this->name() +
                   "'");
        return;
    }
    // Listeners hear real changes only: setting a trigger that is already set raises nothing.
    if (p->value == value) return;
    p->value = value;
    const std::string changed = p->name; // the handler may add parameters
    parameterChanged.invoke(changed);
}

// An undeclared name or a wrong type reads as 0, without the warning that a write logs.
float Animator::get(std::string_view name, AnimatorParameterType type) const {
    const Parameter* p = find(name);
    return p && p->type == type ? p->value : 0.0f;
}

// Snaps to the parameter's present state, so an object does not fade in on its first frame.
void Animator::Awake() {
    if (const Parameter* p = find(visibilityParameter)) visibility_ = p->value != 0 ? 1.0f : 0.0f;
    applyVisibility();
}

void Animator::Update() {
    const Parameter* p = find(visibilityParameter);
    if (!p) return;
    const float target = p->value != 0 ? 1.0f : 0.0f;
    if (visibility_ == target) return;
    // With 0.25 s and a 0.05 s frame the step is 0.2, a full fade in five frames. A time of 0 or
    // less finishes at once.
    const float step = transitionSeconds > 0 ? Time::unscaledDeltaTime() / transitionSeconds : 1.0f;
    visibility_ = moveTowards(visibility_, target, step);
    applyVisibility();
}

void Animator::applyVisibility() {
    if (!find(visibilityParameter)) return;
    CanvasGroup* g = sceneObject().getComponent<CanvasGroup>();
    if (!g) g = &sceneObject().addComponent<CanvasGroup>();
    g->alpha = visibility_;
    // Input stays on through a fade-out until the fraction reaches 0.
    g->blocksRaycasts = g->interactable = visibility_ > 0;
}

} // namespace engine
