/*
 * Marks the car as destroyed when its body enters the zone, then raises the follow height of the
 * active vehicle cameras while contact lasts. Entry collects those cameras in `cameras` and hands
 * copies to the restart helper. Leaving the zone only empties `cameras`; the raised heights remain
 * until the helper's `Init` writes the recorded ones back.
 */
#include "game/track/falltrigger.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/vehicle/vehicle_camera_controller.h"
#include "game/framework/widget_binding.h"
#include "game/race/carloader.h"
#include "game/race/in_game_ui.h"

void Falltrigger::OnTriggerEnter(engine::Collider& other) {
    if (!other.sceneObject().compareTag(carloader::VEHICLE_BODY_TAG)) return;
    if (InGameUI* ui = InGameUI::Instance()) ui->setCarDestroyed();
    adjustCamera();
}

void Falltrigger::adjustCamera() {
    const auto& all = engine::Camera::allCameras();
    if (all.empty()) return;
    cameras.clear();
    // Menu and overlay cameras carry no vehicle-camera controller and are left alone.
    for (engine::Camera* cam : all) {
        if (!cam->sceneObject().activeInHierarchy() || !cam->enabled()) continue;
        auto* controller = cam->sceneObject().getComponent<engine::VehicleCameraController>();
        if (!controller) continue;
        // The height is recorded here, before `OnTriggerStay` starts changing it.
        cameras.push_back({engine::Ref<engine::VehicleCameraController>(controller),
                           engine::Ref<engine::Camera>(cam), controller->smoothFollow.height});
    }
    if (ResetCamerasOnRestart* reset = ResetCamerasOnRestart::Instance())
        reset->addCamerasToResetList(cameras);
}

void Falltrigger::OnTriggerStay(engine::Collider& other) {
    (void)other;
    const engine::SceneObject* surface = waterHeight.get();
    if (cameras.empty() || !surface) return;
    const float w = surface->transform().position().y;
    for (CameraContainer& c : cameras) {
        engine::VehicleCameraController* controller = c.CameraController.get();
        engine::Camera* camera = c.camera.get();
        if (!controller || !camera) continue;
        const float y = camera->transform().position().y;
        // Both steps add up for a camera under the surface. With the surface at 0 and the camera
        // at -2, the height grows by 2 and then by 0.25; at 4 it grows by 0.25 only, and from 10
        // upwards, with the default clearance, not at all.
        if (y < w) controller->smoothFollow.height += w - y;
        if (y < w + distanceToWaterHeight) controller->smoothFollow.height += LIFT_STEP;
    }
}

void Falltrigger::OnTriggerExit(engine::Collider& other) {
    (void)other;
    cameras.clear();
}

void Falltrigger::ResetCamerasOnRestart::addCamerasToResetList(
    const std::vector<CameraContainer>& containers) {
    if (!camerasToReset) camerasToReset.emplace();
    // Appends, because the car may enter several times before a restart; the same camera can then
    // be listed more than once, with later entries holding heights that were already raised.
    camerasToReset->insert(camerasToReset->end(), containers.begin(), containers.end());
}

void Falltrigger::ResetCamerasOnRestart::Init() {
    if (!camerasToReset) return;
    // Backwards, so the height recorded at the first contact is the one that stays.
    for (auto it = camerasToReset->rbegin(); it != camerasToReset->rend(); ++it)
        if (engine::VehicleCameraController* controller = it->CameraController.get())
            controller->smoothFollow.height = it->heightbevorezoomout;
    // Emptied so that a restart without a new fall returns early and leaves the heights alone.
    camerasToReset.reset();
}

namespace {
constexpr WidgetBinding<Falltrigger> WIDGETS[] = {
    widget<&Falltrigger::waterHeight>(Falltrigger::WATER_SURFACE),
};
} // namespace

void Falltrigger::bindWidgets() {
    ::bindWidgets<Falltrigger>(*this, WIDGETS);
}
