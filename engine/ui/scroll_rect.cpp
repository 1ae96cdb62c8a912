/*
 * Moves a content rectangle by drag, wheel, code or leftover velocity and holds it against the
 * viewport's ends. The drag and wheel handlers place the content at once; LateUpdate then springs
 * or glides it, measures the drag's velocity and reports a changed normalized position. Both
 * rectangles are compared in the viewport's space, and calculateOffset turns that into the
 * correction shared by drag, wheel and per-frame motion. onDrag works from the start points stored
 * by onBeginDrag and does nothing before it.
 */
#include "engine/ui/scroll_rect.h"

#include "engine/core/time.h"
#include "engine/ui/rect_utility.h"

#include <cmath>

namespace engine {

namespace {

// Critically damped spring towards `target`; `velocity` carries over between frames.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) and stays between 0 and 1 however long the frame, so a slow frame
    // cannot make the spring blow up.
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    if ((target - current > 0) == (out > target)) { // no overshoot
        out = target;
        velocity = 0;
    }
    return out;
}

// How far content pulled `over` past an end moves: less and less the further it is pulled.
float rubberDelta(float over, float viewSize) {
    // An empty view would divide by zero below.
    if (viewSize <= 0) return 0;
    // Approaches `viewSize` but never reaches it: on a view of 100, a pull of 100 moves about 35.5
    // and a pull of 200 about 52.4.
    return (1 - 1 / (std::abs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

} // namespace

// The copy starts at rest: velocity, drag state and the listeners of `onValueChanged` are not
// taken over.
ScrollRect::ScrollRect(const ScrollRect& other)
    : Component(other), horizontal(other.horizontal), vertical(other.vertical),
      movementType(other.movementType), elasticity(other.elasticity), inertia(other.inertia),
      decelerationRate(other.decelerationRate), scrollSensitivity(other.scrollSensitivity),
      content_(other.content_.copyFor(other.sceneObject())),
      viewport_(other.viewport_.copyFor(other.sceneObject())) {}

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = viewport_.get(sceneObject())) return v;
    return sceneObject().getComponent<RectTransform>();
}

ScrollRect::Bounds ScrollRect::viewBounds() const {
    const RectTransform* v = viewport();
    if (!v) return {};
    const Rect r = v->rect();
    return {{r.x, r.y}, {r.x + r.width, r.y + r.height}};
}

ScrollRect::Bounds ScrollRect::contentBounds() const {
    const RectTransform* c = content();
    const RectTransform* v = viewport();
    if (!c || !v) return {};
    const auto corners = c->worldCorners();
    Bounds b;
    // Starts from a real corner; the default zero bounds would wrongly take in the viewport's
    // pivot.
    b.min = b.max = Vec2(v->transform().inverseTransformPoint(corners[0]));
    for (const Vec3& w : corners) {
        const Vec2 p(v->transform().inverseTransformPoint(w));
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    // Content smaller than the view counts as view-sized, grown around its pivot, so it rests
    // at its pivot's side instead of being pushed around.
    const Vec2 excess = viewBounds().size() - b.size();
    const Vec2 pivot = c->pivot();
    // View 100 high, content 60, pivot y 1: the excess of 40 all goes below, so the content rests
    // at the top. With pivot 0.5 each side gets 20.
    for (int a = 0; a < 2; ++a)
        if (excess[a] > 0) {
            b.min[a] -= excess[a] * pivot[a];
            b.max[a] += excess[a] * (1 - pivot[a]);
        }
    return b;
}

// The shift that brings the content back to the end it would pass after moving by `delta`. With a
// view of 0..100 and content of 0..300, a delta of 20 gives -20, and a delta of -220 leaves the
// right end at 80 and gives 20. One end per axis is enough, because contentBounds makes the
// content at least as large as the view.
Vec2 ScrollRect::calculateOffset(const Vec2& delta) const {
    Vec2 offset(0);
    if (movementType == ScrollMovement::Unrestricted) return offset;
    const Bounds view = viewBounds();
    const Bounds content = contentBounds();
    const bool enabled[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!enabled[a]) continue;
        const float minOffset = view.min[a] - (content.min[a] + delta[a]);
        const float maxOffset = view.max[a] - (content.max[a] + delta[a]);
        if (minOffset < -0.001f)
            offset[a] = minOffset;
        else if (maxOffset > 0.001f)
            offset[a] = maxOffset;
    }
    return offset;
}

// Callers compute both axes freely; a locked axis is put back here.
void ScrollRect::setContentAnchoredPosition(Vec2 position) {
    RectTransform* c = content();
    if (!c) return;
    const Vec2 current = c->anchoredPosition();
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position != current) c->setAnchoredPosition(position);
}

Vec2 ScrollRect::normalizedPosition() const {
    const Bounds view = viewBounds();
    const Bounds content = contentBounds();
    Vec2 out(0);
    for (int a = 0; a < 2; ++a) {
        const float hidden = content.size()[a] - view.size()[a];
        // Nothing is hidden, so there is no range to divide by; the answer is just which side the
        // content sits on.
        if (hidden <= 0.0001f)
            out[a] = view.min[a] > content.min[a] + 0.0001f ? 1.0f : 0.0f;
        else
            out[a] = (view.min[a] - content.min[a]) / hidden;
    }
    return out;
}

void ScrollRect::setNormalizedPosition(const Vec2& p) {
    setAxisPosition(0, p.x);
    setAxisPosition(1, p.y);
}

void ScrollRect::setAxisPosition(int axis, float value) {
    RectTransform* c = content();
    if (!c) return;
    const Bounds view = viewBounds();
    const Bounds bounds = contentBounds();
    const float hidden = bounds.size()[axis] - view.size()[axis];
    // Inverse of normalizedPosition: view 0..100, content 300 wide and value 0.25 put the left end
    // at -50. The value is not clamped, so one outside 0..1 places the content past an end.
    const float wantedMin = view.min[axis] - value * hidden;
    // Bounds are in the viewport's space; the content's anchored position in its parent's. They
    // are the same space for the usual layout (content directly in the viewport); scale is
    // carried over for the others.
    const RectTransform* v = viewport();
    float delta = wantedMin - bounds.min[axis];
    if (const Transform* parent = c->transform().parent(); parent && v) {
        Vec3 d(0);
        d[axis] = delta;
        // Transforming two points and subtracting cancels the translation, leaving only rotation
        // and scale.
        const Vec3 w0 = v->transform().transformPoint(Vec3(0)), w1 = v->transform().transformPoint(d);
        delta = (parent->inverseTransformPoint(w1) - parent->inverseTransformPoint(w0))[axis];
    }
    if (std::abs(delta) <= 0.0001f) return;
    Vec2 position = c->anchoredPosition();
    position[axis] += delta;
    // Bypasses setContentAnchoredPosition, so code can also move an axis that is locked for the
    // user.
    c->setAnchoredPosition(position);
    // Otherwise a running glide would carry the content away from the requested place.
    velocity_[axis] = 0;
}

void ScrollRect::onInitializePotentialDrag(PointerEventData& data) {
    if (data.button == PointerButton::Left) velocity_ = Vec2(0);
}

void ScrollRect::onBeginDrag(PointerEventData& data) {
    const RectTransform* v = viewport();
    if (data.button != PointerButton::Left || !isActiveAndEnabled() || !v || !content()) return;
    // From where the finger pressed, so the content stays under it through the drag threshold.
    const auto local = screenPointToLocalPointInRectangle(*v, data.pressPosition, data.pressEventCamera());
    if (!local) return;
    pointerStartLocal_ = *local;
    contentStart_ = content()->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::onDrag(PointerEventData& data) {
    const RectTransform* v = viewport();
    if (!dragging_ || data.button != PointerButton::Left || !isActiveAndEnabled() || !v || !content()) return;
    const auto local = screenPointToLocalPointInRectangle(*v, data.position, data.pressEventCamera());
    if (!local) return;
    // Measured from the drag's start, not from the last event, so the elastic resistance below
    // does not compound.
    Vec2 position = contentStart_ + (*local - pointerStartLocal_);
    // contentBounds reads the content where it is now, so the offset needs the move relative to
    // that place.
    const Vec2 offset = calculateOffset(position - content()->anchoredPosition());
    position += offset;
    // The offset has just put the content back at its end; this lets part of the pull through
    // again. Pulled 100 past the end of a 100 wide view, the offset is -100 and the content stays
    // about 35.5 beyond.
    if (movementType == ScrollMovement::Elastic) {
        const Vec2 viewSize = viewBounds().size();
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0) position[a] -= rubberDelta(offset[a], viewSize[a]);
    }
    setContentAnchoredPosition(position);
}

void ScrollRect::onEndDrag(PointerEventData& data) {
    if (data.button == PointerButton::Left) dragging_ = false;
}

void ScrollRect::onScroll(PointerEventData& data) {
    RectTransform* c = content();
    if (!c || !isActiveAndEnabled()) return;
    // Content motion: turning the wheel towards the user, or tilting it right, shows what lies
    // further down or further right; a view that scrolls one way only takes either turn.
    const Vec2 wheel = data.scrollDelta;
    // The negation moves the content against the wheel. A turn taken over from the other axis is
    // not negated: wheel y of -1 on a horizontal view moves the content 20 units left at the
    // default sensitivity.
    Vec2 move(-wheel.x, -wheel.y);
    if (vertical && !horizontal) {
        if (std::abs(wheel.x) > std::abs(wheel.y)) move.y = wheel.x;
        move.x = 0;
    } else if (horizontal && !vertical) {
        if (std::abs(wheel.y) > std::abs(wheel.x)) move.x = wheel.y;
        move.y = 0;
    }
    Vec2 position = c->anchoredPosition() + move * scrollSensitivity;
    // Elastic content may pass its end here; LateUpdate springs it back.
    if (movementType == ScrollMovement::Clamped)
        position += calculateOffset(position - c->anchoredPosition());
    setContentAnchoredPosition(position);
}

// After enabling again, onDrag ignores the pointer until a new onBeginDrag, and no old glide
// resumes.
void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = Vec2(0);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content();
    const float dt = Time::unscaledDeltaTime();
    // Also protects the division by `dt` in the velocity measurement.
    if (!c || dt <= 0) return;
    const Vec2 offset = calculateOffset(Vec2(0));
    if (!dragging_ && (offset != Vec2(0) || velocity_ != Vec2(0))) {
        Vec2 position = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            // The spring goes before inertia, so a glide that runs past an end hands its velocity
            // over to it.
            if (movementType == ScrollMovement::Elastic && offset[a] != 0) {
                float speed = velocity_[a];
                position[a] = smoothDamp(position[a], position[a] + offset[a], speed, elasticity, dt);
                velocity_[a] = std::abs(speed) < 1 ? 0 : speed;
            } else if (inertia) {
                // Raising the rate to `dt` makes the loss independent of frame rate: at 0.135, a
                // speed of 1000 is 135 after one second, in however many frames.
                velocity_[a] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
                position[a] += velocity_[a] * dt;
            } else {
                velocity_[a] = 0;
            }
        }
        if (movementType == ScrollMovement::Clamped)
            position += calculateOffset(position - c->anchoredPosition());
        setContentAnchoredPosition(position);
    }
    if (dragging_ && inertia) {
        const Vec2 now = (c->anchoredPosition() - previousPosition_) / dt;
        // Blends in a share of the new speed, about a sixth at 60 frames per second, so one jerky
        // frame does not decide the release speed. The cap keeps frames longer than 0.1 s from
        // overshooting the measured value.
        velocity_ = velocity_ + (now - velocity_) * std::min(1.0f, dt * 10);
    }
    // Kept up to date outside drags too, so a drag's first measurement spans one frame only.
    previousPosition_ = c->anchoredPosition();
    const Vec2 normalized = normalizedPosition();
    if (normalized != lastReported_) {
        // -1 marks that nothing was reported yet; the initial position is recorded without raising
        // the event.
        const bool first = lastReported_ == Vec2(-1);
        lastReported_ = normalized;
        if (!first) onValueChanged.invoke(normalized);
    }
}

} // namespace engine
