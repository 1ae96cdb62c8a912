/*
 * Works out where a graphic lies, how it is tinted and clipped, and whether a pointer hits it.
 * Each answer is computed afresh from the rectangle and the objects above it, so there is no
 * cached state to refresh after a change in the hierarchy.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_utility.h"

#include <algorithm>

namespace engine {

// Called for its side effect: it adds the rectangle if the object has none.
void Graphic::Awake() {
    (void)rectTransform();
}

RectTransform& Graphic::rectTransform() const {
    return rectTransformOf(sceneObject());
}

Canvas* Graphic::canvas() const {
    return rectTransform().rootCanvas();
}

bool Graphic::isDrawn() const {
    const Canvas* c = canvas();
    return isActiveAndEnabled() && c && c->isActiveAndEnabled();
}

Color Graphic::drawColor() const {
    Color c{color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
    c.a *= CanvasGroup::alphaOf(sceneObject());
    return c;
}

std::array<Vec2, 4> Graphic::screenCorners() const {
    return engine::screenCorners(rectTransform());
}

Rect Graphic::screenRect() const {
    return screenRectOf(rectTransform());
}

std::optional<Rect> Graphic::screenClipRect() const {
    std::optional<Rect> clip;
    // Starts at the parent, so a mask on the graphic's own object does not clip it.
    for (const SceneObject* o = sceneObject().parent(); o; o = o->parent()) {
        const auto* mask = o->getComponent<RectMask2D>();
        const auto* rt = o->getComponent<RectTransform>();
        if (!mask || !mask->isActiveAndEnabled() || !rt) continue;
        const Rect r = screenRectOf(*rt);
        if (!clip) {
            clip = r;
            continue;
        }
        const float x0 = std::max(clip->x, r.x), y0 = std::max(clip->y, r.y);
        const float x1 = std::min(clip->x + clip->width, r.x + r.width);
        const float y1 = std::min(clip->y + clip->height, r.y + r.height);
        // Spans 0..100 and 60..160 leave 60..100. Masks that do not overlap give a size of 0 and
        // not an empty optional, which would mean unclipped.
        clip = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    return clip;
}

// Looks at geometry, masks and groups only; `raycastTarget` and `isDrawn` are not consulted here.
bool Graphic::hitTest(const Vec2& screen, const Camera* camera) const {
    if (!rectangleContainsScreenPoint(rectTransform(), screen, camera)) return false;
    for (const SceneObject* o = sceneObject().parent(); o; o = o->parent()) {
        const auto* mask = o->getComponent<RectMask2D>();
        const auto* rt = o->getComponent<RectTransform>();
        if (mask && mask->isActiveAndEnabled() && rt && !rectangleContainsScreenPoint(*rt, screen, camera))
            return false;
    }
    return CanvasGroup::blocksRaycastsAt(sceneObject());
}

} // namespace engine
