/*
 * Combines the groups that apply to one object. A shared walk goes from the object up to its root
 * and hands each enabled group to a visitor, which multiplies alpha or tests a flag.
 */
#include "engine/ui/canvas_group.h"

#include "engine/scene/scene_object.h"

namespace engine {

namespace {

template <class F> void forGroups(const SceneObject& object, F visit) {
    for (const SceneObject* o = &object; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->isActiveAndEnabled()) {
                // A group that ignores its parents is still visited itself; only the groups above
                // it are left out.
                if (!visit(*g) || g->ignoreParentGroups) return;
            }
}

} // namespace

float CanvasGroup::alphaOf(const SceneObject& object) {
    float a = 1;
    forGroups(object, [&](const CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::blocksRaycastsAt(const SceneObject& object) {
    bool blocks = true;
    // The assignment is also the return value, so the first group with the flag off decides and
    // ends the walk.
    forGroups(object, [&](const CanvasGroup& g) { return blocks = g.blocksRaycasts; });
    return blocks;
}

bool CanvasGroup::interactableAt(const SceneObject& object) {
    bool on = true;
    forGroups(object, [&](const CanvasGroup& g) { return on = g.interactable; });
    return on;
}

} // namespace engine
