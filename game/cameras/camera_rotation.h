// game/cameras/camera_rotation.h — the garage camera circles the shown car slowly and swings back
// to its viewing angle when another car is shown.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/object.h"

class VehicleTouchCameraController;

class CameraRotation : public engine::Component {
public:
    engine::Ref<VehicleTouchCameraController> cameraController;
    float CameraStartPositionX = 315; ///< viewing yaw to swing back to, degrees
    float sensivityX = 7.5f;
    float inputDirectionX = 0.2f;
    int resetTimeX = 10;   ///< frames of swing-back left
    float resetSpeedX = 0; ///< yaw change per frame while swinging back, degrees

    /// Starts the swing back over 50 frames, unless the yaw is within 15 degrees of the view.
    void CameraReset();

protected:
    void Update() override;
};

/// A slight sway of a menu camera that follows the mouse and keys (the device's tilt on phones).
class MenuLook : public engine::Component {
public:
    float sensitivityX = 15, sensitivityY = 15;
    float speed = 300;
    engine::Ref<engine::SceneObject> cam; ///< whose local rotation is set; this object when unset
    engine::Quat originalRotation{1, 0, 0, 0};
    float rotationX = 0, rotationY = 0; ///< degrees

protected:
    void Start() override;
    void Update() override;
};

/// Turns an object slowly about its own vertical axis.
class IntroCameraRotate : public engine::Component {
protected:
    void Update() override;
};

/// Lets the player turn a model by dragging on it.
class carRotation : public engine::Component {
public:
    float rotationSpeed = 20;
    /// One drag step of `horizontalMouseMovement`.
    void onDragged(float horizontalMouseMovement);
};
