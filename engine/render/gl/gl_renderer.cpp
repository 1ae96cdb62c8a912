/*
 * Draws a frame with OpenGL: the shadow map first, then each camera's view, then the 2D overlay.
 * draw picks the target, and prepareSun turns the frame's lights into sun_ and the point light
 * lists that the later steps read, so it has to run before them. Within a camera come opaque
 * meshes, terrain, sky, transparent meshes and particles, and a post step if the view went into
 * the offscreen scene_ target. Meshes and textures reach the GPU through res_. GL state carries
 * over from one pass to the next, so the order of calls matters throughout.
 */
#include "engine/render/gl/gl_renderer_impl.h"

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/render/font.h"
#include "engine/render/gl/shaders.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {

// Needs a current GL context. Epoxy gives the version as ten times the major plus the minor
// number, so 33 is 3.3 and a context with 31 is reported as "3.1". Returns null after logging,
// both for an old context and for a program that does not build.
std::unique_ptr<Renderer> createGlRenderer(const GlRendererSettings& settings) {
    if (epoxy_gl_version() < 33) {
        logError("[render] OpenGL 3.3 core is needed; the current context offers " +
                 std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10));
        return nullptr;
    }
    auto r = std::make_unique<gl::GlRenderer>(settings);
    std::string error;
    if (!r->init(error)) {
        logError("[render] " + error);
        return nullptr;
    }
    return r;
}

namespace gl {

namespace {

// These helpers write to the program in use; p only supplies the location. Call p.use() first, or
// the value lands in another program.
void uniform(const Program& p, Uniform u, const Mat4& m) {
    glUniformMatrix4fv(p.loc(u), 1, GL_FALSE, glm::value_ptr(m));
}
void uniform(const Program& p, Uniform u, const Vec3& v) {
    glUniform3f(p.loc(u), v.x, v.y, v.z);
}
void uniform(const Program& p, Uniform u, const Color& c) {
    glUniform4f(p.loc(u), c.r, c.g, c.b, c.a);
}
void uniform(const Program& p, Uniform u, float v) {
    glUniform1f(p.loc(u), v);
}
void uniformI(const Program& p, Uniform u, int v) {
    glUniform1i(p.loc(u), v);
}
Vec3 rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

// Clear of units 0 to 3, where drawMesh and drawTerrains bind their own textures, so the shadow
// map stays bound while those change from object to object.
constexpr int SHADOW_UNIT = 7;

} // namespace

// Returns early while size and range are unchanged, so it can be called each frame at no cost;
// otherwise everything is made anew and the old contents are lost. withDepth and filtered are not
// compared, so a given target must be asked for with the same two values each time. When it does
// rebuild, it leaves the new framebuffer bound.
void Target::ensure(int w, int h, bool withDepth, bool filtered, bool hdr) {
    if (fbo && width == w && height == h && highRange == hdr) return;
    release();
    width = w;
    height = h;
    highRange = hdr;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    // Half floats keep values above 1, which eight bits per channel would cut off.
    if (hdr)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, w, h, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    const GLint filter = filtered ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    if (withDepth) {
        glGenTextures(1, &depth);
        glBindTexture(GL_TEXTURE_2D, depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    }
}

// Zeroing the names makes a second call harmless and forces the next ensure to build again. Each
// name is tested because a target need not have all three: the shadow map has no colour texture.
void Target::release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteTextures(1, &color);
    if (depth) glDeleteTextures(1, &depth);
    fbo = color = depth = 0;
    width = height = 0;
}

// Also runs after an init that failed half way: GL ignores the name 0 in these calls, so objects
// that were never made do no harm. With no current context the names are left alone.
GlRenderer::~GlRenderer() {
    if (!hasCurrentContext()) return;
    for (Target* t : {&output_, &scene_, &shadowMap_, &aoTarget_, &bloomA_, &bloomB_, &dofA_, &dofB_})
        t->release();
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &quadVao_);
    glDeleteVertexArrays(1, &overlayVao_);
    glDeleteBuffers(1, &quadVbo_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteBuffers(1, &overlayVbo_);
    glDeleteSamplers(1, &nearestMipSampler_);
    glDeleteSamplers(1, &overlaySampler_);
}

// Must succeed before anything is drawn. It stops at the first program that fails, with error
// filled, and then res_ and the buffers are not made.
bool GlRenderer::init(std::string& error) {
    // Indexed by shaders::ProgramId, so the order has to follow that enum; the assertion below
    // only compares the counts.
    Program* programs[] = {&mesh_,    &terrain_, &shadow_, &sky_,  &particle_,
                           &overlay_, &ao_,      &bright_, &blur_, &composite_};
    static_assert(std::size(programs) == shaders::PROGRAM_COUNT);
    // Set before the loop, since each build below reads from and writes to it.
    programCache_ = ProgramCache(settings_.programCacheDir);
    for (int id = 0; id < shaders::PROGRAM_COUNT; ++id) {
        const shaders::Source src = shaders::source(static_cast<shaders::ProgramId>(id));
        if (!programs[id]->build(src.name, src.vertex, src.fragment, error, &programCache_)) return false;
    }
    res_ = std::make_unique<Resources>();
    glGenVertexArrays(1, &emptyVao_);
    // Particle quad corners and the per-particle instance stream.
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glGenBuffers(1, &instanceVbo_);
    glBindVertexArray(quadVao_);
    const float corners[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    // glVertexAttribPointer records whichever array buffer is bound at that moment, so the
    // instance buffer is bound only after the corners in slot 0 are described.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Each particle takes 12 floats, read as three groups of four in slots 4, 5 and 6, which
    // Program::build names aInstA to aInstC. The stride is 48 bytes and the groups start at 0, 16
    // and 32.
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(4 + i);
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, 12 * sizeof(float),
                              reinterpret_cast<const void*>(static_cast<std::size_t>(i) * 4 * sizeof(float)));
        // Steps once per instance instead of once per vertex, so all four corners see the same
        // particle.
        glVertexAttribDivisor(4 + i, 1);
    }
    // 2D overlay: position 3, uv 2, colour 4.
    glGenVertexArrays(1, &overlayVao_);
    glGenBuffers(1, &overlayVbo_);
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    // 36 bytes per vertex: position at 0, uv at 12, colour at 20. They go to slots 0, 2 and 3;
    // slot 1 is for normals, which the overlay does not have.
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    glGenSamplers(1, &nearestMipSampler_);
    // Reads the one nearest mip level instead of blending two. drawTerrains puts it over a
    // texture's own settings when the quality level turns mip blending off.
    glSamplerParameteri(nearestMipSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glSamplerParameteri(nearestMipSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(nearestMipSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(nearestMipSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glGenSamplers(1, &overlaySampler_);
    glSamplerParameteri(overlaySampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(overlaySampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(overlaySampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(overlaySampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    defaultGround_ = makeGroundTexture(GroundKind::Grass);
    defaultMaterial_ = std::make_shared<Material>(Color::grey(), "default");
    // Uploaded here so that the first terrain without layers does not have to wait for it.
    res_->texture(*defaultGround_, defaultGround_);
    return true;
}

// Does nothing without a scene manager or before init has made res_.
void GlRenderer::preload() {
    // Uploads now, at scene load, what the scenes' renderers use.
    SceneManager* scenes = SceneManager::current();
    if (!scenes || !res_) return;
    res_->collect();
    framesSinceLoad_ = 0;
    particleBlendsDrawn_ = 0;
    const QualityLevel& q = QualitySettings::current();
    const int step = q.terrainStep;
    // The programs of this step only (a program links in a few ms; what costs is the first draw
    // with it, which no preload spares): what receives no shadow, and what receives them.
    const int taps = q.shadowResolution > 0 ? (q.softShadows ? 4 : 1) : 0;
    // Settled in a walk of its own, so that the flag is final before the second walk and the loop
    // at the end ask for any program.
    hasPointLights_ = false;
    scenes->forEachComponent([&](Component& c) {
        if (auto* l = dynamic_cast<Light*>(&c); l && l->type == LightType::Point) hasPointLights_ = true;
    });
    scenes->forEachComponent([&](Component& c) {
        if (auto* m = dynamic_cast<MeshRenderer*>(&c)) {
            if (m->mesh) res_->mesh(*m->mesh, m->mesh);
            if (m->material && m->material->mainTexture)
                res_->texture(*m->material->mainTexture, m->material->mainTexture);
            if (m->material && m->material->reflectionCube)
                res_->cubemap(*m->material->reflectionCube, m->material->reflectionCube);
        } else if (auto* t = dynamic_cast<Terrain*>(&c)) {
            const MeshPtr& tm = t->mesh(step);
            res_->mesh(*tm, tm);
            for (int n : {0, taps})
                (void)terrainProgram(t->usedLayers(), n);
            for (const auto& l : t->layers)
                if (l.texture) res_->texture(*l.texture, l.texture);
        }
    });
    if (const FontPtr font = Font::loadDefault()) res_->texture(*font->atlas(), font->atlas());
    for (int n : {0, taps}) {
        (void)meshProgram(n);
        (void)vertexLitProgram(n);
    }
}

void GlRenderer::waitForGpu() {
    glFinish();
}

// Gives the last drawn frame with its top row first, or nothing before the first draw. With a
// window it reads the back buffer, so it must be called before the swap.
std::optional<Bitmap> GlRenderer::readPixels() {
    if (!hasFrame_ || (frameFbo_ != 0 && !output_.fbo)) {
        logError("[render] no image to capture: nothing was rendered yet");
        return std::nullopt;
    }
    Bitmap img(frameWidth_, frameHeight_, 4, Color::black());
    std::vector<std::uint8_t> rows(img.pixels.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
    if (frameFbo_ == 0) glReadBuffer(GL_BACK);
    // Rows are packed without padding, which is what the stride below counts on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const std::size_t stride = static_cast<std::size_t>(img.width) * 4;
    // GL delivers the bottom row first. In an image 720 high, row 0 is copied from row 719 of what
    // was read.
    for (int y = 0; y < img.height; ++y)
        std::copy_n(&rows[static_cast<std::size_t>(img.height - 1 - y) * stride], stride,
                    &img.pixels[static_cast<std::size_t>(y) * stride]);
    // The target's alpha is whatever blending left there, so the capture is made opaque.
    for (std::size_t i = 3; i < img.pixels.size(); i += 4)
        img.pixels[i] = 255;
    return img;
}

// Runs before drawShadows and any camera, which all read its results. The first directional light
// becomes the sun and later ones are ignored. With none, sun_ stays at its defaults, but the point
// lights are still collected.
void GlRenderer::prepareSun(const RenderFrame& frame) {
    sun_ = {};
    pointPos_.clear();
    pointColor_.clear();
    const Light* sun = nullptr;
    for (const Light* l : frame.lights) {
        if (l->type == LightType::Directional && !sun) sun = l;
        // Four point lights at most, in frame order; further ones are dropped. The position's
        // fourth component carries the range, held at 0.01 or more so that it can be divided by.
        if (l->type == LightType::Point && pointPos_.size() < 4) {
            pointPos_.emplace_back(l->transform().position(), std::max(l->range, 0.01f));
            pointColor_.emplace_back(l->color.r * l->intensity, l->color.g * l->intensity,
                                     l->color.b * l->intensity, 1);
        }
    }
    hasPointLights_ = !pointPos_.empty();
    if (!sun) return;
    // Points from the scene towards the sun, the opposite of the way the light shines.
    sun_.toLight = -glm::normalize(sun->transform().forward());
    sun_.color = rgb(sun->color) * sun->intensity;
    const QualityLevel& q = QualitySettings::current();
    sun_.shadows = sun->shadows != LightShadows::None && q.shadowResolution > 0;
    sun_.strength = clamp01(sun->shadowStrength);
    // Soft shadows take both the quality level and the light: 4 taps if both ask for them, 1 if
    // either does not, and 0 when shadows are off.
    sun_.taps = !sun_.shadows ? 0 : (q.softShadows && sun->shadows == LightShadows::Soft ? 4 : 1);
}

// Renders depth as seen from the sun and leaves the matrix in sun_.lightViewProj for the passes
// that receive shadows. The map follows a single camera, the main one or else the last in the
// frame, and every view uses it. With no camera, shadows are switched off for the frame, so
// nothing samples a map that was not drawn.
void GlRenderer::drawShadows(const RenderFrame& frame) {
    if (!sun_.shadows) return;
    const Camera* cam = Camera::main();
    if (!cam && !frame.cameras.empty()) cam = frame.cameras.back();
    if (!cam) {
        sun_.shadows = false;
        sun_.taps = 0;
        return;
    }
    const QualityLevel& q = QualitySettings::current();
    // A new resolution drops the old map, and the block below makes it again at the new size.
    if (shadowSize_ != q.shadowResolution) {
        shadowMap_.release();
        shadowSize_ = q.shadowResolution;
    }
    if (!shadowMap_.fbo) {
        shadowMap_.width = shadowMap_.height = shadowSize_;
        glGenFramebuffers(1, &shadowMap_.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowMap_.fbo);
        glGenTextures(1, &shadowMap_.depth);
        glBindTexture(GL_TEXTURE_2D, shadowMap_.depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With comparison on, a lookup returns the result of testing a reference depth against the
        // map, not the depth itself, and linear filtering can blend the results of neighbouring
        // texels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_.depth, 0);
        // There is no colour attachment, so drawing and reading colour are both turned off;
        // otherwise the framebuffer could count as incomplete.
        glDrawBuffers(0, nullptr);
        glReadBuffer(GL_NONE);
    }
    // A box around the nearer part of the camera's view, snapped to shadow texels so edges hold
    // still while the camera moves.
    const float radius = q.shadowDistance * 0.5f;
    Vec3 center = cam->transform().position() + cam->transform().forward() * radius;
    // lookAt breaks down when up runs along the view direction. Within about 8 degrees of straight
    // overhead (0.99 is the cosine) the z axis is used instead.
    const Vec3 up = std::abs(sun_.toLight.y) > 0.99f ? Vec3(0, 0, 1) : VEC3_UP;
    const Mat4 rot = glm::lookAt(Vec3(0), -sun_.toLight, up);
    Vec3 ls = Vec3(rot * Vec4(center, 1));
    // World size of one shadow texel. With a shadowDistance of 80 and a map of 2048, radius is 40
    // and a texel is 80 / 2048 = 0.0390625; a centre at x = 1.0 then snaps down to 25 texels,
    // 0.9765625. Only x and y are snapped, as depth does not move the texel grid.
    const float texel = 2 * radius / static_cast<float>(shadowSize_);
    ls.x = std::floor(ls.x / texel) * texel;
    ls.y = std::floor(ls.y / texel) * texel;
    center = Vec3(glm::inverse(rot) * Vec4(ls, 1));
    // The eye stands three radii towards the sun and the far plane lies six radii from it, so
    // casters well outside the visible box still reach the map. With a radius of 40 that covers
    // 120 units on either side of the centre.
    const Mat4 view = glm::lookAt(center + sun_.toLight * radius * 3.0f, center, up);
    const Mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.0f, radius * 6.0f);
    sun_.lightViewProj = proj * view;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap_.fbo);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE); // thin props (fences, leaves) must cast from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, so that lit surfaces do not shade
    // themselves through rounding. It is switched off again after the terrain.
    glPolygonOffset(1.5f, 2.0f);
    shadow_.use();
    uniform(shadow_, U_LIGHT_VP, sun_.lightViewProj);
    for (const MeshRenderer* m : frame.meshes) {
        // Transparent materials cast nothing: the map holds only depth and could not show a
        // partial shadow.
        if (!m->castShadows || !m->mesh ||
            (m->material && m->material->shading == MaterialShading::Transparent))
            continue;
        // Only what lies in the light's box can cast into the map.
        if (!boxInClip(sun_.lightViewProj, m->worldBounds())) continue;
        const GpuMesh& g = res_->mesh(*m->mesh, m->mesh);
        uniform(shadow_, U_MODEL, drawnMatrix(m->transform()));
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    }
    for (const Terrain* t : frame.terrains) {
        // Terrain uses the same step as drawTerrains, so the shadow comes from the surface that is
        // later shaded.
        if (!t->castShadows) continue;
        const MeshPtr& tm = t->mesh(QualitySettings::current().terrainStep);
        const GpuMesh& g = res_->mesh(*tm, tm);
        const Mat4 model = drawnMatrix(t->transform());
        uniform(shadow_, U_MODEL, model);
        glBindVertexArray(g.vao);
        (void)drawTerrainChunks(*t, g, sun_.lightViewProj * model);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    clock_.lap(Pass::Shadows);
}

// One whole frame. The upload counters are read at the start and subtracted at the end, which
// leaves only this frame's uploads in stats_, including those made by the shadow pass.
void GlRenderer::draw(const RenderFrame& frame) {
    const int w = std::max(Screen::width(), 1), h = std::max(Screen::height(), 1);
    const int uploadsBefore = res_->uploads();
    const int partialBefore = res_->partialUploads();
    const std::size_t bytesBefore = res_->meshBytes();
    clock_.begin();
    // A window's frame is drawn straight into its back buffer (captures read it before the swap);
    // offscreen, into an image of the screen's size.
    if (!settings_.presentToWindow) output_.ensure(w, h, true, false);
    frameFbo_ = settings_.presentToWindow ? 0 : output_.fbo;
    frameWidth_ = w;
    frameHeight_ = h;
    prepareSun(frame);
    drawShadows(frame);
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
    glViewport(0, 0, w, h);
    // glClear respects the scissor, so it has to be off for the clear to reach the whole frame.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const Camera* cam : frame.cameras)
        drawCamera(*cam, frame);
    ui_.queue();
    drawOverlay();
    clock_.lap(Pass::Ui);
    clock_.end();
    // Unbound so that later buffer calls elsewhere cannot change the vertex array used last.
    glBindVertexArray(0);
    stats_.uploads = res_->uploads() - uploadsBefore;
    stats_.partialUploads = res_->partialUploads() - partialBefore;
    stats_.meshBytes = res_->meshBytes() - bytesBefore;
    hasFrame_ = true;
    ++framesSinceLoad_;
}

// Draws one camera into its own rectangle, either straight into the frame or through scene_ when
// post-processing or a lower render scale needs a texture to read from. Expects prepareSun and
// drawShadows to have run for this frame.
void GlRenderer::drawCamera(const Camera& cam, const RenderFrame& frame) {
    const Rect px = cam.pixelRect();
    const int x = std::max(0, static_cast<int>(std::lround(px.x)));
    const int y = std::max(0, static_cast<int>(std::lround(px.y)));
    // The size is cut at the frame's edge. In a frame 1280 wide, a rectangle starting at x = 1300
    // gets a width of -20, and the camera is skipped below.
    const int w = std::min(frameWidth_ - x, static_cast<int>(std::lround(px.width)));
    const int h = std::min(frameHeight_ - y, static_cast<int>(std::lround(px.height)));
    if (w <= 0 || h <= 0) return;

    const QualityLevel& q = QualitySettings::current();
    PostProcessState pp;
    if (q.postProcessing)
        if (const auto* layer = cam.getComponent<PostProcessLayer>())
            pp = resolvePostProcess(*layer, cam.transform().position(), frame.volumes);
    // A software rasteriser's frame grows with the pixels it shades: the lower steps draw the
    // scene smaller and stretch it, while the 2D overlay stays sharp.
    const float scale = std::clamp(q.renderScale, 0.25f, 1.0f);
    // A 1280 x 720 view at scale 0.5 is drawn at 640 x 360. Scales below 0.25 are raised to it,
    // and a side never falls below one pixel.
    const int sw = scale < 1 ? std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale))) : w;
    const int sh = scale < 1 ? std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale))) : h;
    const bool scaled = sw != w || sh != h;
    const bool post = pp.any() || scaled;
    if (post) {
        // Half floats only when bloom is on, since they take twice the memory of eight bits per
        // channel.
        scene_.ensure(sw, sh, true, true, pp.on(PostEffect::Bloom));
        glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
        glViewport(0, 0, sw, sh);
        glDisable(GL_SCISSOR_TEST);
        if (cam.clearFlags == CameraClear::DepthOnly || cam.clearFlags == CameraClear::Nothing) {
            // Keeps what earlier cameras drew beneath this one.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene_.fbo);
            glBlitFramebuffer(x, y, x + w, y + h, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT,
                              scaled ? GL_LINEAR : GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
        }
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
        glViewport(x, y, w, h);
        // The viewport does not limit glClear; the scissor does. Without it this camera's clear
        // would wipe what other cameras drew beside it.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
    }
    glDepthMask(GL_TRUE);
    switch (cam.clearFlags) {
    case CameraClear::Skybox:
        // Colour is not cleared, because drawSky covers each pixel that the opaque surfaces leave.
        glClear(GL_DEPTH_BUFFER_BIT);
        break; // the sky fills the gaps later
    case CameraClear::SolidColor:
        glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClear::DepthOnly:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClear::Nothing:
        break;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind clockwise seen from the front in this left-handed world (normals follow the
    // cross product of the first two edges).
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    // The meshes first: the ground is the widest and dearest surface, and the pixels the car, the
    // driving line's ground and the props already cover fail its depth test before shading.
    drawMeshes(cam, frame, false);
    drawTerrains(cam, frame);
    // drawMeshes books its own time before it returns, so this lap holds only the terrain.
    clock_.lap(Pass::Terrain);
    // After the opaque surfaces, so only the pixels they left are shaded as sky.
    if (cam.clearFlags == CameraClear::Skybox) drawSky(cam);
    clock_.lap(Pass::Sky);
    // Uses the list that the opaque call gathered for this same camera, so the two calls must stay
    // paired. Coming after the sky lets the blending mix with it.
    drawMeshes(cam, frame, true);
    drawParticles(cam, frame);
    clock_.lap(Pass::Particles);
    glDisable(GL_SCISSOR_TEST);
    if (post) runPost(pp, cam, x, y, w, h, scaled);
    clock_.lap(Pass::Post);
}

// Three vertices without any attributes: the vertex shader has only the vertex number to go by. A
// core context still wants a vertex array bound, hence the empty one. The caller sets program and
// state.
void GlRenderer::fullscreen() {
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GlRenderer::drawSky(const Camera& cam) {
    const RenderSettingsState& rs = RenderSettings::state();
    glEnable(GL_DEPTH_TEST); // on the far plane: passes only where nothing was drawn
    // The cleared depth equals the far plane, so a strict less-than test would reject the sky
    // everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    sky_.use();
    uniform(sky_, U_INV_VIEW_PROJ, glm::inverse(cam.viewProjectionMatrix()));
    uniform(sky_, U_CAM_POS, cam.transform().position());
    uniform(sky_, U_SKY_TOP, rgb(rs.skyTopColor));
    uniform(sky_, U_SKY_HORIZON, rgb(rs.skyHorizonColor));
    uniform(sky_, U_SKY_GROUND, rgb(rs.skyGroundColor));
    uniform(sky_, U_SUN_DIR, sun_.toLight);
    uniform(sky_, U_SUN_COLOR, sun_.color);
    // The shader gets the cosine of the size in degrees: 5 becomes about 0.996. With no sun size
    // it gets 2, which no cosine can reach.
    uniform(sky_, U_SUN_SIZE, rs.sunSize > 0 ? std::cos(rs.sunSize * DEG2RAD) : 2.0f);
    fullscreen();
    ++stats_.drawCalls;
    // Depth writes and culling go back on for the passes that follow.
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

// Sets what is the same for all objects of a camera. p must already be in use, and it has to be
// called again after each change of program, since every program keeps its own values.
void GlRenderer::setSceneUniforms(const Program& p, const Camera& cam) {
    const RenderSettingsState& rs = RenderSettings::state();
    uniform(p, U_VIEW_PROJ, cam.viewProjectionMatrix());
    uniform(p, U_CAM_POS, cam.transform().position());
    uniform(p, U_SUN_DIR, sun_.toLight);
    uniform(p, U_SUN_COLOR, sun_.color);
    const float ai = rs.ambientIntensity;
    if (rs.ambientMode == AmbientMode::Skybox) {
        uniformI(p, U_AMB_SKY, 1);
        // In skybox mode the flat value is the plain intensity in all three channels; in the other
        // modes it is the ambient colour times the intensity.
        uniform(p, U_AMB_FLAT, Vec3(ai));
    } else {
        uniformI(p, U_AMB_SKY, 0);
        uniform(p, U_AMB_FLAT, rgb(rs.ambientLight) * ai);
    }
    uniform(p, U_SKY_TOP, rgb(rs.skyTopColor));
    uniform(p, U_SKY_HORIZON, rgb(rs.skyHorizonColor));
    uniform(p, U_SKY_GROUND, rgb(rs.skyGroundColor));
    // 0 stands for no fog, whatever mode is stored in the settings.
    uniformI(p, U_FOG_MODE, rs.fog ? static_cast<int>(rs.fogMode) : 0);
    uniform(p, U_FOG_COLOR, rgb(rs.fogColor));
    uniform(p, U_FOG_PARAMS, Vec3(rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance));
    uniform(p, U_LIGHT_VP, sun_.lightViewProj);
    uniformI(p, U_SHADOW_TAPS, sun_.taps);
    uniform(p, U_SHADOW_STRENGTH, sun_.strength);
    // The width of one texel in texture coordinates: 1 / 2048 for a map of 2048, and 0 before any
    // map exists.
    uniform(p, U_SHADOW_TEXEL, shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
    uniformI(p, U_SHADOW_MAP, SHADOW_UNIT);
    glActiveTexture(GL_TEXTURE0 + SHADOW_UNIT);
    glBindTexture(GL_TEXTURE_2D, sun_.shadows ? shadowMap_.depth : 0);
    uniformI(p, U_POINT_COUNT, static_cast<int>(pointPos_.size()));
    // With no point lights the arrays keep their old values; the count of 0 sent above is what
    // tells the shader.
    if (!pointPos_.empty()) {
        glUniform4fv(p.loc(U_POINT_POS), static_cast<GLsizei>(pointPos_.size()),
                     glm::value_ptr(pointPos_[0]));
        glUniform4fv(p.loc(U_POINT_COLOR), static_cast<GLsizei>(pointColor_.size()),
                     glm::value_ptr(pointColor_[0]));
    }
}

// Splits the mesh pass into kinds for the pass clock. Called before each mesh, it books the
// elapsed time to the previous kind only when the kind changes, so a run of meshes of one kind
// costs a single GPU wait. A null r closes the last run and starts over with Car.
void GlRenderer::lapMeshes(const MeshRenderer* r) {
    if (!clock_.on()) return;
    Pass kind = Pass::Car;
    if (r) {
        const SceneObject* root = &r->sceneObject();
        // The name of the topmost object decides the kind; anything not recognised counts as Car.
        while (root->parent())
            root = root->parent();
        const std::string& name = root->name();
        kind = name == "Props" ? Pass::Props
               : name == "Ghost" ? Pass::Ghost
               : name.starts_with("Track") ? Pass::Track
                                           : Pass::Car;
    }
    if (r && kind == meshPass_) return;
    // Booked to the old kind, since this mesh has not been drawn yet.
    clock_.lap(meshPass_);
    meshPass_ = kind;
}

// Draws with the program in meshBound_, which drawMeshes must have bound with its scene uniforms
// first. The caller passes the material because r may have none of its own. Blending and depth
// writes are also left to the caller.
void GlRenderer::drawMesh(const MeshRenderer& r, const Material& m) {
    lapMeshes(&r);
    const GpuMesh& g = res_->mesh(*r.mesh, r.mesh);
    if (g.indexCount == 0) return;
    const Program& prog = *meshBound_;
    const Mat4 model = drawnMatrix(r.transform());
    uniform(prog, U_MODEL, model);
    // Normals need the inverse transpose: under a non-uniform scale the model matrix itself would
    // tilt them off the surface.
    glUniformMatrix3fv(prog.loc(U_NORMAL_MAT), 1, GL_FALSE,
                       glm::value_ptr(glm::transpose(glm::inverse(Mat3(model)))));
    uniform(prog, U_COLOR, m.color);
    glUniform2f(prog.loc(U_TEX_SCALE), m.mainTextureScale.x, m.mainTextureScale.y);
    uniform(prog, U_EMISSION, rgb(m.emissionColor));
    uniform(prog, U_SMOOTH, clamp01(m.smoothness));
    uniform(prog, U_METAL, clamp01(m.metallic));
    uniformI(prog, U_UNLIT, m.shading == MaterialShading::Unlit ? 1 : 0);
    // White stands in for a missing texture and leaves the colour as it is, so the shader needs no
    // separate case. The grey cube does the same job below, with a reflection strength of 0.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D,
                  m.mainTexture ? res_->texture(*m.mainTexture, m.mainTexture) : res_->white());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_CUBE_MAP,
                  m.reflectionCube ? res_->cubemap(*m.reflectionCube, m.reflectionCube) : res_->greyCube());
    // Ranges from 0.15 for a rough surface to 0.65 for a smooth one; a smoothness of 0.8 gives
    // 0.55.
    uniform(prog, U_REFLECT, m.reflectionCube ? 0.15f + 0.5f * clamp01(m.smoothness) : 0.0f);
    // Overrides the value from setSceneUniforms for this mesh. It is sent for each mesh, so one
    // that receives no shadows does not affect the next.
    uniformI(prog, U_SHADOW_TAPS, r.receiveShadows ? sun_.taps : 0);
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += g.indexCount / 3;
}

// Called twice per camera. The opaque call culls and sorts all meshes into three groups: it draws
// the ordinary ones at once, then the vertex-lit ones, and leaves the transparent ones in
// transparent_ for the second call.
void GlRenderer::drawMeshes(const Camera& cam, const RenderFrame& frame, bool transparent) {
    // Unit 0 holds the main texture and unit 1 the cube map, matching the units that drawMesh
    // binds.
    const auto bind = [&](const Program& prog) {
        meshBound_ = &prog;
        prog.use();
        setSceneUniforms(prog, cam);
        uniformI(prog, U_MAIN_TEX, 0);
        uniformI(prog, U_CUBE, 1);
    };
    bind(meshProgram(sun_.taps));
    if (!transparent) {
        transparent_.clear();
        vertexLit_.clear();
        for (const MeshRenderer* r : frame.meshes) {
            if (!r->mesh || !inView(cam, *r)) continue;
            const Material& m = r->material ? *r->material : *defaultMaterial_;
            if (m.shading == MaterialShading::Transparent) {
                transparent_.push_back(r);
                continue;
            }
            // Only plain lit materials take the cheaper path; one with a reflection cube is always
            // drawn with the ordinary program.
            if (m.lightPerVertex && m.shading == MaterialShading::Lit && !m.reflectionCube) {
                vertexLit_.push_back(r);
                continue;
            }
            drawMesh(*r, m);
        }
        // Kept for last so that the program changes once, not back and forth between meshes.
        if (!vertexLit_.empty()) {
            bind(vertexLitProgram(sun_.taps));
            // Both this loop and the transparent one read r->material without a fallback, so
            // defaultMaterial_ must stay opaque and not be lit per vertex.
            for (const MeshRenderer* r : vertexLit_)
                drawMesh(*r, *r->material);
        }
        lapMeshes(nullptr);
        return;
    }
    if (transparent_.empty()) return;
    const Vec3 eye = cam.transform().position();
    // Farthest first, as blending needs what lies behind to be there already. The distance is
    // measured to each object's origin, not to its triangles.
    std::sort(transparent_.begin(), transparent_.end(), [&](const MeshRenderer* a, const MeshRenderer* b) {
        return glm::length(a->transform().position() - eye) > glm::length(b->transform().position() - eye);
    });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent meshes are tested against depth but do not write it, so one does not hide
    // another drawn after it.
    glDepthMask(GL_FALSE);
    for (const MeshRenderer* r : transparent_)
        drawMesh(*r, *r->material);
    lapMeshes(nullptr);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Draws the chunks that touch the clip volume and returns the number of triangles. The caller
// binds the program, its uniforms and the vertex array. clipFromLocal must include the model
// matrix, since chunk boxes are in the terrain's own space; drawShadows passes the sun's matrix
// and drawTerrains the camera's.
int GlRenderer::drawTerrainChunks(const Terrain& t, const GpuMesh& g, const Mat4& clipFromLocal) {
    const std::vector<Terrain::Chunk>& chunks = t.chunks();
    std::uint32_t total = 0;
    for (const Terrain::Chunk& c : chunks)
        total += c.indexCount;
    // The ranges are trusted only when they add up to the uploaded mesh; otherwise the whole mesh
    // is drawn without culling.
    if (chunks.empty() || total != static_cast<std::uint32_t>(g.indexCount)) {
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        return g.indexCount / 3;
    }
    // Neighbouring chunks in the index order go in one range.
    chunkCounts_.clear();
    chunkOffsets_.clear();
    // Matches no real start, so the first visible chunk always opens a range and back() is never
    // called on an empty list.
    std::uint32_t next = ~0u;
    for (const Terrain::Chunk& c : chunks) {
        if (!boxInClip(clipFromLocal, c.local)) continue;
        // With chunks of 600 indices starting at 0, 600, 1200 and 1800 and the third out of view,
        // the first two merge. The result is counts 1200 and 600 at byte offsets 0 and 7200.
        if (c.firstIndex == next) {
            chunkCounts_.back() += static_cast<GLsizei>(c.indexCount);
        } else {
            // GL takes the start as a byte offset dressed as a pointer, hence the factor of four
            // bytes per index.
            chunkCounts_.push_back(static_cast<GLsizei>(c.indexCount));
            chunkOffsets_.push_back(reinterpret_cast<const void*>(
                static_cast<std::uintptr_t>(c.firstIndex) * sizeof(std::uint32_t)));
        }
        next = c.firstIndex + c.indexCount;
    }
    if (chunkCounts_.empty()) return 0;
    glMultiDrawElements(GL_TRIANGLES, chunkCounts_.data(), GL_UNSIGNED_INT, chunkOffsets_.data(),
                        static_cast<GLsizei>(chunkCounts_.size()));
    // All ranges go out in one call and count as one.
    ++stats_.drawCalls;
    int triangles = 0;
    for (GLsizei n : chunkCounts_)
        triangles += n / 3;
    return triangles;
}

// Draws each visible terrain with up to four ground layers on units 0 to 3. Layers past the fourth
// are not drawn.
void GlRenderer::drawTerrains(const Camera& cam, const RenderFrame& frame) {
    if (frame.terrains.empty()) return;
    const int step = QualitySettings::current().terrainStep;
    const bool nearestMip = !QualitySettings::current().blendMipmaps;
    const Program* bound = nullptr;
    // Drawn after what lies on it: where both are as deep (far away), what lies on it stays.
    glDepthFunc(GL_LESS);
    for (const Terrain* t : frame.terrains) {
        if (!t->data || !inView(cam, *t)) continue;
        const MeshPtr& tm = t->mesh(step);
        const GpuMesh& g = res_->mesh(*tm, tm);
        // A terrain that receives no shadows asks for the program with 0 taps.
        const Program& prog = terrainProgram(t->usedLayers(), t->receiveShadows ? sun_.taps : 0);
        // Neighbours in the list that share a program also share its scene uniforms, so these are
        // sent only on a change.
        if (&prog != bound) {
            bound = &prog;
            prog.use();
            setSceneUniforms(prog, cam);
        }
        const Mat4 model = drawnMatrix(t->transform());
        uniform(prog, U_MODEL, model);
        glUniformMatrix3fv(prog.loc(U_NORMAL_MAT), 1, GL_FALSE,
                           glm::value_ptr(glm::transpose(glm::inverse(Mat3(model)))));
        // Repeats per unit of length: a tileSize of 8 gives 1 / 8 = 0.125, the same as the default
        // used for missing layers.
        float tile[4] = {0.125f, 0.125f, 0.125f, 0.125f};
        static constexpr Uniform LAYER[4] = {U_LAYER0, U_LAYER1, U_LAYER2, U_LAYER3};
        static constexpr Uniform TINT[4] = {U_TINT0, U_TINT1, U_TINT2, U_TINT3};
        for (int i = 0; i < 4; ++i) {
            const TerrainLayer* l =
                i < static_cast<int>(t->layers.size()) ? &t->layers[static_cast<std::size_t>(i)] : nullptr;
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
            GLuint tex = res_->white();
            const Texture* ground = nullptr;
            // A layer without a texture shows its tint on white. The default ground appears only
            // when the terrain has no layers at all, as !l at index 0 means an empty list.
            if (l && l->texture)
                tex = res_->texture(*(ground = l->texture.get()), l->texture);
            else if (!l && i == 0)
                tex = res_->texture(*(ground = defaultGround_.get()), defaultGround_);
            glBindTexture(GL_TEXTURE_2D, tex);
            // The sampler forces mipmapping and repeat, so it replaces a texture's settings only
            // if the texture has both already.
            const bool sampled = nearestMip && ground && ground->mipmaps && ground->wrap == TextureWrap::Repeat;
            glBindSampler(static_cast<GLuint>(i), sampled ? nearestMipSampler_ : 0);
            uniformI(prog, LAYER[i], i);
            uniform(prog, TINT[i], l ? l->tint : Color::white());
            if (l) tile[i] = 1.0f / std::max(l->tileSize, 0.01f);
        }
        glUniform4f(prog.loc(U_TILE), tile[0], tile[1], tile[2], tile[3]);
        uniformI(prog, U_SHADOW_TAPS, t->receiveShadows ? sun_.taps : 0);
        glBindVertexArray(g.vao);
        stats_.triangles += drawTerrainChunks(*t, g, cam.viewProjectionMatrix() * model);
    }
    // A bound sampler overrides the settings of any texture on its unit, so leaving one here would
    // change how later passes read theirs.
    for (GLuint i = 0; i < 4; ++i)
        glBindSampler(i, 0);
    // Back to the test set in drawCamera, which the passes after the terrain expect.
    glDepthFunc(GL_LEQUAL);
}

} // namespace gl
} // namespace engine
