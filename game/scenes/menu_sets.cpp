// The 3D sets of the menu: a platform for the home page's car, the garage, the camp and the
// new-car stage, each with its own camera and light, far apart so no camera sees another set.
#include "engine/physics/collider.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/procedural/mesh_object.h"
#include "engine/render/procedural/shapes.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/cameras/camera_rotation.h"
#include "game/cameras/vehicle_touch_camera_controller.h"
#include "game/menus/menu_state_manager.h"
#include "game/scenes/menu_scene.h"
#include "game/scenes/menu_set_looks.h"

#include <cmath>

using namespace engine;

namespace {

// Both workshop cameras stand inside this distance, at most 5 m from the centre along X or Z; a
// half size near that would put a wall in front of them.
constexpr float GARAGE_HALF_SIZE = 8;
const Color WORKSHOP_BACKGROUND{0.36f, 0.37f, 0.4f, 1};
const Color WORKSHOP_AMBIENT{0.24f, 0.25f, 0.28f, 1};

// The root is moved along X and left unrotated, so an offset in the set's space keeps its
// direction in the world. The camera helper relies on that.
SceneObject& set(Scene& s, const char* name, float x) {
    SceneObject& o = s.createObject(name);
    o.transform().setPosition(Vec3(x, 0, 0));
    return o;
}

// `at` and `lookAt` are in the set's space. The position is written in world space, so the root's
// position is added; the viewing direction is a difference of two points and needs no shift.
SceneObject& camera(Scene& s, SceneObject& parent, const Vec3& at, const Vec3& lookAt, Color background) {
    SceneObject& o = s.createObject("Camera", &parent);
    const Vec3 origin = parent.transform().position();
    o.transform().setPosition(origin + at);
    o.transform().setRotation(lookRotation(lookAt - at));
    auto& cam = o.addComponent<Camera>();
    cam.clearFlags = CameraClear::SolidColor;
    cam.backgroundColor = background;
    cam.fieldOfView = 45;
    return o;
}

void light(Scene& s, SceneObject& parent, const Vec3& euler, float intensity) {
    SceneObject& o = s.createObject("Light", &parent);
    o.transform().setEulerAngles(euler);
    o.addComponent<Light>().intensity = intensity;
}

// `at` is the centre of the floor's top face, as the box is lowered by half its height: 0.1 high
// at y -0.25 gives a centre at -0.3 and a top at -0.25.
void floorBox(Scene& s, SceneObject& parent, const Vec3& size, Color color, const Vec3& at = Vec3(0)) {
    createMeshObject(s, "Floor", makeBoxMesh(size), makeMaterial(color, "Floor"), &parent)
        .transform()
        .setLocalPosition(at + Vec3(0, -size.y / 2, 0));
}

// An empty object marking a place and a heading. Each set passes the same yaw to its contact
// shadow, so the patch lies along the car.
SceneObject& spawnAt(Scene& s, SceneObject& parent, const char* name, const Vec3& at, float yaw) {
    SceneObject& o = s.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    o.transform().setEulerAngles(Vec3(0, yaw, 0));
    return o;
}

} // namespace

void MenuScene::buildSets(Scene& s) {
    SceneObject& main = set(s, "sceneMainMenu", 0);
    camera(s, main, Vec3(-5.2f, 2.1f, 5.6f), Vec3(0, 0.7f, 0), Color(0.16f, 0.17f, 0.22f, 1))
        .addComponent<MenuLook>();
    light(s, main, Vec3(45, 150, 0), 1.1f);
    // The disc is 0.25 high and centred at -0.125: its top is at y 0, where the contact shadow
    // lies, and its underside meets the floor at -0.25.
    createMeshObject(s, "Platform", makeCylinderMesh(3.2f, 0.25f, 40),
                     makeMaterial(Color(0.28f, 0.29f, 0.33f, 1)), &main)
        .transform()
        .setLocalPosition(Vec3(0, -0.125f, 0));
    floorBox(s, main, Vec3(60, 0.1f, 60), Color(0.12f, 0.12f, 0.15f, 1), Vec3(0, -0.25f, 0));
    // This repeats the camera's position, because the lights are placed from its direction; here
    // the fill light lands near (-1.6, 1.6, 5.4). If the camera moves, this has to follow.
    addFillLights(s, main, Vec3(-5.2f, 2.1f, 5.6f), 1, Color(0.9f, 0.93f, 1, 1));
    addContactShadow(s, main, Vec3(0, 0, 0), 5.4f, 2.8f, -70);
    spawnAt(s, main, "previewCarSpawnPoint", Vec3(0, 0.6f, 0), -70);

    SceneObject& garage = set(s, "sceneGarage", 100);
    SceneObject& garageCamera =
        camera(s, garage, Vec3(-4.5f, 2, -4.5f), Vec3(0, 0.8f, 0), WORKSHOP_BACKGROUND);
    // Wide enough that the longest car fits between the garage's two panels.
    garageCamera.getComponent<Camera>()->fieldOfView = 56;
    auto& controller = garageCamera.addComponent<VehicleTouchCameraController>();
    controller.modeExtended = VehicleTouchCameraController::ModeExtended::SwipeOrbit;
    auto& rotation = garageCamera.addComponent<CameraRotation>();
    rotation.cameraController = &controller;
    light(s, garage, Vec3(60, 30, 0), 1.2f);
    buildWorkshop(s, garage, GARAGE_HALF_SIZE);
    // The component writes shared render settings late in the frame, so two shown sets with an
    // ambient would overwrite each other's.
    addSetAmbient(s, garage, WORKSHOP_AMBIENT);
    addFillLights(s, garage, Vec3(-4.5f, 2, -4.5f), 1, Color(0.92f, 0.95f, 1, 1));
    addContactShadow(s, garage, Vec3(0), 5.4f, 2.8f, -110);
    spawnAt(s, garage, "GarageSpawn", Vec3(0, 0.6f, 0), -110);

    SceneObject& camp = set(s, "sceneCamp", 200);
    camera(s, camp, Vec3(-4.8f, 1.9f, 5), Vec3(0, 0.8f, 0), Color(0.35f, 0.5f, 0.72f, 1));
    light(s, camp, Vec3(35, 200, 0), 1.3f);
    floorBox(s, camp, Vec3(80, 0.1f, 80), Color(0.76f, 0.62f, 0.42f, 1));
    for (int i = 0; i < 6; ++i) {
        // Steps of 1.1 rad end at 5.5, short of a full turn, so no two rocks share a place on the
        // ellipse round z 4.
        const float a = static_cast<float>(i) * 1.1f;
        createMeshObject(s, "Rock",
                         makeRockMesh(0.6f + 0.3f * static_cast<float>(i % 3), static_cast<unsigned>(i + 3)),
                         makeMaterial(Color(1, 0.86f, 0.7f, 1)), &camp)
            .transform()
            .setLocalPosition(Vec3(std::cos(a) * 7, 0, 4 + std::sin(a) * 5));
    }
    // Sky from above, sand light from below: the shaded side of the car and the rocks keep their shape.
    addSetAmbient(s, camp, Color(0.36f, 0.37f, 0.42f, 1));
    addFillLights(s, camp, Vec3(-4.8f, 1.9f, 5), 1.1f, Color(1, 0.93f, 0.82f, 1));
    addContactShadow(s, camp, Vec3(0), 5.4f, 2.8f, -65);
    spawnAt(s, camp, "CampSpawn", Vec3(0, 0.6f, 0), -65);

    SceneObject& stage = set(s, "sceneNewCar", 300);
    // The new car stands on a turntable in the same workshop as the garage's.
    camera(s, stage, Vec3(-4.6f, 2.2f, 5), Vec3(0, 0.6f, 0), WORKSHOP_BACKGROUND);
    light(s, stage, Vec3(55, 160, 0), 1.4f);
    buildWorkshop(s, stage, GARAGE_HALF_SIZE);
    addSetAmbient(s, stage, WORKSHOP_AMBIENT);
    addFillLights(s, stage, Vec3(-4.6f, 2.2f, 5), 1, Color(0.92f, 0.95f, 1, 1));
    // The turntable is 0.3 high and centred on the workshop floor's surface, so its top is at y
    // 0.15. The contact shadow is raised by that much, or it would be buried in the disc, and the
    // spawn point is 2.35 m above the top.
    SceneObject& floor = createMeshObject(s, "Stage", makeCylinderMesh(3, 0.3f, 40),
                                          makeMaterial(Color(0.62f, 0.4f, 0.14f, 1)), &stage);
    floor.transform().setLocalPosition(Vec3(0, 0, 0));
    addContactShadow(s, stage, Vec3(0, 0.15f, 0), 5.4f, 2.8f, -60);
    floor.addComponent<BoxCollider>(Vec3(6, 0.3f, 6)); // the new car drops onto it
    spawnAt(s, stage, "spawnPoint", Vec3(0, 2.5f, 0), -60);

    // The home page's set stays shown. A further set has to join this list, or it would start out
    // active beside it.
    for (SceneObject* hidden : {&garage, &camp, &stage})
        hidden->setActive(false);
}
