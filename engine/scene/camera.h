// engine/scene/camera.h — a view into the scene: projection, and conversions between screen and world.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/component_list.h"

#include <vector>

namespace engine {

enum class CameraClear { Skybox, SolidColor, DepthOnly, Nothing };

/// Looks along its object's forward axis (+Z), up +Y. Screen points are in pixels from the lower
/// left corner; their z is the distance in m in front of the camera.
class Camera : public Component {
public:
    /// Vertical field of view in degrees.
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    /// Half the vertical view size in m, when orthographic.
    float orthographicSize = 5;
    /// Part of the screen drawn into, 0..1 each.
    Rect viewport{0, 0, 1, 1};
    /// Higher depth draws later (on top).
    float depth = 0;
    /// Layers drawn: bit n for layer n.
    unsigned cullingMask = 0xFFFFFFFFu;
    CameraClear clearFlags = CameraClear::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

    /// The first enabled camera tagged "MainCamera"; null when there is none.
    [[nodiscard]] static Camera* main();

    /// The part of the screen in pixels.
    [[nodiscard]] Rect pixelRect() const;
    [[nodiscard]] float aspect() const;
    /// World to view space (X right, Y up, Z forward).
    [[nodiscard]] Mat4 viewMatrix() const;
    /// View space to OpenGL clip space.
    [[nodiscard]] Mat4 projectionMatrix() const;
    [[nodiscard]] Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

    [[nodiscard]] Vec3 worldToScreenPoint(const Vec3& world) const;
    [[nodiscard]] Vec3 screenToWorldPoint(const Vec3& screen) const;
    /// 0..1 across the viewport.
    [[nodiscard]] Vec3 worldToViewportPoint(const Vec3& world) const;
    [[nodiscard]] Vec3 viewportToWorldPoint(const Vec3& point) const;
    /// From the camera (near plane) through a screen point.
    [[nodiscard]] Ray screenPointToRay(const Vec2& screen) const;

    /// Every enabled camera on an active object, in creation order; the renderer draws these.
    [[nodiscard]] static const std::vector<Camera*>& allCameras();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    CreationOrder order_;
};

} // namespace engine
