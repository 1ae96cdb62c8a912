// engine/render/gl/gl_program.h — private to the renderer: shader programs and their uniforms.
#pragma once
#include <epoxy/gl.h>

#include <string>

namespace engine::gl {

/// Every uniform any program uses; locations are looked up once at link time.
enum Uniform {
    U_MODEL,
    U_VIEW_PROJ,
    U_NORMAL_MAT,
    U_LIGHT_VP,
    U_COLOR,
    U_MAIN_TEX,
    U_TEX_SCALE,
    U_CUBE,
    U_REFLECT,
    U_EMISSION,
    U_SMOOTH,
    U_METAL,
    U_SUN_DIR,
    U_SUN_COLOR,
    U_AMB_FLAT,
    U_AMB_SKY,
    U_SKY_TOP,
    U_SKY_HORIZON,
    U_SKY_GROUND,
    U_SHADOW_MAP,
    U_SHADOW_TAPS,
    U_SHADOW_STRENGTH,
    U_SHADOW_TEXEL,
    U_CAM_POS,
    U_FOG_MODE,
    U_FOG_COLOR,
    U_FOG_PARAMS,
    U_POINT_POS,
    U_POINT_COLOR,
    U_POINT_COUNT,
    U_UNLIT,
    U_LAYER0,
    U_LAYER1,
    U_LAYER2,
    U_LAYER3,
    U_TILE,
    U_TINT0,
    U_TINT1,
    U_TINT2,
    U_TINT3,
    U_INV_VIEW_PROJ,
    U_SUN_SIZE,
    U_CAM_RIGHT,
    U_CAM_UP,
    U_ALPHA_TEX,
    U_SCREEN,
    U_SOURCE,
    U_DEPTH,
    U_AO_TEX,
    U_BLOOM_TEX,
    U_BLUR_TEX,
    U_TEXEL,
    U_DIRECTION,
    U_THRESHOLD,
    U_CLIP,
    U_WEIGHTS_A,
    U_WEIGHTS_B,
    U_GRADE,
    U_GRADE_OFFSET,
    U_VIGNETTE,
    U_VIGNETTE_COLOR,
    U_DOF,
    U_AO_PARAMS,
    U_PROJ,
    U_ALPHA_CUT,
    U_KNEE,
    U_ORIGIN,
    // Must stay last: its value is the number of uniforms above it and sizes Program::locations_,
    // so a new uniform goes before it.
    U_COUNT
};

class ProgramCache;

class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    /// Compiles and links, or links from `cache` when it holds these sources (and stores them
    /// there after a build); false with `error` filled on failure.
    bool build(const std::string& name, const std::string& vertex, const std::string& fragment,
               std::string& error, const ProgramCache* cache = nullptr);
    void use() const { glUseProgram(id_); }
    [[nodiscard]] GLint loc(Uniform u) const { return locations_[u]; }
    [[nodiscard]] GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
    // Zero can be a real location, so these values mean nothing until build() has succeeded.
    GLint locations_[U_COUNT] = {};
};

} // namespace engine::gl
