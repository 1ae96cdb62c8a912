// engine/render/gl_context.h — an OpenGL 3.3 core context without a visible window, for
// offscreen rendering in tests, benchmarks and tools.
#pragma once
#include <memory>
#include <string>

namespace engine {

class GlContext {
public:
    /// A hidden window's context, made current; null with `error` filled when the display or
    /// OpenGL 3.3 core is not available.
    [[nodiscard]] static std::unique_ptr<GlContext> createOffscreen(std::string& error);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;
    /// "4.5 (Core Profile) Mesa ..." and the renderer's name.
    [[nodiscard]] const std::string& description() const { return description_; }

private:
    GlContext() = default;
    void* window_ = nullptr;
    void* context_ = nullptr;
    std::string description_;
};

} // namespace engine
