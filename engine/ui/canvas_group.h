// engine/ui/canvas_group.h — fades and disables a whole widget subtree at once.
#pragma once
#include "engine/scene/component.h"

namespace engine {

/// Affects its object and everything below: graphics draw with `alpha` multiplied in, and
/// take no pointer input without `blocksRaycasts`; selectables are not interactable without
/// `interactable`. Nested groups multiply, unless one `ignoreParentGroups`.
class CanvasGroup final : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    /// The combined alpha of the groups on and above `object` (1 without any).
    [[nodiscard]] static float alphaOf(const SceneObject& object);
    [[nodiscard]] static bool blocksRaycastsAt(const SceneObject& object);
    [[nodiscard]] static bool interactableAt(const SceneObject& object);
};

/// Clips the graphics below it to its rectangle, for drawing and for pointer input (the
/// viewport of a scroll view).
class RectMask2D final : public Component {};

} // namespace engine
