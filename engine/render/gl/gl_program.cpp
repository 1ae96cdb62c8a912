/*
 * Turns a vertex and a fragment source into a linked GL program and remembers where each known
 * uniform lives in it. Program::build first asks the cache for a stored binary; failing that it
 * compiles both shaders, links them and hands the result back to the cache. Both paths end by
 * filling locations_, which callers then index by Uniform.
 */
#include "engine/render/gl/gl_program.h"

#include "engine/render/gl/gl_program_cache.h"
#include "engine/render/gl/gl_resources.h"

#include <vector>

namespace engine::gl {

namespace {

// Indexed by Uniform, so the order must match the enum entry for entry. A name that a program does
// not use gets location -1, which the glUniform calls ignore, so one table serves all programs.
constexpr const char* UNIFORM_NAMES[U_COUNT] = {
    "uModel",         "uViewProj",  "uNormalMat",  "uLightVP",        "uColor",       "uMainTex",
    "uTexScale",      "uCube",      "uReflect",    "uEmission",       "uSmooth",      "uMetal",
    "uSunDir",        "uSunColor",  "uAmbFlat",    "uAmbSky",         "uSkyTop",      "uSkyHorizon",
    "uSkyGround",     "uShadowMap", "uShadowTaps", "uShadowStrength", "uShadowTexel", "uCamPos",
    "uFogMode",       "uFogColor",  "uFogParams",  "uPointPos",       "uPointColor",  "uPointCount",
    "uUnlit",         "uLayer0",    "uLayer1",     "uLayer2",         "uLayer3",      "uTile",
    "uTint0",         "uTint1",     "uTint2",      "uTint3",          "uInvViewProj", "uSunSize",
    "uCamRight",      "uCamUp",     "uAlphaTex",   "uScreen",         "uSource",      "uDepth",
    "uAoTex",         "uBloomTex",  "uBlurTex",    "uTexel",          "uDirection",   "uThreshold",
    "uClip",          "uWeightsA",  "uWeightsB",   "uGrade",          "uGradeOffset",     "uVignette",
    "uVignetteColor", "uDof",       "uAoParams",   "uProj",           "uAlphaCut",    "uKnee",
    "uOrigin",
};

// Returns 0 on failure with the driver's log in error; otherwise the caller owns the shader.
GLuint compile(GLenum type, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // One byte more than the reported length, so the text is terminated even when the driver
        // reports a length of 0.
        std::vector<char> log(static_cast<std::size_t>(len) + 1);
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

// Without a current context there is nothing to delete the program from, so the name is just
// dropped.
Program::~Program() {
    if (id_ && hasCurrentContext()) glDeleteProgram(id_);
}

bool Program::build(const std::string& name, const std::string& vertex, const std::string& fragment,
                    std::string& error, const ProgramCache* cache) {
    if (cache) {
        if (const GLuint stored = cache->load(name, vertex, fragment)) {
            id_ = stored;
            for (int u = 0; u < U_COUNT; ++u)
                locations_[u] = glGetUniformLocation(id_, UNIFORM_NAMES[u]);
            return true;
        }
    }
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) {
        error = name + " vertex shader: " + error;
        return false;
    }
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        error = name + " fragment shader: " + error;
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    // Fixed attribute slots, shared by every vertex layout.
    glBindAttribLocation(id_, 0, "aPos");
    // Slots take effect only at link time, so they are bound before glLinkProgram. The vertex
    // arrays set up in GlRenderer::init rely on these numbers.
    glBindAttribLocation(id_, 1, "aNormal");
    glBindAttribLocation(id_, 2, "aUv");
    glBindAttribLocation(id_, 3, "aColor");
    glBindAttribLocation(id_, 4, "aInstA");
    glBindAttribLocation(id_, 5, "aInstB");
    glBindAttribLocation(id_, 6, "aInstC");
    // This too must come before the link: it asks the driver to keep a binary that store can fetch
    // afterwards.
    if (cache && cache->enabled()) glProgramParameteri(id_, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(id_);
    // Still attached, the shaders are only marked here and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len) + 1);
        glGetProgramInfoLog(id_, len, nullptr, log.data());
        // id_ keeps the failed program, which the destructor deletes.
        error = name + " link: " + log.data();
        return false;
    }
    for (int u = 0; u < U_COUNT; ++u)
        locations_[u] = glGetUniformLocation(id_, UNIFORM_NAMES[u]);
    // A failed store is not an error: the program works, and the next start compiles it again.
    if (cache) (void)cache->store(id_, vertex, fragment);
    return true;
}

} // namespace engine::gl
