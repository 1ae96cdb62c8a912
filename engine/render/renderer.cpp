/*
 * Runs one frame: render() gathers the enabled components, preloads after a scene change, sends
 * visibility hooks, prepares the motion corrections and passes the frame to the virtual draw().
 * frame_ lives between calls but is refilled each time, while wasVisible_ carries the seen
 * renderables from one frame to the next. Hooks run before drawing and can change the scene, so
 * lists are copied and references checked on the way. NullRenderer goes through the same steps and
 * draws nothing.
 */
#include "engine/render/renderer.h"

#include "engine/core/log.h"
#include "engine/render/draw2d.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/motion_interpolation.h"
#include "engine/render/particles.h"
#include "engine/render/post_processing.h"
#include "engine/render/render_lists.h"
#include "engine/render/terrain.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene_manager.h"

#include <algorithm>

namespace engine {

void RenderFrame::clear() {
    cameras.clear();
    meshes.clear();
    terrains.clear();
    emitters.clear();
    lights.clear();
    volumes.clear();
}

void Renderer::gather() {
    frame_.clear();
    if (!SceneManager::current()) return;
    // The lists hold what is enabled on active objects; the check keeps a frame safe from a
    // member whose object went inactive inside a hook of this frame.
    const auto take = [](const auto& from, auto& to) {
        for (auto* c : from)
            if (c->isActiveAndEnabled()) to.push_back(c);
    };
    take(Camera::allCameras(), frame_.cameras);
    take(RenderLists::meshes(), frame_.meshes);
    take(RenderLists::terrains(), frame_.terrains);
    take(RenderLists::emitters(), frame_.emitters);
    take(RenderLists::lights(), frame_.lights);
    take(RenderLists::volumes(), frame_.volumes);
    // Stable, so cameras of equal depth keep their creation order: depths 0, -1, 0 draw as second,
    // first, third.
    std::stable_sort(frame_.cameras.begin(), frame_.cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

bool Renderer::inView(const Camera& camera, const Renderable& r) {
    // Bit n of the mask stands for layer n. Testing it first spares hidden layers the work of
    // computing and projecting a box.
    if (!((camera.cullingMask >> r.sceneObject().layer()) & 1u)) return false;
    return boxInClip(camera.viewProjectionMatrix(), r.worldBounds());
}

bool Renderer::boxInClip(const Mat4& clipFromLocal, const Bounds& b) {
    // A box is outside when all its corners lie beyond one clip plane.
    Vec4 corners[8];
    // The three bits of i choose max or min per axis: i = 5 takes max.x, min.y, max.z.
    for (int i = 0; i < 8; ++i)
        corners[i] = clipFromLocal *
                     Vec4(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z, 1);
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            bool allOut = true;
            // A corner is inside a plane when sign * c <= w. Comparing before any division by w
            // keeps corners behind the camera usable. A box near a frustum corner may pass
            // although it is out of sight, because no single plane excludes all its corners.
            for (const Vec4& c : corners)
                if (static_cast<float>(sign) * c[axis] <= c.w) {
                    allOut = false;
                    break;
                }
            if (allOut) return false;
        }
    return true;
}

void Renderer::updateVisibility() {
    std::vector<Renderable*>& now = nowVisible_;
    now.clear();
    const auto test = [&](Renderable* r) {
        bool seen = false;
        for (const Camera* cam : frame_.cameras)
            if (inView(*cam, *r)) {
                seen = true;
                break;
            }
        r->seenThisFrame_ = seen;
        if (seen) now.push_back(r);
    };
    for (auto* m : frame_.meshes)
        test(m);
    for (auto* t : frame_.terrains)
        test(t);
    for (auto* e : frame_.emitters)
        test(e);
    // Hooks may disable or destroy things; check liveness through the previous list's refs.
    std::vector<Ref<Renderable>> gone;
    // Both lists are complete before the first hook runs, so hooks cannot disturb the search
    // through raw pointers.
    for (Renderable* r : wasVisible_)
        if (std::find(now.begin(), now.end(), r) == now.end()) gone.emplace_back(r);
    std::vector<Ref<Renderable>> came;
    for (Renderable* r : now)
        if (!r->visible_) came.emplace_back(r);
    wasVisible_ = now;
    for (auto& ref : gone)
        if (Renderable* r = ref.get(); r && r->visible_) {
            r->visible_ = false;
            for (const auto& c : r->sceneObject().components())
                HookCaller::becameInvisible(*c);
        }
    for (auto& ref : came)
        if (Renderable* r = ref.get(); r && !r->visible_) {
            // Set before the hooks, so if one of them disables the renderable, OnDisable() sees it
            // as visible and sends the matching message.
            r->visible_ = true;
            for (const auto& c : r->sceneObject().components())
                HookCaller::becameVisible(*c);
        }
}

void Renderer::onSceneLoaded(Scene&) {
    sceneChanged_ = true;
}

void Renderer::shutdown() {
    // Must run while the bound manager still exists. Clearing the pointer afterwards makes a
    // second call do nothing.
    if (boundScenes_) boundScenes_->sceneLoaded.remove<&Renderer::onSceneLoaded>(this);
    boundScenes_ = nullptr;
}

void Renderer::fixedStep(float) {
    for (MotionInterpolation* m : MotionInterpolation::all())
        m->record();
}

Mat4 Renderer::drawnMatrix(const Transform& transform) const {
    const Mat4& world = transform.localToWorld();
    if (corrections_.empty()) return world;
    // Walks from the object up to its root and applies the first correction found, so children
    // move with an interpolated body and the nearest such ancestor wins. The correction multiplies
    // from the left, acting in world space.
    for (const SceneObject* o = &transform.sceneObject(); o; o = o->parent())
        for (const auto& [root, correction] : corrections_)
            if (root == o) return correction * world;
    return world;
}

void Renderer::render() {
    SceneManager* scenes = SceneManager::current();
    // A different manager moves the subscription over and counts as a scene change, since its
    // earlier load events were not heard.
    if (scenes != boundScenes_) {
        shutdown();
        if (scenes) scenes->sceneLoaded.add<&Renderer::onSceneLoaded>(this);
        boundScenes_ = scenes;
        sceneChanged_ = true;
    }
    gather();
    if (sceneChanged_) {
        sceneChanged_ = false;
        wasVisible_.clear();
        preload();
    }
    // Drop pointers to renderables that no longer exist (they are not in this frame's lists).
    std::erase_if(wasVisible_, [&](Renderable* r) {
        const auto has = [r](const auto& list) {
            return std::find(list.begin(), list.end(), r) != list.end();
        };
        return !has(frame_.meshes) && !has(frame_.terrains) && !has(frame_.emitters);
    });
    updateVisibility();
    corrections_.clear();
    const float alpha = MotionInterpolation::frameAlpha();
    for (const MotionInterpolation* m : MotionInterpolation::all())
        corrections_.emplace_back(&m->sceneObject(), m->correction(alpha));
    // Reset after preload(), so anything it adds to the counters is not part of this frame's
    // figures.
    stats_ = {};
    stats_.cameras = static_cast<int>(frame_.cameras.size());
    draw(frame_);
    // Emptied only once draw() has had its chance to use the list; headless runs clear it too, so
    // it does not grow from frame to frame.
    Draw2D::clear();
}

bool Renderer::captureScreenshot(const std::string& path) {
    const std::optional<Bitmap> image = readPixels();
    if (!image) return false;
    return writePng(path, *image);
}

std::optional<Bitmap> NullRenderer::readPixels() {
    logError("[render] no image to capture: the headless renderer draws no pixels");
    return std::nullopt;
}

void NullRenderer::draw(const RenderFrame&) {}

} // namespace engine
