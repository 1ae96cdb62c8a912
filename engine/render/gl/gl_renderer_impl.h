// engine/render/gl/gl_renderer_impl.h — private to the renderer: the OpenGL renderer's state.
#pragma once
#include "engine/core/math.h"
#include "engine/render/gl/gl_pass_clock.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/gl_program_cache.h"
#include "engine/render/gl/gl_resources.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/post_processing.h"
#include "engine/render/ui_renderer.h"

#include <map>
#include <memory>
#include <vector>

namespace engine {
class Camera;
class Light;
class Material;
class MeshRenderer;
} // namespace engine

namespace engine::gl {

/// A framebuffer with a colour texture (8 bits a channel, or half floats for high range) and a
/// depth texture (or none).
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    bool highRange = false;
    void ensure(int w, int h, bool withDepth, bool filtered = true, bool hdr = false);
    void release();
};

/// The sun and the shadow map of one frame.
struct SunState {
    Vec3 toLight{0, 1, 0};
    Vec3 color{0};
    bool shadows = false;
    float strength = 0;
    Mat4 lightViewProj{1};
    int taps = 0;
};

class GlRenderer final : public Renderer {
public:
    explicit GlRenderer(const GlRendererSettings& settings) : settings_(settings) {}
    ~GlRenderer() override;
    /// Compiles every program; false with `error` filled.
    bool init(std::string& error);

    [[nodiscard]] bool hasGpu() const override { return true; }
    [[nodiscard]] std::optional<Bitmap> readPixels() override;
    void preload() override;
    void waitForGpu() override;

protected:
    void draw(const RenderFrame& frame) override;

private:
    // gl_renderer.cpp
    void prepareSun(const RenderFrame& frame);
    void drawShadows(const RenderFrame& frame);
    void drawCamera(const Camera& cam, const RenderFrame& frame);
    void drawSky(const Camera& cam);
    void setSceneUniforms(const Program& p, const Camera& cam);
    void drawMeshes(const Camera& cam, const RenderFrame& frame, bool transparent);
    void drawMesh(const MeshRenderer& r, const Material& m);
    /// Books the meshes drawn since the last lap when `r` starts another kind (profiling only).
    void lapMeshes(const MeshRenderer* r);
    void drawTerrains(const Camera& cam, const RenderFrame& frame);
    /// Draws the chunks of `t`'s mesh `g` that reach into the clip volume of `clipFromLocal`
    /// (all of it when the mesh has no chunks); answers the triangles drawn.
    int drawTerrainChunks(const Terrain& t, const GpuMesh& g, const Mat4& clipFromLocal);
    /// The terrain program sampling the layers in `layers` (bit i: layer i) with `shadowTaps`
    /// shadow reads, built on first use.
    const Program& terrainProgram(unsigned layers, int shadowTaps);
    const Program& meshProgram(int shadowTaps);
    const Program& vertexLitProgram(int shadowTaps);
    /// The composite program applying the effects in `effects` (bit n: `PostEffect` n).
    const Program& compositeProgram(unsigned effects);
    const Program& variant(unsigned key, const char* name, const std::string& vertex,
                           const std::string& fragment, const Program& fallback);
    // gl_effects.cpp
    void drawParticles(const Camera& cam, const RenderFrame& frame);
    void drawOverlay();
    /// Brings the scene drawn into `scene_` to the camera's rectangle of the output, applying the
    /// effects of `pp`; `scaled`: the scene is smaller than the rectangle.
    void runPost(const PostProcessState& pp, const Camera& cam, int x, int y, int w, int h, bool scaled);
    void fullscreen();

    GlRendererSettings settings_;
    ProgramCache programCache_;
    std::unique_ptr<Resources> res_;
    UiRenderer ui_;
    Program mesh_, terrain_, shadow_, sky_, particle_, overlay_, ao_, bright_, blur_, composite_;
    std::map<unsigned, std::unique_ptr<Program>> variants_;
    const Program* meshBound_ = nullptr;
    Pass meshPass_ = Pass::Car;
    /// The frame's image when it is not drawn into the window.
    Target output_;
    /// Where this frame is drawn (0: the window's back buffer) and its size.
    GLuint frameFbo_ = 0;
    int frameWidth_ = 0, frameHeight_ = 0;
    Target scene_, shadowMap_, aoTarget_, bloomA_, bloomB_, dofA_, dofB_;
    GLuint emptyVao_ = 0;
    GLuint quadVao_ = 0, quadVbo_ = 0, instanceVbo_ = 0;
    GLuint overlayVao_ = 0, overlayVbo_ = 0;
    /// Repeating, mipmapped, reading the nearest level: ground textures at the lower steps.
    GLuint nearestMipSampler_ = 0;
    /// Filtered and clamped, without mipmaps: every texture of the 2D overlay is read alike.
    GLuint overlaySampler_ = 0;
    SunState sun_;
    std::vector<Vec4> pointPos_, pointColor_;
    std::vector<float> scratch_;
    std::vector<GLsizei> chunkCounts_;
    std::vector<const void*> chunkOffsets_;
    std::vector<const MeshRenderer*> transparent_, vertexLit_;
    TexturePtr defaultGround_;
    std::shared_ptr<Material> defaultMaterial_;
    int shadowSize_ = 0;
    /// The scene has point lights: the lit programs add them (built without them otherwise).
    bool hasPointLights_ = false;
    bool hasFrame_ = false;
    /// Frames drawn since the last scene load, and the particle blends drawn since (bit 0: alpha,
    /// bit 1: additive).
    int framesSinceLoad_ = 0;
    unsigned particleBlendsDrawn_ = 0;
    PassClock clock_;
};

} // namespace engine::gl
