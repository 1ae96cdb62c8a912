/*
 * Turns touches and mouse input into pointer events on scene objects. Each beginFrame call updates
 * one PointerEventData per finger, or one for the mouse, raycasts its position and takes it
 * through press, hover and drag, with mouse scrolling last. That data stays in `pointers_` between
 * calls, so a release can be matched to its earlier press. Events go to the nearest object at or
 * above the hit that has a fitting handler, or to the object remembered from the press.
 */
#include "engine/ui/event_system.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

#include <algorithm>

namespace engine {

namespace {

template <class H> bool hasHandler(const SceneObject& o) {
    for (const auto& c : o.components())
        if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
}

/// The innermost object from `o` upwards with an `H` handler.
template <class H> SceneObject* handlerObject(SceneObject* o) {
    // An inactive object or one whose handlers are all disabled is passed over, and the search
    // goes on to its parent.
    for (; o; o = o->parent())
        if (o->activeInHierarchy() && hasHandler<H>(*o)) return o;
    return nullptr;
}

/// Calls every `H` handler on `o`; a handler may change the scene, so each is checked again
/// just before its call.
template <class H, class F> bool execute(SceneObject* o, F call) {
    if (!o || !o->activeInHierarchy()) return false;
    // Collected before the first call, because a handler that adds or removes components would
    // disturb a loop over `o->components()`.
    std::vector<Ref<Component>> targets;
    for (const auto& c : o->components())
        if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) targets.emplace_back(c.get());
    for (const auto& t : targets)
        if (Component* c = t.get(); c && c->isActiveAndEnabled()) call(*dynamic_cast<H*>(c));
    // Reports whether handlers were found at the start, even if an earlier one disabled the rest
    // before their turn.
    return !targets.empty();
}

// Only the nearest object with a handler gets the call; its ancestors do not. The result is null
// when there is none, which processPress uses to fall back to a click handler.
template <class H, class F> SceneObject* executeHierarchy(SceneObject* o, F call) {
    SceneObject* target = handlerObject<H>(o);
    execute<H>(target, call);
    return target;
}

// The search includes `a` and `b` themselves, so when one is an ancestor of the other, that
// ancestor is returned. Objects in separate trees give null.
SceneObject* commonRoot(SceneObject* a, SceneObject* b) {
    for (SceneObject* x = a; x; x = x->parent())
        for (SceneObject* y = b; y; y = y->parent())
            if (x == y) return x;
    return nullptr;
}

} // namespace

EventSystem::EventSystem() = default;

EventSystem::~EventSystem() = default;

void EventSystem::attach(EngineContext& context) {
    context.events = this;
}

void EventSystem::detach(EngineContext& context) {
    // Leaves the context alone if another event system has been attached since.
    if (context.events == this) context.events = nullptr;
}

void EventSystem::addRaycaster(PointerRaycaster& r) {
    if (std::find(raycasters_.begin(), raycasters_.end(), &r) == raycasters_.end()) raycasters_.push_back(&r);
}

void EventSystem::removeRaycaster(PointerRaycaster& r) {
    std::erase(raycasters_, &r);
}

const PointerEventData* EventSystem::pointerData(int id) const {
    for (const auto& p : pointers_)
        if (p->pointerId == id) return p.get();
    return nullptr;
}

bool EventSystem::isPointerOverWidget(int id) const {
    const PointerEventData* p = pointerData(id);
    return p && p->pointerCurrentRaycast.graphic;
}

// Each entry is its own heap allocation, so the returned reference survives growth of `pointers_`
// and stays valid until removePointer drops the entry.
PointerEventData& EventSystem::pointer(int id, bool& created) {
    for (auto& p : pointers_)
        if (p->pointerId == id) {
            created = false;
            return *p;
        }
    created = true;
    pointers_.push_back(std::make_unique<PointerEventData>());
    pointers_.back()->pointerId = id;
    return *pointers_.back();
}

void EventSystem::removePointer(int id) {
    std::erase_if(pointers_, [id](const auto& p) { return p->pointerId == id; });
}

void EventSystem::raycastAll(const Vec2& screen, std::vector<RaycastResult>& out) {
    out.clear();
    Canvas::rootCanvasesInDrawOrder(canvases_);
    int order = 0;
    for (Canvas* canvas : canvases_) {
        graphics_.clear();
        canvas->graphicsInDrawOrder(graphics_);
        Camera* cam = canvas->eventCamera();
        // Without a camera the canvas covers every point; with one, only points inside the
        // camera's pixel rectangle can hit.
        const bool seen = canvas->receivesPointerInput && (!cam || cam->pixelRect().contains(screen));
        for (Graphic* g : graphics_) {
            // Counts graphics that are not hit as well, and runs on across canvases, so a higher
            // number means drawn later.
            ++order;
            if (seen && g->raycastTarget && g->hitTest(screen, cam))
                out.push_back(
                    {Ref<SceneObject>(g->sceneObject()), Ref<Graphic>(g), Ref<Camera>(cam), screen, order});
        }
    }
    std::sort(out.begin(), out.end(),
              [](const RaycastResult& a, const RaycastResult& b) { return a.order > b.order; });
    // Raycasters run after the sort, so the hits they append rank behind every widget hit, in the
    // order they were added.
    for (PointerRaycaster* r : raycasters_) {
        const std::size_t first = out.size();
        r->raycast(screen, out);
        // Widget orders start at 1, so zero and below stay behind them: a hit at index 2 gets -2.
        for (std::size_t i = first; i < out.size(); ++i)
            out[i].order = -static_cast<int>(i);
    }
}

void EventSystem::raycastPointer(PointerEventData& data) {
    raycastAll(data.position, results_);
    // With no hits the previous result is overwritten by an empty one, so a stale object is not
    // kept under the pointer.
    data.pointerCurrentRaycast = results_.empty() ? RaycastResult{} : results_.front();
}

void EventSystem::beginFrame() {
    const InputSystem* input = Input::current();
    if (!input) return;
    const std::vector<Touch>& touches = input->touches();
    for (const Touch& t : touches)
        processTouch(t);
    // Fingers that vanished without an end are let go.
    for (std::size_t i = pointers_.size(); i-- > 0;) {
        const int id = pointers_[i]->pointerId;
        // The mouse pointer has id -1 and is never in the touch list, so this sweep must skip it.
        if (id < 0) continue;
        const bool present =
            std::any_of(touches.begin(), touches.end(), [id](const Touch& t) { return t.fingerId == id; });
        if (!present) {
            // Exits are sent while the pointer's data still exists, since removePointer destroys
            // it.
            enterAndExit(*pointers_[i], nullptr);
            removePointer(id);
        }
    }
    // The mouse is handled only in a frame without touches, so the two do not both drive widgets
    // at once.
    if (touches.empty() && input->mousePresent()) processMouse(*input);
}

void EventSystem::processTouch(const Touch& touch) {
    bool created = false;
    PointerEventData& data = pointer(touch.fingerId, created);
    data.button = PointerButton::Left;
    // A new pointer has no earlier position to measure from, so its first delta is zero instead of
    // a jump.
    data.delta = created ? Vec2(0) : touch.position - data.position;
    data.position = touch.position;
    raycastPointer(data);
    const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled;
    // A finger first seen after its Began phase still counts as pressed. One that begins and ends
    // in the same frame gets both its press and its release from this single call.
    processPress(data, touch.phase == TouchPhase::Began || created, released, true);
    if (released) {
        // `data` refers into the removed entry, so the move and drag steps below must not run.
        removePointer(touch.fingerId);
        return;
    }
    processMove(data);
    processDrag(data);
}

void EventSystem::processMouse(const InputSystem& input) {
    bool created = false;
    PointerEventData& data = pointer(-1, created);
    data.button = PointerButton::Left;
    data.delta = created ? Vec2(0) : input.mousePosition() - data.position;
    data.position = input.mousePosition();
    data.scrollDelta = input.mouseScrollDelta();
    raycastPointer(data);
    processPress(data, input.mouseButtonDown(MouseButton::Left), input.mouseButtonUp(MouseButton::Left),
                 false);
    processMove(data);
    processDrag(data);
    if (data.scrollDelta != Vec2(0))
        executeHierarchy<ScrollHandler>(data.pointerCurrentRaycast.object.get(),
                                        [&](ScrollHandler& h) { h.onScroll(data); });
}

void EventSystem::processPress(PointerEventData& data, bool pressed, bool released, bool isTouch) {
    SceneObject* over = data.pointerCurrentRaycast.object.get();
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = Vec2(0);
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        // A finger has no hover before it lands, so enter events are sent here, ahead of the
        // pointer-down.
        if (data.pointerEnter.get() != over) enterAndExit(data, over);

        SceneObject* pressedObject =
            executeHierarchy<PointerDownHandler>(over, [&](PointerDownHandler& h) { h.onPointerDown(data); });
        // Lets an object that handles clicks but not pointer-down be remembered as pressed, which
        // the click test on release requires.
        if (!pressedObject) pressedObject = handlerObject<PointerClickHandler>(over);
        const double now = Time::unscaledTime();
        // The interval runs from press to press. A second press on the same object within
        // `multiClickTime` makes the count 2; another object or a longer pause starts again at 1.
        if (pressedObject && pressedObject == data.lastPress.get() && now - data.clickTime < multiClickTime)
            ++data.clickCount;
        else
            data.clickCount = 1;
        data.clickTime = now;
        data.pointerPress = pressedObject;
        data.rawPointerPress = over;
        data.lastPress = pressedObject;
        // The drag target is fixed at the press, so a drag stays with it after the pointer leaves
        // the object.
        data.pointerDrag = handlerObject<DragHandler>(over);
        // Sent after `useDragThreshold` was set above, so a handler that turns it off has its
        // choice kept for this press.
        execute<InitializePotentialDragHandler>(
            data.pointerDrag.get(),
            [&](InitializePotentialDragHandler& h) { h.onInitializePotentialDrag(data); });
    }
    if (released) {
        // Goes to the object that was pressed, even if the pointer has since left it, so that
        // object can end its pressed state.
        execute<PointerUpHandler>(data.pointerPress.get(), [&](PointerUpHandler& h) { h.onPointerUp(data); });
        SceneObject* clickTarget = handlerObject<PointerClickHandler>(over);
        // A press on one button released over another finds a different click target and does
        // nothing.
        if (data.eligibleForClick && data.pointerPress && data.pointerPress.get() == clickTarget)
            execute<PointerClickHandler>(clickTarget,
                                         [&](PointerClickHandler& h) { h.onPointerClick(data); });
        if (data.dragging)
            execute<EndDragHandler>(data.pointerDrag.get(), [&](EndDragHandler& h) { h.onEndDrag(data); });
        // Cleared only after the handlers have run, so they can still read the press and drag
        // state of this gesture.
        data.eligibleForClick = false;
        data.dragging = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
        data.pointerDrag = nullptr;
        if (isTouch) {
            enterAndExit(data, nullptr); // a lifted finger is over nothing
        } else if (data.pointerEnter.get() != over) {
            // Passing through null exits the whole hovered chain and enters the new one from
            // scratch, so ancestors common to both also get an exit and an enter.
            enterAndExit(data, nullptr);
            enterAndExit(data, over);
        }
    }
}

void EventSystem::processMove(PointerEventData& data) {
    enterAndExit(data, data.pointerCurrentRaycast.object.get());
}

void EventSystem::processDrag(PointerEventData& data) {
    if (!data.isPointerMoving() || !data.pointerDrag) return;
    if (!data.dragging) {
        const Vec2 moved = data.position - data.pressPosition;
        // Compares squared lengths, which avoids a square root; reaching the threshold exactly
        // already counts.
        const bool far = glm::dot(moved, moved) >= pixelDragThreshold * pixelDragThreshold;
        if (!data.useDragThreshold || far) {
            execute<BeginDragHandler>(data.pointerDrag.get(),
                                      [&](BeginDragHandler& h) { h.onBeginDrag(data); });
            // Set after the begin handlers, which therefore still see `dragging` as false; the
            // first onDrag follows in the same call.
            data.dragging = true;
        }
    }
    if (!data.dragging) return;
    if (data.pointerPress && data.pointerPress != data.pointerDrag) {
        // The drag goes elsewhere (a list scrolled from one of its buttons): no click on release.
        execute<PointerUpHandler>(data.pointerPress.get(), [&](PointerUpHandler& h) { h.onPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    execute<DragHandler>(data.pointerDrag.get(), [&](DragHandler& h) { h.onDrag(data); });
}

void EventSystem::enterAndExit(PointerEventData& data, SceneObject* target) {
    SceneObject* old = data.pointerEnter.get();
    // A destroyed old target also reads as null, so the objects still in `hovered` get their exits
    // this way.
    if (!target || !old) {
        // Leaving everything (or starting fresh): every hovered object gets its exit.
        const auto hovered = data.hovered;
        // The loop runs over a copy, so handlers can change the hover state without disturbing it.
        data.hovered.clear();
        for (const auto& h : hovered)
            execute<PointerExitHandler>(h.get(), [&](PointerExitHandler& x) { x.onPointerExit(data); });
        old = nullptr;
        if (!target) {
            data.pointerEnter = nullptr;
            return;
        }
    }
    if (old == target) return;
    // Moving between two buttons of one list exits the first and enters the second; the list, as
    // common root, gets neither event.
    SceneObject* root = commonRoot(old, target);
    for (SceneObject* o = old; o && o != root; o = o->parent()) {
        execute<PointerExitHandler>(o, [&](PointerExitHandler& x) { x.onPointerExit(data); });
        // Entries whose object no longer exists are dropped along with the exited one.
        std::erase_if(data.hovered, [o](const Ref<SceneObject>& r) { return r.get() == o || !r; });
    }
    data.pointerEnter = target;
    // Enters run from the target outwards, stopping below the common root, whose ancestors were
    // already entered.
    for (SceneObject* o = target; o && o != root; o = o->parent()) {
        execute<PointerEnterHandler>(o, [&](PointerEnterHandler& x) { x.onPointerEnter(data); });
        data.hovered.emplace_back(o);
    }
}

} // namespace engine
