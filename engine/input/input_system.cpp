/*
 * Collects device events between frames and turns them into one snapshot per frame that the
 * queries read. Most feed methods write pending state, which beginFrame publishes before it moves
 * touches and key axes on by one step. Keys, mouse buttons and pad buttons share one path: press
 * records changes, advance publishes them, and heldSource and edgeSource read the result. Stick
 * values, pad connections and virtual axes skip the pending stage and count as soon as they are
 * fed. Named axis queries blend every definition of a name with the virtual axes by largest
 * magnitude.
 */
#include "engine/input/input_system.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

// axisValues_ takes its size from axes_, so axes_ has to be declared before it in the class.
InputSystem::InputSystem() : axes_(defaultAxes()), axisValues_(axes_.size(), 0.0f) {}

InputSystem::~InputSystem() = default;

void InputSystem::attach(EngineContext& context) {
    context.input = this;
}

void InputSystem::detach(EngineContext& context) {
    // If another layer has taken the slot since, it stays in place.
    if (context.input == this) context.input = nullptr;
}

void InputSystem::setAxes(std::vector<AxisDefinition> axes) {
    axes_ = std::move(axes);
    // The two lists are read by the same index, so they must keep equal length; every ramp
    // restarts at 0.
    axisValues_.assign(axes_.size(), 0.0f);
}

// --- feed

void InputSystem::press(Pending& p, bool down) {
    if (down == p.held) return; // key repeat, or a release of something never pressed
    // Edges pile up until the next frame: a press and release in between leave held false but both
    // down and up true, so the tap is still seen.
    p.held = down;
    (down ? p.down : p.up) = true;
}

// Publishes one key or button for the frame. Only the edges are cleared; held carries over, so a
// key kept down reads down for one frame and held for all of them.
void InputSystem::advance(Pending& p, Edge& e) {
    e.held = p.held;
    e.down = p.down;
    e.up = p.up;
    p.down = p.up = false;
}

void InputSystem::keyDown(Key key) {
    if (key == Key::None || key == Key::Count) return;
    press(pendingKeys_[idx(key)], true);
    // Runs for key repeats too, since press drops those only for itself.
    pendingDevice_ = InputDevice::Keyboard;
}

void InputSystem::keyUp(Key key) {
    if (key != Key::None && key != Key::Count) press(pendingKeys_[idx(key)], false);
}

void InputSystem::text(std::string_view utf8) {
    pendingText_.append(utf8);
}

void InputSystem::mouseMoved(const Vec2& position) {
    mouse_.pendingPosition = position;
    if (!mouse_.present) mouse_.position = position; // no jump on the first report
    mouse_.present = true;
}

void InputSystem::mouseButton(MouseButton button, bool down) {
    if (button == MouseButton::Count) return;
    mouse_.present = true;
    press(mouse_.pending[midx(button)], down);
    if (down) pendingDevice_ = InputDevice::Pointer;
}

void InputSystem::mouseWheel(const Vec2& steps) {
    mouse_.pendingWheel += steps;
}

// Skips ended touches, so a finger that lands again before its old touch is erased gets a new
// entry. The pointer leads into pendingTouches_; use it before the list changes.
InputSystem::PendingTouch* InputSystem::findTouch(std::int64_t finger) {
    for (auto& t : pendingTouches_)
        if (t.finger == finger && !t.ended) return &t;
    return nullptr;
}

// Smallest id no entry holds: with 0 and 2 taken it gives 1. Ended entries still count until
// erased, so an id is not reused while its end is still to be reported.
int InputSystem::freeTouchId() const {
    for (int id = 0;; ++id) {
        const bool used = std::any_of(pendingTouches_.begin(), pendingTouches_.end(),
                                      [id](const PendingTouch& t) { return t.id == id; });
        if (!used) return id;
    }
}

void InputSystem::touchDown(std::int64_t finger, const Vec2& position) {
    pendingDevice_ = finger == POINTER_FINGER ? InputDevice::Pointer : InputDevice::Touch;
    if (PendingTouch* t = findTouch(finger)) {
        t->position = position; // a repeated down is a move
        return;
    }
    pendingTouches_.push_back({finger, freeTouchId(), position, position});
}

void InputSystem::touchMoved(std::int64_t finger, const Vec2& position) {
    if (PendingTouch* t = findTouch(finger)) t->position = position;
}

// The entry stays in the list after the lift, because updateTouches still has to report the end. A
// lift of an unknown finger is ignored.
void InputSystem::touchUp(std::int64_t finger, const Vec2& position) {
    if (PendingTouch* t = findTouch(finger)) {
        t->position = position;
        t->ended = true;
    }
}

void InputSystem::touchCancelled(std::int64_t finger) {
    if (PendingTouch* t = findTouch(finger)) t->ended = t->cancelled = true;
}

void InputSystem::gamepadConnected(int pad, bool connected) {
    if (pad < 0 || pad >= MAX_GAMEPADS) return;
    // Connecting resets the pad just as disconnecting does, so no stick or button state carries
    // over.
    pads_[static_cast<std::size_t>(pad)] = Pad{};
    pads_[static_cast<std::size_t>(pad)].connected = connected;
}

void InputSystem::gamepadAxis(int pad, GamepadAxis axis, float value) {
    if (pad < 0 || pad >= MAX_GAMEPADS || axis == GamepadAxis::Count) return;
    Pad& p = pads_[static_cast<std::size_t>(pad)];
    // Input from a pad marks it connected, even if no connection was announced.
    p.connected = true;
    p.axes[static_cast<std::size_t>(axis)] = std::clamp(value, -1.0f, 1.0f);
    // A stick resting off centre drifts a little; a push past half way is the player.
    if (std::abs(value) > 0.5f) pendingDevice_ = InputDevice::Gamepad;
}

void InputSystem::gamepadButton(int pad, GamepadButton button, bool down) {
    if (pad < 0 || pad >= MAX_GAMEPADS || button == GamepadButton::None) return;
    Pad& p = pads_[static_cast<std::size_t>(pad)];
    p.connected = true;
    press(p.pending[static_cast<std::size_t>(button)], down);
    if (down) pendingDevice_ = InputDevice::Gamepad;
}

void InputSystem::acceleration(const Vec3& g) {
    pendingAcceleration_ = g;
}

// Releases go through press, so whatever was held shows an up edge next frame and the rest is
// untouched. Sticks have no edges and are zeroed directly. Touches that had already ended keep
// their normal end instead of turning into cancelled ones.
void InputSystem::focusLost() {
    for (auto& k : pendingKeys_)
        press(k, false);
    for (auto& b : mouse_.pending)
        press(b, false);
    for (auto& pad : pads_) {
        for (auto& b : pad.pending)
            press(b, false);
        pad.axes.fill(0);
    }
    for (auto& t : pendingTouches_)
        if (!t.ended) t.ended = t.cancelled = true;
}

// Keeps one entry per name: setting a name again overwrites its value.
void InputSystem::setVirtualAxis(std::string_view axis, float value) {
    for (auto& v : virtualAxes_)
        if (v.name == axis) {
            v.value = value;
            return;
        }
    virtualAxes_.push_back({std::string(axis), value});
}

void InputSystem::clearVirtualAxis(std::string_view axis) {
    std::erase_if(virtualAxes_, [&](const VirtualAxis& v) { return v.name == axis; });
}

// --- frame

void InputSystem::beginFrame() {
    // Unscaled time keeps key axes ramping while the time scale is 0.
    const float dt = Time::unscaledDeltaTime();
    // A frame without new input keeps the previous device.
    if (pendingDevice_ != InputDevice::None) lastDevice_ = pendingDevice_;
    pendingDevice_ = InputDevice::None;
    for (std::size_t i = 0; i < keys_.size(); ++i)
        advance(pendingKeys_[i], keys_[i]);
    for (std::size_t i = 0; i < mouse_.buttons.size(); ++i)
        advance(mouse_.pending[i], mouse_.buttons[i]);
    for (auto& pad : pads_)
        for (std::size_t i = 0; i < pad.buttons.size(); ++i)
            advance(pad.pending[i], pad.buttons[i]);
    // Must come before position is overwritten, or the delta would be zero.
    mouse_.delta = mouse_.pendingPosition - mouse_.position;
    mouse_.position = mouse_.pendingPosition;
    mouse_.wheel = mouse_.pendingWheel;
    mouse_.pendingWheel = Vec2(0);
    acceleration_ = pendingAcceleration_;
    // The swap publishes the new text and leaves last frame's in the pending buffer, which is then
    // cleared.
    text_.swap(pendingText_);
    pendingText_.clear();
    updateTouches(dt);
    // Has to follow the advance loops, since keyTarget reads the held states they publish.
    updateAxes(dt);
}

// Rebuilds the public touch list, giving each touch one phase per frame. A tap that starts and
// lifts between two frames shows Began in the first, Ended in the second, and is erased in the
// third.
void InputSystem::updateTouches(float dt) {
    // A touch shown as ended last frame is gone now.
    std::erase_if(pendingTouches_, [](const PendingTouch& t) { return t.gone; });
    touches_.clear();
    for (auto& t : pendingTouches_) {
        Touch out;
        out.fingerId = t.id;
        out.position = t.position;
        out.deltaTime = dt;
        if (!t.reported) {
            // Landing shows first, even when the finger lifted before this frame: the press must
            // be seen; the end shows next frame.
            out.phase = TouchPhase::Began;
            t.reported = true;
        } else {
            // Measured from the last reported position, so several moves within one frame add up
            // to one delta.
            out.deltaPosition = t.position - t.lastFramePosition;
            if (t.ended) {
                out.phase = t.cancelled ? TouchPhase::Cancelled : TouchPhase::Ended;
                t.gone = true;
            } else {
                out.phase = out.deltaPosition != Vec2(0) ? TouchPhase::Moved : TouchPhase::Stationary;
            }
        }
        t.lastFramePosition = t.position;
        touches_.push_back(out);
    }
}

bool InputSystem::heldSource(Key k, GamepadButton b) const {
    if (k != Key::None && keys_[idx(k)].held) return true;
    if (b == GamepadButton::None) return false;
    return std::any_of(pads_.begin(), pads_.end(), [b](const Pad& p) {
        return p.connected && p.buttons[static_cast<std::size_t>(b)].held;
    });
}

bool InputSystem::edgeSource(Key k, GamepadButton b, bool down) const {
    if (k != Key::None && (down ? keys_[idx(k)].down : keys_[idx(k)].up)) return true;
    if (b == GamepadButton::None) return false;
    return std::any_of(pads_.begin(), pads_.end(), [b, down](const Pad& p) {
        const Edge& e = p.buttons[static_cast<std::size_t>(b)];
        return p.connected && (down ? e.down : e.up);
    });
}

// Opposite directions held together cancel out to 0.
float InputSystem::keyTarget(const AxisDefinition& a) const {
    const bool pos =
        heldSource(a.positiveKey, a.positiveButton) || heldSource(a.altPositiveKey, GamepadButton::None);
    const bool neg =
        heldSource(a.negativeKey, a.negativeButton) || heldSource(a.altNegativeKey, GamepadButton::None);
    return (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
}

// Value of one definition. raw matters only for keys and buttons, where it skips the ramp; dead
// zone, sensitivity and invert apply either way.
float InputSystem::sourceValue(std::size_t i, bool raw) const {
    const AxisDefinition& a = axes_[i];
    float v = 0;
    switch (a.source) {
    case AxisSource::KeyOrButton:
        v = raw ? keyTarget(a) : axisValues_[i];
        break;
    case AxisSource::MouseMovement:
        v = (a.mouseAxis == 0 ? mouse_.delta.x : mouse_.delta.y) * a.sensitivity;
        break;
    case AxisSource::MouseWheel:
        v = (a.mouseAxis == 0 ? mouse_.wheel.x : mouse_.wheel.y) * a.sensitivity;
        break;
    case AxisSource::GamepadAxis:
        for (const Pad& p : pads_) {
            if (!p.connected) continue;
            const float s = p.axes[static_cast<std::size_t>(a.gamepadAxis)];
            // The pad pushed furthest wins; on a tie the earlier pad stays.
            if (std::abs(s) > std::abs(v)) v = s;
        }
        // Stretching avoids a jump at the edge of the dead zone: with dead 0.2, a stick at -0.6
        // gives (0.6 - 0.2) / 0.8 = 0.5, so -0.5. The range check on dead also keeps the divisor
        // above zero.
        if (std::abs(v) < a.dead)
            v = 0;
        else if (a.dead > 0 && a.dead < 1)
            v = std::copysign((std::abs(v) - a.dead) / (1 - a.dead), v);
        break;
    }
    return a.invert ? -v : v;
}

// Moves each key ramp by one frame's step, so it must run once per frame; queries only read the
// result.
void InputSystem::updateAxes(float dt) {
    for (std::size_t i = 0; i < axes_.size(); ++i)
        if (axes_[i].source == AxisSource::KeyOrButton)
            axisValues_[i] = stepKeyAxis(axes_[i], axisValues_[i], keyTarget(axes_[i]), dt);
}

// Key value 0.4 and stick value -0.7 under one name give -0.7. Virtual values join unscaled and
// uninverted, and a virtual value of 0 does not hold back a device.
float InputSystem::combined(std::string_view name, bool raw) const {
    float best = 0;
    bool found = false;
    for (std::size_t i = 0; i < axes_.size(); ++i) {
        if (axes_[i].name != name) continue;
        found = true;
        const float v = sourceValue(i, raw);
        if (std::abs(v) > std::abs(best)) best = v;
    }
    for (const auto& v : virtualAxes_) {
        if (v.name != name) continue;
        found = true;
        if (std::abs(v.value) > std::abs(best)) best = v.value;
    }
    // A name that exists only as a virtual axis counts as known.
    if (!found) reportUnknown("axis", name);
    return best;
}

float InputSystem::axis(std::string_view name) const {
    return combined(name, false);
}
float InputSystem::axisRaw(std::string_view name) const {
    return combined(name, true);
}

// Looks at definitions alone, so a purely virtual axis answers false here although axis can read
// it.
bool InputSystem::axisExists(std::string_view name) const {
    return std::any_of(axes_.begin(), axes_.end(), [&](const AxisDefinition& a) { return a.name == name; });
}

// Only the positive keys and button count; the negative side of an axis never presses it.
bool InputSystem::button(std::string_view name) const {
    bool found = false;
    for (const auto& a : axes_) {
        if (a.name != name || a.source != AxisSource::KeyOrButton) continue;
        found = true;
        if (heldSource(a.positiveKey, a.positiveButton) || heldSource(a.altPositiveKey, GamepadButton::None))
            return true;
    }
    if (!found) reportUnknown("button", name);
    return false;
}

// Each source has its own edge: pressing the alternative key while the main one is held counts as
// a new press.
bool InputSystem::buttonDown(std::string_view name) const {
    for (const auto& a : axes_)
        if (a.name == name && a.source == AxisSource::KeyOrButton &&
            (edgeSource(a.positiveKey, a.positiveButton, true) ||
             edgeSource(a.altPositiveKey, GamepadButton::None, true)))
            return true;
    return false;
}

bool InputSystem::buttonUp(std::string_view name) const {
    for (const auto& a : axes_)
        if (a.name == name && a.source == AxisSource::KeyOrButton &&
            (edgeSource(a.positiveKey, a.positiveButton, false) ||
             edgeSource(a.altPositiveKey, GamepadButton::None, false)))
            return true;
    return false;
}

// Covers keyboard and mouse buttons; pad buttons and touches do not count.
bool InputSystem::anyKey() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const Edge& e) { return e.held; }) ||
           std::any_of(mouse_.buttons.begin(), mouse_.buttons.end(), [](const Edge& e) { return e.held; });
}

bool InputSystem::anyKeyDown() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const Edge& e) { return e.down; }) ||
           std::any_of(mouse_.buttons.begin(), mouse_.buttons.end(), [](const Edge& e) { return e.down; });
}

void InputSystem::reportUnknown(std::string_view what, std::string_view name) const {
    // The kind is part of the key, so one name unknown both as axis and as button is logged once
    // for each.
    std::string key = std::string(what) + ":" + std::string(name);
    if (std::find(reportedUnknown_.begin(), reportedUnknown_.end(), key) != reportedUnknown_.end()) return;
    reportedUnknown_.push_back(std::move(key));
    logError("Input: unknown " + std::string(what) + " '" + std::string(name) + "'");
}

} // namespace engine
