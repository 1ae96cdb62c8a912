/*
 * Plays one-finger gestures by sending touches to the input layer and stepping the harness. Clicks
 * and drags are built from press, moveTo and lift, each of which sends one touch event and then
 * runs one frame, so no two phases of a gesture share a frame. These three share the finger's
 * number, position and down state: a press must come first, and a lift must follow before the next
 * press.
 */
#include "tests/support/ui_driver.h"

#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_utility.h"
#include "engine/ui/ui_find.h"

#include <cassert>
#include <memory>

namespace engine {

EventSystem& UiDriver::install(Harness& harness) {
    InputDriver::install(harness);
    if (auto* existing = harness.app().subsystem<EventSystem>()) return *existing;
    return harness.app().addSubsystem(std::make_unique<EventSystem>());
}

UiDriver::UiDriver(Harness& harness) : harness_(&harness), input_(harness), events_(&install(harness)) {}

Vec2 UiDriver::screenCenter(const SceneObject& widget) {
    const auto* rt = widget.getComponent<RectTransform>();
    assert(rt && "UiDriver: the widget has no rectangle");
    return screenRectOf(*rt).center();
}

void UiDriver::press(const Vec2& at) {
    assert(!down_ && "UiDriver: the finger is down already");
    // A new number for each press keeps one touch apart from the next; the first is 4001.
    ++finger_;
    at_ = at;
    down_ = true;
    input_.touchBegin(finger_, at);
    harness_->step();
}

void UiDriver::moveTo(const Vec2& at) {
    assert(down_ && "UiDriver: no finger is down");
    at_ = at;
    input_.touchMove(finger_, at);
    harness_->step();
}

void UiDriver::lift() {
    assert(down_ && "UiDriver: no finger is down");
    down_ = false;
    // The finger lifts where the last press or move left it.
    input_.touchEnd(finger_, at_);
    harness_->step();
}

void UiDriver::tap(const Vec2& screen) {
    press(screen);
    lift();
}

bool UiDriver::click(const SceneObject* widget) {
    if (!widget || !widget->getComponent<RectTransform>()) {
        logError(std::string("UiDriver: nothing to click at '") + (widget ? widget->path() : "none") + "'");
        return false;
    }
    tap(screenCenter(*widget));
    return true;
}

bool UiDriver::click(std::string_view nameOrPath) {
    return click(findUiObject(nameOrPath));
}

void UiDriver::dragFrom(const Vec2& from, const Vec2& delta, int steps) {
    press(from);
    // Zero or fewer steps become one, which avoids a division by zero and still covers the whole
    // delta.
    steps = steps < 1 ? 1 : steps;
    // Each position is worked out from the start, not added up, so rounding does not build up: 4
    // steps stand at 1/4, 1/2, 3/4 and all of delta.
    for (int i = 1; i <= steps; ++i)
        moveTo(from + delta * (static_cast<float>(i) / static_cast<float>(steps)));
    lift();
}

bool UiDriver::drag(const SceneObject* widget, const Vec2& delta, int steps) {
    if (!widget || !widget->getComponent<RectTransform>()) {
        logError(std::string("UiDriver: nothing to drag at '") + (widget ? widget->path() : "none") + "'");
        return false;
    }
    dragFrom(screenCenter(*widget), delta, steps);
    return true;
}

} // namespace engine
