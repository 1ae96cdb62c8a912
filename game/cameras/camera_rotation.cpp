/*
 * Turns the garage view, a menu camera, an intro object and a dragged model in small steps.
 * CameraRotation touches no transform itself: it passes yaw steps to the touch camera controller,
 * and CameraReset only sets a step size and a frame count that later Update calls use up. The
 * other components write to a transform directly.
 */
#include "game/cameras/camera_rotation.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/scene_object.h"
#include "game/cameras/vehicle_touch_camera_controller.h"

#include <algorithm>
#include <numbers>

void CameraRotation::Update() {
    VehicleTouchCameraController* controller = cameraController.get();
    if (!controller) return;
    if (resetTimeX > 0) {
        // No delta time here, since resetSpeedX is already a step per frame. With the initial
        // values, 10 frames of speed 0, the view rests before it starts circling.
        controller->addDeltaRotation(resetSpeedX);
        --resetTimeX;
    } else {
        controller->addDeltaRotation(inputDirectionX * sensivityX * engine::Time::deltaTime());
    }
}

void CameraRotation::CameraReset() {
    VehicleTouchCameraController* controller = cameraController.get();
    if (!controller) return;
    const float d = CameraStartPositionX - controller->getCurrentRotation().x;
    if (d > -15 && d < 15) return;
    // From a yaw of 215 the difference is 100, giving 2 degrees in each of 50 updates.
    resetTimeX = 50;
    resetSpeedX = d / 50;
}

void MenuLook::Start() {
    engine::SceneObject* target = cam ? cam.get() : &sceneObject();
    originalRotation = target->transform().localRotation();
}

void MenuLook::Update() {
    // A desktop system: the mouse and the keyboard axes sway the view.
    const engine::Vec2 mouse(engine::Input::getAxis("Mouse X"), engine::Input::getAxis("Mouse Y"));
    const float dt = engine::Time::deltaTime();
    rotationX += mouse.x * sensitivityX + engine::Input::getAxis("Horizontal") * dt * speed;
    const float dy = mouse.y * sensitivityY + engine::Input::getAxis("Vertical") * dt * speed;
    rotationX = std::clamp(rotationX, -0.5f, 0.5f);
    rotationY = std::clamp(rotationY + dy, -0.2f, 0.2f);
    engine::SceneObject* target = cam ? cam.get() : &sceneObject();
    // Built from the starting rotation each frame, so sways never add up in the transform.
    target->transform().setLocalRotation(originalRotation * engine::angleAxis(rotationX, engine::VEC3_UP) *
                                         engine::angleAxis(rotationY, engine::Vec3(-1, 0, 0)));
}

void IntroCameraRotate::Update() {
    transform().rotate(engine::Vec3(0, 4 * engine::Time::deltaTime(), 0));
}

void carRotation::onDragged(float horizontalMouseMovement) {
    const float degrees = -(horizontalMouseMovement * rotationSpeed * std::numbers::pi_v<float> / 180.0f);
    transform().rotate(engine::Vec3(0, degrees, 0));
}
