/*
 * Derives size and position from anchors, pivot and the parent's rectangle whenever they are asked
 * for; there is no separate layout pass. `syncSelf` reconciles the anchored position with the
 * transform in both directions, and world corners first sync the whole chain above. An object
 * whose canvas drives its rectangle takes size and placement from that canvas instead.
 */
#include "engine/ui/rect_transform.h"

#include "engine/ui/canvas.h"

namespace engine {

RectTransform& rectTransformOf(SceneObject& object) {
    if (auto* rt = object.getComponent<RectTransform>()) return *rt;
    return object.addComponent<RectTransform>();
}

SceneObject& createUiObject(SceneObject& parent, std::string name) {
    SceneObject& o = parent.createChild(std::move(name));
    rectTransformOf(o);
    return o;
}

RectTransform* RectTransform::parentRect() const {
    SceneObject* p = sceneObject().parent();
    return p ? p->getComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    // Keeps overwriting `found` on the way up, so the outermost canvas wins over nested ones.
    for (SceneObject* o = &sceneObject(); o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>()) found = c;
    return found;
}

Canvas* RectTransform::drivingCanvas() const {
    Canvas* c = sceneObject().getComponent<Canvas>();
    return c && c->drivesRectangle() ? c : nullptr;
}

Vec2 RectTransform::size() const {
    if (Canvas* c = drivingCanvas()) return c->canvasSize();
    const RectTransform* p = parentRect();
    const Vec2 parentSize = p ? p->size() : Vec2(0);
    // With a parent 800 wide, anchors 0.25 and 0.75 and a delta of -20, the width is 400 - 20 =
    // 380. Without a parent rectangle the delta is the whole size.
    return parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::rect() const {
    const Vec2 s = size();
    const Vec2 pv = drivingCanvas() ? Vec2(0.5f) : pivot_;
    // Measured from the pivot, which is the local origin: width 100 with pivot 0.5 runs from -50
    // to 50.
    return {-pv.x * s.x, -pv.y * s.y, s.x, s.y};
}

Vec2 RectTransform::anchorReference() const {
    const RectTransform* p = parentRect();
    if (!p) return Vec2(0);
    const Rect pr = p->rect();
    // The pivot picks the point between the two anchors: anchors 0 and 1 with pivot 0.5 give the
    // parent's middle.
    const Vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return Vec2(pr.x, pr.y) + Vec2(pr.width, pr.height) * anchor;
}

void RectTransform::syncSelf() const {
    if (Canvas* c = drivingCanvas()) {
        c->placeRoot();
        return;
    }
    Transform& t = transform();
    const Vec3 local = t.localPosition();
    const Vec2 reference = anchorReference();
    // Someone moved the transform itself: the anchored position follows.
    if (written_ && Vec2(local) != lastWritten_) anchoredPosition_ = Vec2(local) - reference;
    // With reference 0 and anchored position 10, an outside move to 25 makes the anchored position
    // 25. If the parent's growth shifts the reference to 40 instead, the 10 is kept and the
    // transform goes to 50. On the first sync the anchored position wins over whatever the
    // transform held.
    const Vec2 want = reference + anchoredPosition_;
    if (Vec2(local) != want) t.setLocalPosition({want.x, want.y, local.z});
    lastWritten_ = want;
    written_ = true;
}

void RectTransform::syncHierarchy() const {
    // Root first: a child's world placement depends on every local position above it.
    const RectTransform* chain[64];
    int n = 0;
    // Ends at the first parent without a `RectTransform`, or after 64 levels counted from this
    // one.
    for (const RectTransform* r = this; r && n < 64; r = r->parentRect())
        chain[n++] = r;
    while (n-- > 0)
        chain[n]->syncSelf();
}

Vec2 RectTransform::anchoredPosition() const {
    syncSelf();
    return anchoredPosition_;
}

void RectTransform::setAnchoredPosition(const Vec2& v) {
    syncSelf(); // take in any outside move first, so it is not mistaken for one later
    anchoredPosition_ = v;
    syncSelf();
}

Vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - sizeDelta_ * pivot_;
}

Vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDelta_ * (Vec2(1) - pivot_);
}

void RectTransform::setOffsetMin(const Vec2& v) {
    // Read before the size changes, since `offsetMin` depends on it. The opposite corner stays
    // put: width 100, pivot 0.5, position 0, moved from -50 to -30 gives width 80 and position 10,
    // so the far edge is still at 50.
    const Vec2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    setAnchoredPosition(anchoredPosition() + offset * (Vec2(1) - pivot_));
}

void RectTransform::setOffsetMax(const Vec2& v) {
    const Vec2 offset = v - offsetMax();
    sizeDelta_ += offset;
    setAnchoredPosition(anchoredPosition() + offset * pivot_);
}

void RectTransform::setSizeWithCurrentAnchors(int axis, float size) {
    const RectTransform* p = parentRect();
    const Vec2 parentSize = p ? p->size() : Vec2(0);
    const int a = axis == 0 ? 0 : 1;
    // Solves `size` for the delta: 600 in a parent 800 wide with anchors 0 and 1 needs -200. The
    // position is untouched, so the rectangle grows about its pivot.
    sizeDelta_[a] = size - parentSize[a] * (anchorMax_[a] - anchorMin_[a]);
}

void RectTransform::place(const Vec2& anchor, const Vec2& position, const Vec2& size) {
    // The pivot moves too, so anchor (1, 1) pins the upper right corner to the parent's.
    anchorMin_ = anchorMax_ = pivot_ = anchor;
    sizeDelta_ = size;
    setAnchoredPosition(position);
}

void RectTransform::stretchToParent() {
    anchorMin_ = Vec2(0);
    anchorMax_ = Vec2(1);
    sizeDelta_ = Vec2(0);
    // Zero fits for any pivot, because the anchor reference shifts by the same share of the size.
    setAnchoredPosition(Vec2(0));
}

std::array<Vec3, 4> RectTransform::localCorners() const {
    const Rect r = rect();
    return {Vec3(r.x, r.y, 0), Vec3(r.x, r.y + r.height, 0), Vec3(r.x + r.width, r.y + r.height, 0),
            Vec3(r.x + r.width, r.y, 0)};
}

std::array<Vec3, 4> RectTransform::worldCorners() const {
    // Must come before `localToWorld`, which would otherwise use positions from before a change in
    // an anchor or parent size.
    syncHierarchy();
    std::array<Vec3, 4> c = localCorners();
    const Mat4& m = transform().localToWorld();
    for (auto& p : c)
        p = Vec3(m * Vec4(p, 1));
    return c;
}

} // namespace engine
