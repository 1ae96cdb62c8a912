#include "game/scenes/models/car_body.h"

#include "engine/render/particles.h"
#include "engine/render/procedural/mesh_builder.h"
#include "engine/render/procedural/mesh_object.h"
#include "engine/render/procedural/shapes.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

#include <glm/gtc/matrix_transform.hpp>

using namespace engine;

namespace {

const Color TRIM = Color::rgba8(38, 38, 40);
const Color STEEL = Color::rgba8(120, 122, 126);

} // namespace

CarBody buildOffroadCar(Scene& scene, const CarBodyDef& s, std::string name, SceneObject* parent) {
    CarBody car;
    car.root = &scene.createObject(std::move(name), parent);
    car.body = &scene.createObject("Body", car.root);

    car.paint = makeMaterial(s.paint, "paint");
    car.paint->reflectionCube = s.reflection;
    car.paint->smoothness = 0.8f;
    car.paint->metallic = 0.3f;
    auto trim = makeMaterial(Color::white(), "trim");
    trim->smoothness = 0.2f;
    auto glass = makeMaterial(Color(0.12f, 0.16f, 0.2f, 0.55f), "glass");
    glass->shading = MaterialShading::Transparent;
    glass->smoothness = 0.95f;
    car.lights = makeMaterial(Color::white(), "lamps");
    car.lights->shading = MaterialShading::Unlit;
    car.lights->emissionColor = Color(0.3f, 0.3f, 0.3f);

    const float L = s.length, W = s.width, H = s.height, R = s.wheelRadius;
    const float bottom = R * 0.85f;                   // underside of the body
    const float belt = bottom + (H - bottom) * 0.45f; // top of the lower body
    const float roof = H - 0.08f;

    // Painted shell: lower body with a sloped hood, the cabin's pillars and roof.
    MeshBuilder paint;
    paint.taperedBox(Vec3(0, (bottom + belt) * 0.5f, 0), Vec3(W, belt - bottom, L), 0.35f, 0.05f, 0.04f);
    const float cabinLen = L * 0.52f, cabinZ = -L * 0.1f;
    const float cabinH = roof - belt;
    for (int sx : {-1, 1})
        for (int sz : {-1, 1}) {
            const float lean = sz > 0 ? -0.35f : -0.08f; // pillars lean in like the glass
            const Vec3 base(static_cast<float>(sx) * (W * 0.5f - 0.1f), belt,
                            cabinZ + static_cast<float>(sz) * (cabinLen * 0.5f - 0.06f));
            const Vec3 top =
                base + Vec3(-static_cast<float>(sx) * 0.08f, cabinH, static_cast<float>(sz) * lean);
            paint.box((base + top) * 0.5f, Vec3(0.09f, cabinH, 0.09f));
        }
    paint.box(Vec3(0, roof + 0.04f, cabinZ - 0.08f), Vec3(W - 0.2f, 0.08f, cabinLen - 0.35f));
    // Wheel arch flares in paint above each wheel.
    SceneObject& shell = createMeshObject(scene, "Paint", paint.build("car paint"), car.paint, car.body);
    (void)shell;

    MeshBuilder glassB;
    glassB.taperedBox(Vec3(0, belt + cabinH * 0.5f, cabinZ), Vec3(W - 0.24f, cabinH, cabinLen - 0.1f), 0.35f,
                      0.08f, 0.08f);
    createMeshObject(scene, "Glass", glassB.build("car glass"), glass, car.body);

    MeshBuilder t;
    t.setColor(TRIM);
    const float bumperY = bottom + 0.12f;
    t.box(Vec3(0, bumperY, L * 0.5f + 0.08f), Vec3(W + 0.06f, 0.24f, 0.18f));
    t.box(Vec3(0, bumperY, -L * 0.5f - 0.08f), Vec3(W + 0.06f, 0.24f, 0.18f));
    t.box(Vec3(0, bottom - 0.06f, 0), Vec3(W * 0.7f, 0.14f, L * 0.8f)); // under-body and axles
    for (int sz : {-1, 1})
        t.box(Vec3(0, R, static_cast<float>(sz) * s.wheelBase * 0.5f), Vec3(s.track, 0.1f, 0.1f));
    for (int sx : {-1, 1})
        for (int sz : {-1, 1}) // black wheel-arch flares
            t.box(Vec3(static_cast<float>(sx) * (W * 0.5f + 0.03f), bottom + R * 0.55f,
                       static_cast<float>(sz) * s.wheelBase * 0.5f),
                  Vec3(0.1f, 0.12f, R * 2.3f));
    t.box(Vec3(0, (bottom + belt) * 0.5f + 0.05f, L * 0.5f + 0.005f),
          Vec3(W * 0.45f, 0.22f, 0.02f)); // grille
    if (s.bullBar) {
        t.setColor(STEEL);
        for (int sx : {-1, 1})
            t.cylinder(Vec3(static_cast<float>(sx) * W * 0.3f, bumperY + 0.3f, L * 0.5f + 0.2f), 0.04f, 0.04f,
                       0.55f, 6, 1, false);
        t.cylinder(Vec3(0, bumperY + 0.55f, L * 0.5f + 0.2f), 0.04f, 0.04f, W * 0.62f, 6, 0, false);
    }
    if (s.roofRack) {
        t.setColor(STEEL);
        for (int sx : {-1, 1})
            t.box(Vec3(static_cast<float>(sx) * (W * 0.5f - 0.2f), roof + 0.14f, cabinZ - 0.08f),
                  Vec3(0.05f, 0.05f, cabinLen - 0.4f));
        for (int i = 0; i < 3; ++i)
            t.box(Vec3(0, roof + 0.14f, cabinZ - cabinLen * 0.3f + cabinLen * 0.22f * static_cast<float>(i)),
                  Vec3(W - 0.36f, 0.04f, 0.04f));
    }
    createMeshObject(scene, "Trim", t.build("car trim"), trim, car.body);

    MeshBuilder lamps;
    lamps.setColor(Color::rgba8(255, 246, 214));
    for (int sx : {-1, 1})
        lamps.box(Vec3(static_cast<float>(sx) * W * 0.36f, belt - 0.14f, L * 0.5f - 0.02f),
                  Vec3(0.26f, 0.14f, 0.06f));
    lamps.setColor(Color::rgba8(210, 20, 16));
    for (int sx : {-1, 1})
        lamps.box(Vec3(static_cast<float>(sx) * W * 0.42f, belt - 0.12f, -L * 0.5f + 0.02f),
                  Vec3(0.16f, 0.2f, 0.06f));
    createMeshObject(scene, "Lights", lamps.build("car lamps"), car.lights, car.body);

    if (s.spareWheel) {
        SceneObject& spare = createMeshObject(scene, "SpareWheel",
                                              makeWheelMesh(R * 0.9f, s.wheelWidth * 0.9f), trim, car.body);
        spare.transform().setLocalPosition(Vec3(0, (bottom + belt) * 0.5f + 0.12f, -L * 0.5f - 0.22f));
        spare.transform().setLocalRotation(angleAxis(90, VEC3_UP));
    }

    // The driver: helmet, face and shoulders, on the left seat.
    car.driver = &scene.createObject("Driver", car.body);
    car.driver->transform().setLocalPosition(Vec3(-W * 0.22f, belt - 0.1f, cabinZ + 0.15f));
    MeshBuilder d;
    d.setColor(Color::rgba8(40, 70, 150)).taperedBox(Vec3(0, 0.3f, 0), Vec3(0.46f, 0.6f, 0.3f), 0, 0, 0.06f);
    d.setColor(Color::rgba8(226, 184, 150)).sphere(Vec3(0, 0.74f, 0.02f), 0.13f, 5, 8);
    d.setColor(Color::rgba8(240, 240, 240)).sphere(Vec3(0, 0.79f, -0.01f), 0.145f, 4, 8);
    d.setColor(TRIM).cylinder(Vec3(0, 0.42f, 0.38f), 0.17f, 0.17f, 0.04f, 10, 2, true); // steering wheel
    createMeshObject(scene, "Figure", d.build("driver"), trim, car.driver);

    static constexpr const char* NAMES[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    SceneObject& wheels = scene.createObject("Wheels", car.root);
    const MeshPtr wheelMesh = makeWheelMesh(R, s.wheelWidth);
    for (int i = 0; i < 4; ++i) {
        const float x = (i % 2 == 0 ? -1.0f : 1.0f) * s.track * 0.5f;
        const float z = (i < 2 ? 1.0f : -1.0f) * s.wheelBase * 0.5f;
        SceneObject& pivot = scene.createObject(NAMES[i], &wheels);
        pivot.transform().setLocalPosition(Vec3(x, R, z));
        car.wheelPivots[static_cast<std::size_t>(i)] = &pivot;
        car.wheels[static_cast<std::size_t>(i)] = &createMeshObject(scene, "Tyre", wheelMesh, trim, &pivot);
    }
    for (int side = 0; side < 2; ++side) {
        SceneObject& d = scene.createObject(side == 0 ? "DustRL" : "DustRR", car.root);
        d.transform().setLocalPosition(
            Vec3((side == 0 ? -1.0f : 1.0f) * s.track * 0.5f, 0.1f, -s.wheelBase * 0.5f - R));
        auto& e = d.addComponent<ParticleEmitter>(ParticlePreset::Dust);
        e.emitting = false;
        car.dust[static_cast<std::size_t>(side)] = &e;
    }
    return car;
}

void setWheelPose(const CarBody& car, int wheel, float steerDegrees, float rollDegrees) {
    if (wheel < 0 || wheel > 3) return;
    car.wheelPivots[static_cast<std::size_t>(wheel)]->transform().setLocalRotation(
        angleAxis(steerDegrees, VEC3_UP));
    car.wheels[static_cast<std::size_t>(wheel)]->transform().setLocalRotation(
        angleAxis(rollDegrees, VEC3_RIGHT));
}
