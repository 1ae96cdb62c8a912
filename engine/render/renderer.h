// engine/render/renderer.h — the rendering module of the frame loop: a null renderer for headless
// runs and the OpenGL one (gl_renderer.h) for windows and offscreen images.
#pragma once
#include "engine/core/math.h"
#include "engine/core/subsystem.h"
#include "engine/render/bitmap.h"
#include "engine/render/renderable.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleEmitter;
class PostProcessLayer;
class PostProcessVolume;
class Renderable;
class Scene;
class SceneObject;
class Transform;
class SceneManager;
class Terrain;

/// What one frame draws, taken from the lists its components join while enabled
/// (`RenderLists`, `Camera::allCameras`), each in creation order.
struct RenderFrame {
    std::vector<Camera*> cameras; ///< enabled, by depth (then creation)
    std::vector<MeshRenderer*> meshes;
    std::vector<Terrain*> terrains;
    std::vector<ParticleEmitter*> emitters;
    std::vector<Light*> lights;
    std::vector<PostProcessVolume*> volumes;
    void clear();
};

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int triangles = 0;
    int particles = 0;
    int postPasses = 0;
    /// Meshes and textures sent to the GPU during the frame (0 once a scene is loaded).
    int uploads = 0;
    /// Of those, meshes that sent only their changed vertex spans (terrain edits).
    int partialUploads = 0;
    /// Bytes of vertex and index data sent for meshes during the frame.
    std::size_t meshBytes = 0;
};

/// A `Subsystem` that draws every enabled camera after the late updates, then the `Draw2D` list.
/// Visibility hooks reach components in both renderers, so headless games behave the same.
class Renderer : public Subsystem {
public:
    void render() final;
    /// Records the poses of interpolated bodies (`MotionInterpolation`).
    void fixedStep(float dt) final;
    void shutdown() override;

    /// True when frames turn into pixels.
    [[nodiscard]] virtual bool hasGpu() const = 0;
    /// The last finished frame, row 0 at the top; empty (and an error line) without pixels.
    [[nodiscard]] virtual std::optional<Bitmap> readPixels() = 0;
    /// Writes the last finished frame to a PNG file; false (and an error line) on failure.
    bool captureScreenshot(const std::string& path);
    /// Uploads everything the loaded scenes use (meshes, textures, terrain), so a race never
    /// waits on an upload. Runs by itself in the first frame after a scene change.
    virtual void preload() {}
    /// Blocks until every queued drawing command has finished (timing, captures).
    virtual void waitForGpu() {}
    [[nodiscard]] const RenderStats& stats() const { return stats_; }

    /// True when `camera` draws `renderable`'s layer and its bounds reach into the view.
    [[nodiscard]] static bool inView(const Camera& camera, const Renderable& renderable);
    /// False when the box `local` lies wholly beyond one clip plane of `clipFromLocal`.
    [[nodiscard]] static bool boxInClip(const Mat4& clipFromLocal, const Bounds& local);

protected:
    virtual void draw(const RenderFrame& frame) = 0;
    /// The world matrix `transform` is drawn with this frame (interpolated bodies move it).
    [[nodiscard]] Mat4 drawnMatrix(const Transform& transform) const;
    RenderStats stats_;

private:
    void gather();
    void updateVisibility();
    RenderFrame frame_;
    std::vector<Renderable*> wasVisible_;
    std::vector<Renderable*> nowVisible_;
    std::vector<std::pair<const SceneObject*, Mat4>> corrections_;
    void onSceneLoaded(Scene& scene);
    SceneManager* boundScenes_ = nullptr;
    bool sceneChanged_ = true;
};

/// Headless: no pixels, but the same gathering and visibility hooks.
class NullRenderer final : public Renderer {
public:
    [[nodiscard]] bool hasGpu() const override { return false; }
    [[nodiscard]] std::optional<Bitmap> readPixels() override;

protected:
    void draw(const RenderFrame& frame) override;
};

} // namespace engine
