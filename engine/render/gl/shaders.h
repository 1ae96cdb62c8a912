// engine/render/gl/shaders.h — private to the renderer: GLSL sources. Written as "#version 330 core"
// but using only what GLSL ES 3.00 also has, so a phone build can swap the first line.
#pragma once
#include <string>

namespace engine::gl::shaders {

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
