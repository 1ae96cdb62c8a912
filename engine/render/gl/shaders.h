// engine/render/gl/shaders.h — private to the renderer: GLSL sources. Written as "#version 330 core"
// but using only what GLSL ES 3.00 also has, so a phone build can swap the first line.
#pragma once
#include <string>

namespace engine::gl::shaders {

/// Every program the renderer builds.
enum ProgramId {
    MESH,
    TERRAIN,
    SHADOW,
    SKY,
    PARTICLE,
    OVERLAY,
    AMBIENT_OCCLUSION,
    BLOOM,
    BLUR,
    COMPOSITE,
    PROGRAM_COUNT
};

struct Source {
    const char* name;
    std::string vertex;
    std::string fragment;
};
[[nodiscard]] Source source(ProgramId id);
/// The first line of every source: swap it for "#version 300 es" on phones.
inline constexpr const char* VERSION_LINE = "#version 330 core";

[[nodiscard]] std::string litVertex();
/// `shadowTaps` 0, 1 or 4: reads of the shadow map per pixel. `pointLights`: the point lights are
/// added (without, the code for them is left out).
[[nodiscard]] std::string meshFragment(int shadowTaps, bool pointLights = true);
/// Light and fog at the vertices, for surfaces whose `Material::lightPerVertex` is set.
[[nodiscard]] std::string vertexLitVertex(bool pointLights = true);
[[nodiscard]] std::string vertexLitFragment(int shadowTaps);
[[nodiscard]] std::string terrainVertex(bool pointLights = true);
/// Bit i of `layers` set: terrain layer i is sampled.
[[nodiscard]] std::string terrainFragment(unsigned layers, int shadowTaps);
inline constexpr unsigned ALL_TERRAIN_LAYERS = 15;
[[nodiscard]] std::string shadowVertex();
[[nodiscard]] std::string shadowFragment();
[[nodiscard]] std::string fullscreenVertex();
[[nodiscard]] std::string skyVertex();
[[nodiscard]] std::string skyFragment();
[[nodiscard]] std::string particleVertex();
[[nodiscard]] std::string particleFragment();
[[nodiscard]] std::string overlayVertex();
[[nodiscard]] std::string overlayFragment();
[[nodiscard]] std::string aoFragment();
[[nodiscard]] std::string brightFragment();
[[nodiscard]] std::string blurFragment();
/// Bit n of `effects` set: effect n of `PostEffect` is applied. With `SCALED_SOURCE` the scene was
/// drawn smaller than the screen and is read filtered.
[[nodiscard]] std::string compositeFragment(unsigned effects);
inline constexpr unsigned ALL_POST_EFFECTS = 63;
inline constexpr unsigned SCALED_SOURCE = 64;

} // namespace engine::gl::shaders
