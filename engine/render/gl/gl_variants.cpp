// The renderer's program variants: each one compiles in only what a frame uses (terrain layers,
// shadow reads, post effects), built on first use and kept.
#include "engine/render/gl/gl_renderer_impl.h"

#include "engine/core/log.h"
#include "engine/render/gl/shaders.h"

namespace engine::gl {

const Program& GlRenderer::variant(unsigned key, const char* name, const std::string& vertex,
                                   const std::string& fragment, const Program& fallback) {
    std::unique_ptr<Program>& p = variants_[key];
    if (!p) {
        p = std::make_unique<Program>();
        std::string error;
        if (!p->build(name, vertex, fragment, error)) {
            logError("[render] " + error);
            p.reset();
            variants_.erase(key);
            return fallback;
        }
    }
    return *p;
}

const Program& GlRenderer::terrainProgram(unsigned layers, int shadowTaps) {
    layers &= shaders::ALL_TERRAIN_LAYERS;
    if (layers == 0) layers = shaders::ALL_TERRAIN_LAYERS;
    if (layers == shaders::ALL_TERRAIN_LAYERS && shadowTaps == 4) return terrain_;
    return variant(0x100u | layers << 3 | static_cast<unsigned>(shadowTaps), "terrain",
                   shaders::terrainVertex(), shaders::terrainFragment(layers, shadowTaps), terrain_);
}

const Program& GlRenderer::compositeProgram(unsigned effects) {
    effects &= shaders::ALL_POST_EFFECTS | shaders::SCALED_SOURCE;
    if (effects == shaders::ALL_POST_EFFECTS) return composite_;
    return variant(0x400u | effects, "composite", shaders::fullscreenVertex(),
                   shaders::compositeFragment(effects), composite_);
}

const Program& GlRenderer::vertexLitProgram(int shadowTaps) {
    return variant(0x210u | static_cast<unsigned>(shadowTaps), "vertex-lit mesh", shaders::vertexLitVertex(),
                   shaders::vertexLitFragment(shadowTaps), meshProgram(shadowTaps));
}

const Program& GlRenderer::meshProgram(int shadowTaps) {
    if (shadowTaps == 4) return mesh_;
    return variant(0x200u | static_cast<unsigned>(shadowTaps), "mesh", shaders::litVertex(),
                   shaders::meshFragment(shadowTaps), mesh_);
}

} // namespace engine::gl
