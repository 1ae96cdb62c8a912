// Particles, the post-processing passes and the 2D overlay of the OpenGL renderer.
#include "engine/render/gl/gl_renderer_impl.h"

#include "engine/render/draw2d.h"
#include "engine/render/gl/shaders.h"
#include "engine/render/particles.h"
#include "engine/scene/camera.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace engine::gl {

namespace {
// Leaves `unit` active, so later texture calls act on it until another unit is chosen.
void bindTexture(int unit, GLuint id) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, id);
}
} // namespace

// Draws each visible emitter as one instanced call: a four-vertex strip repeated per particle,
// with the camera's right and up vectors supplied to orient it. Bits in `particleBlendsDrawn_`
// remember which blends have been used: 1 for alpha, 2 for additive.
void GlRenderer::drawParticles(const Camera& cam, const RenderFrame& frame) {
    // The first puff of each blend would build its program variant in the middle of a race (a
    // frame of a tenth of a second on a software rasteriser): from the second frame of a scene on,
    // one blend a frame not drawn yet is drawn once at no size, in the countdown.
    const bool warm = framesSinceLoad_ >= 1 && (particleBlendsDrawn_ & 3u) != 3u;
    if (frame.emitters.empty() && !warm) return;
    particle_.use();
    glUniformMatrix4fv(particle_.loc(U_VIEW_PROJ), 1, GL_FALSE, glm::value_ptr(cam.viewProjectionMatrix()));
    const Vec3 right = cam.transform().right(), up = cam.transform().up(), eye = cam.transform().position();
    glUniform3f(particle_.loc(U_CAM_RIGHT), right.x, right.y, right.z);
    glUniform3f(particle_.loc(U_CAM_UP), up.x, up.y, up.z);
    glUniform3f(particle_.loc(U_CAM_POS), eye.x, eye.y, eye.z);
    glEnable(GL_BLEND);
    // Blended particles must not write depth, or a near one could hide those behind it that are
    // drawn later.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (const ParticleEmitter* e : frame.emitters) {
        if (e->particles().empty() || !inView(cam, *e)) continue;
        // Each instance takes twelve floats: position, size, colour, velocity and stretch. The
        // order and count must match the attributes set up for `instanceVbo_`, and the warm-up
        // instance below uses the same size.
        scratch_.clear();
        for (const Particle& p : e->particles()) {
            const Color c = e->colorOf(p);
            const float s = e->sizeOf(p);
            scratch_.insert(scratch_.end(), {p.position.x, p.position.y, p.position.z, s, c.r, c.g, c.b, c.a,
                                             p.velocity.x, p.velocity.y, p.velocity.z, e->stretch});
        }
        // Specifying the whole buffer anew for every emitter lets the driver supply fresh storage
        // instead of waiting for the previous draw to finish with it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)),
                     scratch_.data(), GL_STREAM_DRAW);
        glBlendFunc(GL_SRC_ALPHA, e->additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        particleBlendsDrawn_ |= e->additive ? 2u : 1u;
        const auto count = static_cast<GLsizei>(e->particles().size());
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
        ++stats_.drawCalls;
        stats_.particles += count;
    }
    // The mask is tested again because the loop may just have drawn the missing blend. From mask
    // 0, this frame draws alpha and leaves 1; the next draws additive and leaves 3, which ends the
    // warm-up. From mask 2, alpha is the one missing.
    if (warm && (particleBlendsDrawn_ & 3u) != 3u) {
        const bool additive = (particleBlendsDrawn_ & 1u) != 0;
        const float none[12] = {};
        glBufferData(GL_ARRAY_BUFFER, sizeof none, none, GL_STREAM_DRAW);
        glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, 1);
        particleBlendsDrawn_ |= additive ? 2u : 1u;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

// Runs the enabled effects from the scene's colour and depth into smaller targets, then combines
// them in one composite pass into the frame buffer at the given rectangle. An effect that is off
// costs no pass of its own. The composite comes last because it samples the results of the others.
void GlRenderer::runPost(const PostProcessState& pp, const Camera& cam, int x, int y, int outW, int outH,
                         bool scaled) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    const float nearPlane = cam.nearClipPlane, farPlane = cam.farClipPlane;
    // The passes before the composite work at the size the scene was drawn at.
    const int w = scene_.width, h = scene_.height;
    // At least one pixel each way: a scene 3 pixels wide would otherwise give a quarter width of
    // 0.
    const int hw = std::max(w / 2, 1), hh = std::max(h / 2, 1), qw = std::max(w / 4, 1),
              qh = std::max(h / 4, 1);
    const auto pass = [&](Target& t, int tw, int th, bool hdr = false) {
        t.ensure(tw, th, false, true, hdr);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glViewport(0, 0, tw, th);
    };
    if (pp.on(PostEffect::AmbientOcclusion)) {
        pass(aoTarget_, hw, hh);
        ao_.use();
        bindTexture(0, scene_.depth);
        glUniform1i(ao_.loc(U_DEPTH), 0);
        glUniform4f(ao_.loc(U_DOF), 0, 0, nearPlane, farPlane);
        glUniform4f(ao_.loc(U_AO_PARAMS), std::max(pp.ambientOcclusion.radius, 0.05f),
                    pp.ambientOcclusion.intensity, 0, 0);
        // For a perspective projection this element is the cotangent of half the vertical field of
        // view, about 1.73 at 60 degrees.
        glUniform1f(ao_.loc(U_PROJ), cam.projectionMatrix()[1][1]);
        glUniform2f(ao_.loc(U_TEXEL), 1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h));
        fullscreen();
        ++stats_.postPasses;
    }
    // Blurs in two passes, across into `mid` and then down into `to`. `to` may be the same target
    // as `from`, as bloom does, because the second pass reads only `mid`; `mid` must differ from
    // both, since a pass cannot read the texture it writes. Both passes keep the source's range.
    const auto blur = [&](Target& from, Target& mid, Target& to, int tw, int th, bool fromScene) {
        const bool hdr = fromScene ? scene_.highRange : from.highRange;
        blur_.use();
        glUniform1i(blur_.loc(U_SOURCE), 0);
        pass(mid, tw, th, hdr);
        bindTexture(0, fromScene ? scene_.color : from.color);
        // The step is one texel of the destination. For depth of field the source is the full-size
        // scene, so at 1920 wide the step of 1/960 spans two source texels.
        glUniform2f(blur_.loc(U_DIRECTION), 1.0f / static_cast<float>(tw), 0);
        fullscreen();
        pass(to, tw, th, hdr);
        bindTexture(0, mid.color);
        glUniform2f(blur_.loc(U_DIRECTION), 0, 1.0f / static_cast<float>(th));
        fullscreen();
        stats_.postPasses += 2;
    };
    if (pp.on(PostEffect::Bloom)) {
        pass(bloomA_, qw, qh, true);
        bright_.use();
        bindTexture(0, scene_.color);
        glUniform1i(bright_.loc(U_SOURCE), 0);
        glUniform2f(bright_.loc(U_TEXEL), 1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h));
        glUniform1f(bright_.loc(U_THRESHOLD), std::max(pp.bloom.threshold, 0.0f));
        // The knee is a share of the threshold: threshold 1.2 with softness 0.5 gives 0.6. The
        // 0.01 floor keeps the knee above zero at threshold 0 unless the softness itself is 0.
        glUniform1f(bright_.loc(U_KNEE), std::max(pp.bloom.threshold, 0.01f) * clamp01(pp.bloom.softKnee));
        fullscreen();
        ++stats_.postPasses;
        blur(bloomA_, bloomB_, bloomA_, qw, qh, false);
    }
    if (pp.on(PostEffect::DepthOfField)) blur(scene_, dofA_, dofB_, hw, hh, true);

    unsigned effects = 0;
    // Each enabled effect sets the bit of its enum value, so effects 0 and 2 give 5, and the mask
    // selects the composite program. The bound must cover every `PostEffect`.
    for (int e = 0; e < 6; ++e)
        if (pp.on(static_cast<PostEffect>(e))) effects |= 1u << e;
    if (scaled) effects |= shaders::SCALED_SOURCE;
    const Program& comp = compositeProgram(effects);
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
    glViewport(x, y, outW, outH);
    comp.use();
    bindTexture(0, scene_.color);
    bindTexture(1, scene_.depth);
    // Targets of disabled effects may be unsized or hold an older image, so white stands in for
    // occlusion and bloom, and the sharp scene for the blurred one.
    bindTexture(2, pp.on(PostEffect::AmbientOcclusion) ? aoTarget_.color : res_->white());
    bindTexture(3, pp.on(PostEffect::Bloom) ? bloomA_.color : res_->white());
    bindTexture(4, pp.on(PostEffect::DepthOfField) ? dofB_.color : scene_.color);
    glUniform1i(comp.loc(U_SOURCE), 0);
    glUniform2i(comp.loc(U_ORIGIN), x, y);
    glUniform1i(comp.loc(U_DEPTH), 1);
    glUniform1i(comp.loc(U_AO_TEX), 2);
    glUniform1i(comp.loc(U_BLOOM_TEX), 3);
    glUniform1i(comp.loc(U_BLUR_TEX), 4);
    const auto wt = [&](PostEffect e) { return pp.weight(e); };
    glUniform4f(comp.loc(U_WEIGHTS_A), wt(PostEffect::AmbientOcclusion),
                wt(PostEffect::Bloom) * std::max(pp.bloom.intensity, 0.0f),
                wt(PostEffect::ChromaticAberration) * pp.chromaticAberration.intensity,
                wt(PostEffect::ColorGrading));
    glUniform4f(comp.loc(U_WEIGHTS_B), wt(PostEffect::DepthOfField),
                wt(PostEffect::Vignette) * pp.vignette.intensity, clamp01(pp.vignette.smoothness),
                static_cast<float>(outW) / static_cast<float>(outH));
    // Exposure and filter, then saturation about the luminance, then contrast about grey: one
    // matrix and an offset.
    const ColorGrading& g = pp.colorGrading;
    // Rec. 709 luminance weights; they add up to 1, so changing the saturation leaves greys as
    // they are.
    const Vec3 lum(0.2126f, 0.7152f, 0.0722f);
    const float exposure = std::exp2(g.postExposure), sat = 1 + g.saturation / 100.0f,
                contrast = 1 + g.contrast / 100.0f;
    const Vec3 filter = Vec3(g.colorFilter.r, g.colorFilter.g, g.colorFilter.b) * exposure;
    // Columns belong to input channels and rows to output channels, in GLM's column-major order,
    // hence no transpose on upload. The filter scales whole columns because it acts on the input
    // first. With saturation -100, `sat` is 0 and all three rows become the luminance weights,
    // giving grey.
    Mat3 grade(0);
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            grade[col][row] = contrast * ((row == col ? sat : 0.0f) + (1 - sat) * lum[col]) * filter[col];
    glUniformMatrix3fv(comp.loc(U_GRADE), 1, GL_FALSE, glm::value_ptr(grade));
    // Keeps 0.5 fixed under contrast: at +50 the factor is 1.5 and the offset -0.25, so 0.5
    // becomes 0.75 - 0.25 = 0.5.
    const float offset = 0.5f * (1 - contrast);
    glUniform3f(comp.loc(U_GRADE_OFFSET), offset, offset, offset);
    glUniform3f(comp.loc(U_VIGNETTE_COLOR), pp.vignette.color.r, pp.vignette.color.g, pp.vignette.color.b);
    glUniform4f(comp.loc(U_DOF), std::max(pp.depthOfField.focusDistance, 0.1f), pp.depthOfField.aperture,
                nearPlane, farPlane);
    fullscreen();
    ++stats_.postPasses;
    // Depth writes and texture unit 0 are restored here; depth testing and culling stay off, so
    // later drawing must enable what it needs.
    glDepthMask(GL_TRUE);
    glActiveTexture(GL_TEXTURE0);
}

// Draws the queued quads over the whole frame, merging neighbours where possible. It reads the
// list without emptying it.
void GlRenderer::drawOverlay() {
    const std::vector<Quad2D>& quads = Draw2D::quads();
    if (quads.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
    glViewport(0, 0, frameWidth_, frameHeight_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    overlay_.use();
    glUniform2f(overlay_.loc(U_SCREEN), static_cast<float>(frameWidth_), static_cast<float>(frameHeight_));
    glUniform1i(overlay_.loc(U_MAIN_TEX), 0);
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    // A sampler object overrides the filtering and wrapping of whatever texture is on unit 0, so
    // it is unbound at the end to keep it off later draws.
    glBindSampler(0, overlaySampler_);
    std::size_t start = 0;
    while (start < quads.size()) {
        // A batch shares texture and clip.
        const Quad2D& first = quads[start];
        // Only consecutive quads merge, which preserves the drawing order: textures A, A, B, A
        // make three batches, not two.
        std::size_t end = start;
        scratch_.clear();
        while (end < quads.size() && quads[end].texture == first.texture && quads[end].clip == first.clip) {
            const Quad2D& q = quads[end];
            const float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.x + q.rect.width,
                        y1 = q.rect.y + q.rect.height;
            const float c[4] = {q.color.r, q.color.g, q.color.b, q.color.a};
            // Two triangles sharing the diagonal from lower left to upper right. Each vertex takes
            // nine floats (position with z 0, uv, colour), so one quad adds 54 floats, and the
            // draw call's division by 9 gives 6 vertices.
            const float corners[6][4] = {{x0, y0, q.uv0.x, q.uv0.y}, {x1, y0, q.uv1.x, q.uv0.y},
                                         {x1, y1, q.uv1.x, q.uv1.y}, {x0, y0, q.uv0.x, q.uv0.y},
                                         {x1, y1, q.uv1.x, q.uv1.y}, {x0, y1, q.uv0.x, q.uv1.y}};
            for (const auto& v : corners)
                scratch_.insert(scratch_.end(), {v[0], v[1], 0, v[2], v[3], c[0], c[1], c[2], c[3]});
            ++end;
        }
        // Width 0 still enables the scissor and hides the batch; only a negative width turns it
        // off. Scissor and quads both count pixels from the lower left, so y needs no flip.
        if (first.clip.width >= 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(first.clip.x)),
                      static_cast<GLint>(std::floor(first.clip.y)),
                      static_cast<GLsizei>(std::ceil(first.clip.width)),
                      static_cast<GLsizei>(std::ceil(first.clip.height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glActiveTexture(GL_TEXTURE0);
        // A one-channel texture holds coverage, not colour, so the shader is told to treat it
        // differently.
        const bool alphaTex = first.texture && first.texture->image.channels == 1;
        glBindTexture(GL_TEXTURE_2D,
                      first.texture ? res_->texture(*first.texture, first.texture) : res_->white());
        glUniform1i(overlay_.loc(U_ALPHA_TEX), alphaTex ? 1 : 0);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)),
                     scratch_.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(scratch_.size() / 9));
        ++stats_.drawCalls;
        start = end;
    }
    glBindSampler(0, 0);
    // A scissor left on would also limit later clears, not just draws.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

} // namespace engine::gl
