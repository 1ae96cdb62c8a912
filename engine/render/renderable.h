// engine/render/renderable.h — the base of everything a camera draws, with its visibility.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/component_list.h"

namespace engine {

/// An axis-aligned box in world space.
struct Bounds {
    Vec3 min{0};
    Vec3 max{0};
    [[nodiscard]] Vec3 center() const { return (min + max) * 0.5f; }
    [[nodiscard]] Vec3 extents() const { return (max - min) * 0.5f; }
    /// The box around `local` corners moved by `localToWorld`.
    [[nodiscard]] static Bounds transformed(const Vec3& localMin, const Vec3& localMax,
                                            const Mat4& localToWorld);
};

/// Drawn by the renderer when its object is active and it is enabled. The renderer sends
/// `OnBecameVisible` / `OnBecameInvisible` to every component of the object when any camera
/// starts or stops seeing its bounds.
class Renderable : public Component {
public:
    /// Seen by some camera in the last rendered frame.
    [[nodiscard]] bool isVisible() const { return visible_; }
    /// World-space box used for culling.
    [[nodiscard]] virtual Bounds worldBounds() const = 0;
    /// Skipped by shadow passes when false.
    bool castShadows = true;

protected:
    Renderable() = default;
    Renderable(const Renderable& other) : Component(other), castShadows(other.castShadows) {}
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Renderer;
    friend class RenderLists;
    CreationOrder order_;
    bool visible_ = false;
    bool seenThisFrame_ = false;
};

} // namespace engine
