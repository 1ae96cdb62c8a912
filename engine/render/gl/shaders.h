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
[[nodiscard]] std::string meshFragment();
[[nodiscard]] std::string terrainFragment();
[[nodiscard]] std::string shadowVertex();
[[nodiscard]] std::string shadowFragment();
[[nodiscard]] std::string fullscreenVertex();
[[nodiscard]] std::string skyFragment();
[[nodiscard]] std::string particleVertex();
[[nodiscard]] std::string particleFragment();
[[nodiscard]] std::string overlayVertex();
[[nodiscard]] std::string overlayFragment();
[[nodiscard]] std::string aoFragment();
[[nodiscard]] std::string brightFragment();
[[nodiscard]] std::string blurFragment();
[[nodiscard]] std::string compositeFragment();

} // namespace engine::gl::shaders
