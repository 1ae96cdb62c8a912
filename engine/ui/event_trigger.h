// engine/ui/event_trigger.h — code-registered callbacks for pointer events on one object.
#pragma once
#include "engine/scene/component.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/ui_event.h"

#include <array>
#include <functional>

namespace engine {

// The values index the array of events in `EventTrigger`, so they must run from 0 without gaps and
// `Count` must stay last. A new kind goes before `Count` and also needs an override that fires it.
enum class EventTriggerType {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    BeginDrag,
    Drag,
    EndDrag,
    Scroll,
    Count
};

/// Takes every kind of pointer event on its object (so events do not pass on to a parent) and
/// calls the callbacks registered for that kind, in the order registered.
class EventTrigger final : public Component,
                           public PointerEnterHandler,
                           public PointerExitHandler,
                           public PointerDownHandler,
                           public PointerUpHandler,
                           public PointerClickHandler,
                           public BeginDragHandler,
                           public DragHandler,
                           public EndDragHandler,
                           public ScrollHandler {
public:
    using Callback = std::function<void(PointerEventData&)>;

    // The id is issued by the event of this one kind, not by the trigger as a whole.
    ListenerId addListener(EventTriggerType type, Callback callback) {
        return entry(type).addListener(std::move(callback));
    }
    // `type` must be a real kind: `Count` is the array's size, so as an index it lies one past the
    // end. The reference points into this component and is valid only as long as it.
    [[nodiscard]] UiEvent<PointerEventData&>& entry(EventTriggerType type) {
        return entries_[static_cast<std::size_t>(type)];
    }
    // Also drops listeners that were added directly through `entry`.
    void removeAllListeners() {
        for (auto& e : entries_)
            e.removeAllListeners();
    }

    void onPointerEnter(PointerEventData& d) override { fire(EventTriggerType::PointerEnter, d); }
    void onPointerExit(PointerEventData& d) override { fire(EventTriggerType::PointerExit, d); }
    void onPointerDown(PointerEventData& d) override { fire(EventTriggerType::PointerDown, d); }
    void onPointerUp(PointerEventData& d) override { fire(EventTriggerType::PointerUp, d); }
    void onPointerClick(PointerEventData& d) override { fire(EventTriggerType::PointerClick, d); }
    void onBeginDrag(PointerEventData& d) override { fire(EventTriggerType::BeginDrag, d); }
    void onDrag(PointerEventData& d) override { fire(EventTriggerType::Drag, d); }
    void onEndDrag(PointerEventData& d) override { fire(EventTriggerType::EndDrag, d); }
    void onScroll(PointerEventData& d) override { fire(EventTriggerType::Scroll, d); }

private:
    // Callbacks get the caller's own data by reference, so what one changes the later ones see.
    void fire(EventTriggerType type, PointerEventData& d) { entry(type).invoke(d); }
    // One slot per kind: `PointerEnter` is 0, `Scroll` is 8, so `Count` makes it 9.
    std::array<UiEvent<PointerEventData&>, static_cast<std::size_t>(EventTriggerType::Count)> entries_;
};

} // namespace engine
