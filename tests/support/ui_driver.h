// tests/support/ui_driver.h — tests click and drag widgets through the event system, like a finger.
#pragma once
#include "tests/support/harness.h"
#include "tests/support/input_driver.h"
#include "engine/ui/event_system.h"

#include <cstdint>
#include <string_view>

namespace engine {

/// Installs the input layer and the event system into a harness (once) and plays touches: a
/// finger lands, moves and lifts over several stepped frames, and the event system does the
/// rest, so a test sees exactly what a player's touch would cause.
class UiDriver {
public:
    explicit UiDriver(Harness& harness);

    [[nodiscard]] InputDriver& input() { return input_; }
    [[nodiscard]] EventSystem& events() { return *events_; }

    /// The centre of the object's rectangle in screen pixels.
    [[nodiscard]] static Vec2 screenCenter(const SceneObject& widget);

    /// Finger down on the widget's centre (one frame), up again (one frame). False, doing
    /// nothing, when the object is missing or has no rectangle.
    bool click(const SceneObject* widget);
    bool click(std::string_view nameOrPath);
    void tap(const Vec2& screen);
    /// Finger down on the centre (one frame), `steps` frames moving evenly by `delta` in all,
    /// up (one frame).
    bool drag(const SceneObject* widget, const Vec2& delta, int steps = 10);
    void dragFrom(const Vec2& from, const Vec2& delta, int steps = 10);

    // One frame each, for gestures of their own (a finger sliding from one pedal to another).
    void press(const Vec2& at);
    void moveTo(const Vec2& at);
    void lift();
    [[nodiscard]] bool fingerDown() const { return down_; }
    [[nodiscard]] Vec2 fingerPosition() const { return at_; }

    /// The harness's event system, installed (after the input layer) on first use.
    static EventSystem& install(Harness& harness);

private:
    Harness* harness_;
    InputDriver input_;
    EventSystem* events_;
    std::int64_t finger_ = 4000;
    Vec2 at_{0};
    bool down_ = false;
};

} // namespace engine
