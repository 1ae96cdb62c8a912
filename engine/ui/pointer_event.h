// engine/ui/pointer_event.h — what a pointer (mouse or finger) hands to widgets, and the handlers.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/camera.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"

#include <vector>

namespace engine {

class Graphic;

/// The widget (or other target) under a pointer.
struct RaycastResult {
    Ref<SceneObject> object;
    Ref<Graphic> graphic; ///< unset for targets that are not graphics
    Ref<Camera> camera;   ///< the event camera; unset for an overlay canvas
    Vec2 screenPosition{0};
    /// Position in the drawing order: higher is on top.
    int order = 0;
    [[nodiscard]] bool valid() const { return static_cast<bool>(object); }
};

enum class PointerButton { Left, Right, Middle };

/// One pointer's state, kept by the event system while the pointer exists and passed to every
/// handler. Handlers may read and change it during the call; do not keep a reference to it.
struct PointerEventData {
    /// -1 the mouse's left button; touches their finger id (0, 1, ...).
    int pointerId = -1;
    PointerButton button = PointerButton::Left;
    /// Screen pixels from the lower left.
    Vec2 position{0};
    /// Movement since the previous frame, pixels.
    Vec2 delta{0};
    Vec2 pressPosition{0};
    /// Unscaled time of the last press, s.
    double clickTime = 0;
    int clickCount = 0;
    Vec2 scrollDelta{0};
    bool eligibleForClick = false;
    bool dragging = false;
    /// A drag begins only after the pointer moved this system's threshold; a handler of the
    /// potential drag may switch that off (sliders follow at once).
    bool useDragThreshold = true;

    Ref<SceneObject> pointerEnter;    ///< innermost object the pointer is over
    Ref<SceneObject> pointerPress;    ///< object that took the press (gets up and click)
    Ref<SceneObject> rawPointerPress; ///< object under the pointer at the press
    Ref<SceneObject> lastPress;
    Ref<SceneObject> pointerDrag; ///< object that takes the drag
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    /// Objects the pointer is over, innermost first.
    std::vector<Ref<SceneObject>> hovered;

    /// The camera of the canvas pressed on; null for an overlay.
    [[nodiscard]] Camera* pressEventCamera() const { return pointerPressRaycast.camera.get(); }
    /// The camera of the canvas the pointer is over now.
    [[nodiscard]] Camera* enterEventCamera() const { return pointerCurrentRaycast.camera.get(); }
    [[nodiscard]] bool isPointerMoving() const { return delta != Vec2(0); }
};

// Handler interfaces a component implements to receive pointer events. Enter and exit go to
// every object between the old and the new target; the others go to the innermost object (from
// the hit widget upwards) that has a handler of that kind.
class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void onPointerEnter(PointerEventData& data) = 0;
};
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void onPointerExit(PointerEventData& data) = 0;
};
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(PointerEventData& data) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(PointerEventData& data) = 0;
};
/// Press and release on the same object, without a drag in between.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(PointerEventData& data) = 0;
};
/// At the press, on the object that would take a drag.
class InitializePotentialDragHandler {
public:
    virtual ~InitializePotentialDragHandler() = default;
    virtual void onInitializePotentialDrag(PointerEventData& data) = 0;
};
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void onBeginDrag(PointerEventData& data) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void onDrag(PointerEventData& data) = 0;
};
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void onEndDrag(PointerEventData& data) = 0;
};
/// The mouse wheel over the object.
class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void onScroll(PointerEventData& data) = 0;
};

} // namespace engine
