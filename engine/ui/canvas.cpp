/*
 * Keeps a list of enabled canvases in the active context, works out their scale and placement, and
 * flattens their widgets into drawing order. Canvases enter the list in OnEnable and leave it in
 * OnDisable or OnDestroy. The draw-order queries filter and sort that list, then walk the objects
 * below each root. placeRoot and canvasSize both use scaleFactor, so the transform's scale and the
 * rectangle's size match.
 */
#include "engine/ui/canvas.h"

#include "engine/core/screen.h"
#include "engine/core/context.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace engine {

namespace {

// Enabled canvases of the running app, kept by the canvases themselves so the per-frame event
// pass does not search the scenes.
struct Canvases {
    std::vector<Canvas*> list;
};
std::vector<Canvas*>& registry() {
    return EngineContext::active().get<Canvases>().list;
}

void unregister(Canvas* c) {
    std::erase(registry(), c);
}

// Visits an object before its children, so children land later in the list and draw on top. An
// inactive object cuts off its whole subtree. Graphics under a nested canvas are gathered too, as
// part of the root's walk.
void collect(const SceneObject& o, std::vector<Graphic*>& out) {
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled()) out.push_back(g);
    for (const SceneObject* child : o.children())
        collect(*child, out);
}

} // namespace

void Canvas::OnEnable() {
    // A second entry would list the canvas's graphics twice, so an existing one is kept.
    if (std::find(registry().begin(), registry().end(), this) == registry().end()) registry().push_back(this);
}
void Canvas::OnDisable() {
    unregister(this);
}
void Canvas::OnDestroy() {
    unregister(this);
}

bool Canvas::isRootCanvas() const {
    for (const SceneObject* o = sceneObject().parent(); o; o = o->parent())
        if (o->getComponent<Canvas>()) return false;
    return true;
}

Camera* Canvas::screenCamera() const {
    Camera* c = worldCamera.get();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

bool Canvas::drivesRectangle() const {
    return renderMode != CanvasRenderMode::WorldSpace && isRootCanvas();
}

Camera* Canvas::eventCamera() const {
    switch (renderMode) {
    case CanvasRenderMode::ScreenSpaceOverlay:
        return nullptr;
    case CanvasRenderMode::ScreenSpaceCamera:
        return screenCamera();
    case CanvasRenderMode::WorldSpace:
        return screenCamera() ? screenCamera() : Camera::main();
    }
    return nullptr;
}

float Canvas::scaleFactor() const {
    // World-space canvases use the constant factor whatever their scale mode. Replacing zero or
    // negative values with 1 keeps the division in canvasSize valid.
    if (scaleMode == CanvasScaleMode::ConstantPixelSize || renderMode == CanvasRenderMode::WorldSpace)
        return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
    Vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    if (renderMode == CanvasRenderMode::ScreenSpaceCamera)
        if (Camera* cam = screenCamera()) screen = {cam->pixelRect().width, cam->pixelRect().height};
    if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    // Blending in log space keeps a 2x wider and 2x narrower screen symmetric.
    const float w = std::log2(screen.x / referenceResolution.x);
    const float h = std::log2(screen.y / referenceResolution.y);
    // The smaller exponent keeps the whole reference visible: 1600x600 against 800x600 gives w = 1
    // and h = 0, so the scale is 1 and the canvas is 1600x600 units.
    if (expandToFitReference) return std::exp2(std::min(w, h));
    // For the same screen, a match of 0 gives 2, a match of 1 gives 1 and 0.5 gives 2^0.5, about
    // 1.41.
    return std::exp2(w + (h - w) * clamp01(matchWidthOrHeight));
}

Vec2 Canvas::canvasSize() const {
    Vec2 pixels(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    if (renderMode == CanvasRenderMode::ScreenSpaceCamera)
        if (Camera* cam = screenCamera()) pixels = {cam->pixelRect().width, cam->pixelRect().height};
    return pixels / scaleFactor();
}

void Canvas::placeRoot() const {
    const float s = scaleFactor();
    Vec3 position(Screen::width() * 0.5f, Screen::height() * 0.5f, 0);
    Quat rotation = identityQuat();
    float scale = s;
    if (Camera* cam = renderMode == CanvasRenderMode::ScreenSpaceCamera ? screenCamera() : nullptr) {
        const Transform& ct = cam->transform();
        // World height visible at the plane: a perspective camera with a 60 degree field of view
        // and a distance of 100 sees about 115.5 units.
        const float viewHeight = cam->orthographic
                                     ? 2 * cam->orthographicSize
                                     : 2 * planeDistance * std::tan(cam->fieldOfView * 0.5f * DEG2RAD);
        const float pixels = cam->pixelRect().height;
        position = ct.position() + ct.forward() * planeDistance;
        rotation = ct.rotation();
        // World units per pixel times pixels per canvas unit; with no pixel height the division is
        // skipped.
        scale = pixels > 0 ? viewHeight / pixels * s : s;
    }
    Transform& t = transform();
    Vec3 localPosition = position;
    Quat localRotation = rotation;
    Vec3 localScale(scale);
    // The placement above is in world space while the setters take local values, so the parent's
    // transform is undone here.
    if (const Transform* p = t.parent()) {
        localPosition = p->inverseTransformPoint(position);
        localRotation = glm::inverse(p->rotation()) * rotation;
        const Vec3 ps = p->lossyScale();
        localScale = Vec3(scale / ps.x, scale / ps.y, scale / ps.z);
    }
    // Only real changes touch the transform, so cached world matrices below stay valid.
    if (t.localPosition() != localPosition) t.setLocalPosition(localPosition);
    if (t.localRotation() != localRotation) t.setLocalRotation(localRotation);
    if (t.localScale() != localScale) t.setLocalScale(localScale);
}

void Canvas::rootCanvasesInDrawOrder(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : registry())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    // Tuples compare left to right: overlays last, then camera depth, sorting order and creation.
    // A canvas without an event camera counts as an overlay. The creation index settles ties,
    // which std::sort alone would leave in no fixed order.
    auto key = [](const Canvas* c) {
        const bool overlay = c->renderMode == CanvasRenderMode::ScreenSpaceOverlay || !c->eventCamera();
        const float depth = overlay ? 0.0f : c->eventCamera()->depth;
        return std::make_tuple(overlay ? 1 : 0, depth, c->sortingOrder, c->creationIndex());
    };
    std::sort(out.begin(), out.end(), [&](const Canvas* a, const Canvas* b) { return key(a) < key(b); });
}

void Canvas::graphicsInDrawOrder(std::vector<Graphic*>& out) const {
    // Appends without clearing, which lets allGraphicsInDrawOrder chain several canvases into one
    // list.
    collect(sceneObject(), out);
}

void Canvas::allGraphicsInDrawOrder(std::vector<Graphic*>& out) {
    static thread_local std::vector<Canvas*> canvases;
    rootCanvasesInDrawOrder(canvases);
    out.clear();
    for (const Canvas* c : canvases)
        c->graphicsInDrawOrder(out);
}

} // namespace engine
