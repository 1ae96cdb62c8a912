// The renderer's program variants: each one compiles in only what a frame uses (terrain layers,
// shadow reads, post effects), built on first use and kept.
#include "engine/render/gl/gl_renderer_impl.h"

#include "engine/core/log.h"
#include "engine/render/gl/shaders.h"

namespace engine::gl {

// Sources are ignored once a key is stored, so whatever changes the GLSL text must also change the
// key.
const Program& GlRenderer::variant(unsigned key, const char* name, const std::string& vertex,
                                   const std::string& fragment, const Program& fallback) {
    std::unique_ptr<Program>& p = variants_[key];
    if (!p) {
        p = std::make_unique<Program>();
        std::string error;
        if (!p->build(name, vertex, fragment, error, &programCache_)) {
            logError("[render] " + error);
            // A failed build leaves no entry, so the next call tries again. `p` refers into the
            // map and must not be touched after the erase.
            p.reset();
            variants_.erase(key);
            return fallback;
        }
    }
    return *p;
}

// Keys: the kind of program in bits 12 and up, then what it compiles in.
const Program& GlRenderer::terrainProgram(unsigned layers, int shadowTaps) {
    layers &= shaders::ALL_TERRAIN_LAYERS;
    // No layer bits would give black ground, so 0 means all four.
    if (layers == 0) layers = shaders::ALL_TERRAIN_LAYERS;
    const bool points = hasPointLights_;
    if (layers == shaders::ALL_TERRAIN_LAYERS && shadowTaps == 4 && points) return terrain_;
    // Layers 5, one tap and point lights give 0x1000 | 0x800 | 0x50 | 1 = 0x1851.
    return variant(0x1000u | (points ? 0x800u : 0u) | layers << 4 | static_cast<unsigned>(shadowTaps), "terrain",
                   shaders::terrainVertex(points), shaders::terrainFragment(layers, shadowTaps), terrain_);
}

const Program& GlRenderer::compositeProgram(unsigned effects) {
    effects &= shaders::ALL_POST_EFFECTS | shaders::SCALED_SOURCE;
    // With `SCALED_SOURCE` the value is 127, not 63, so a scaled frame gets its own variant.
    if (effects == shaders::ALL_POST_EFFECTS) return composite_;
    return variant(0x2000u | effects, "composite", shaders::fullscreenVertex(), shaders::compositeFragment(effects),
                   composite_);
}

const Program& GlRenderer::vertexLitProgram(int shadowTaps) {
    const bool points = hasPointLights_;
    // The fallback is an argument, so the matching mesh program is looked up, and built if new,
    // even when this one succeeds.
    return variant(0x3000u | (points ? 0x800u : 0u) | static_cast<unsigned>(shadowTaps), "vertex-lit mesh",
                   shaders::vertexLitVertex(points), shaders::vertexLitFragment(shadowTaps), meshProgram(shadowTaps));
}

const Program& GlRenderer::meshProgram(int shadowTaps) {
    const bool points = hasPointLights_;
    // These are the options `source(MESH)` uses, so no variant is needed.
    if (shadowTaps == 4 && points) return mesh_;
    return variant(0x4000u | (points ? 0x800u : 0u) | static_cast<unsigned>(shadowTaps), "mesh",
                   shaders::litVertex(), shaders::meshFragment(shadowTaps, points), mesh_);
}

} // namespace engine::gl
