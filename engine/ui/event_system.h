// engine/ui/event_system.h — sends mouse and touch pointers to the widgets under them.
#pragma once
#include "engine/core/context.h"
#include "engine/core/subsystem.h"
#include "engine/ui/pointer_event.h"

#include <memory>
#include <vector>

namespace engine {

class Canvas;
class Graphic;
class InputSystem;
struct Touch;

/// Finds pointer targets that are not widgets (objects in the 3D scene, say). Its hits rank
/// below every widget.
class PointerRaycaster {
public:
    virtual ~PointerRaycaster() = default;
    /// Appends what lies under `screen`, nearest first.
    virtual void raycast(const Vec2& screen, std::vector<RaycastResult>& out) = 0;
};

/// Each frame, after the input layer (add it to the application after `InputSystem`): every
/// touch, or the mouse while no finger is down, is hit-tested against the widgets in drawing
/// order and the topmost widget taking pointer input is its target. It then raises, in this
/// order: exit and enter as the target changes, down at a press (with enter first), up at the
/// release on the pressed object, click when released on the object pressed, and begin drag,
/// drag, end drag once the pointer has moved `pixelDragThreshold` from the press. A drag taken
/// by another object than the pressed one cancels the click. A finger that lifts also exits.
class EventSystem final : public Subsystem {
public:
    EventSystem();
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    /// Pixels a pointer moves from its press before a drag begins.
    float pixelDragThreshold = 10;
    /// Presses on the same object within this many seconds count up `clickCount`.
    float multiClickTime = 0.3f;

    void beginFrame() override;

    void addRaycaster(PointerRaycaster& raycaster);
    void removeRaycaster(PointerRaycaster& raycaster);
    /// Every target under `screen`, topmost first.
    void raycastAll(const Vec2& screen, std::vector<RaycastResult>& out);
    /// Whether the pointer (-1 mouse, else a finger id) is over a widget.
    [[nodiscard]] bool isPointerOverWidget(int pointerId = -1) const;
    /// The pointer's data while it exists; null otherwise.
    [[nodiscard]] const PointerEventData* pointerData(int pointerId) const;

    /// The running application's event system; null without one.
    [[nodiscard]] static EventSystem* current() { return EngineContext::active().events; }
    void attach(EngineContext& context) override;
    void detach(EngineContext& context) override;

private:
    PointerEventData& pointer(int id, bool& created);
    void removePointer(int id);
    void raycastPointer(PointerEventData& data);
    void processTouch(const Touch& touch);
    void processMouse(const InputSystem& input);
    void processPress(PointerEventData& data, bool pressed, bool released, bool isTouch);
    void processMove(PointerEventData& data);
    void processDrag(PointerEventData& data);
    void enterAndExit(PointerEventData& data, SceneObject* target);

    std::vector<std::unique_ptr<PointerEventData>> pointers_;
    std::vector<PointerRaycaster*> raycasters_;
    std::vector<RaycastResult> results_;
    std::vector<Canvas*> canvases_;
    std::vector<Graphic*> graphics_;
};

} // namespace engine
