// game/track/falltrigger.h — a zone (typically water) that wrecks the car entering it and lifts the
// race cameras above the surface while something stays in it; a restart puts the cameras back.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/framework/in_game_script.h"

#include <optional>
#include <vector>

namespace engine {
class Camera;
class SceneObject;
class VehicleCameraController;
} // namespace engine

class Falltrigger : public engine::Component {
public:
    /// One lifted camera and the smooth-follow height it had before.
    struct CameraContainer {
        engine::Ref<engine::VehicleCameraController> CameraController;
        engine::Ref<engine::Camera> camera;
        float heightbevorezoomout = 0;
    };

    /// Puts the lifted cameras' heights back at every restart.
    class ResetCamerasOnRestart : public InGameScript<ResetCamerasOnRestart> {
    public:
        std::optional<std::vector<CameraContainer>> camerasToReset;
        void addCamerasToResetList(const std::vector<CameraContainer>& containers);

    protected:
        void Init() override;
    };

    /// The cameras being lifted; empty while nothing is in the zone.
    std::vector<CameraContainer> cameras;
    /// The surface the camera must not dive into: its position's y.
    engine::Ref<engine::SceneObject> waterHeight;
    /// The name of the zone's surface object.
    static constexpr const char* WATER_SURFACE = "WaterSurface";
    /// Wanted clearance of the camera above the surface, m.
    float distanceToWaterHeight = 10;
    /// m the lift adds per contact step on top of reaching the surface.
    static constexpr float LIFT_STEP = 0.25f;

    void adjustCamera();
    /// Fills the object fields from the zone's tree (see `WIDGETS` in falltrigger.cpp).
    void bindWidgets();

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
