/*
 * Builds the object tree of one car from its dimensions and poses its wheels afterwards. The shape
 * code first fills a set of mesh builders and mounting points; these become one mesh object per
 * material under the body, followed by the driver, the wheels, the far model and the dust
 * emitters. The result holds plain pointers to the parts that change later, and the wheel posing
 * works through them, so it needs a car that has been built here.
 */
#include "game/scenes/models/car_body.h"
#include "game/scenes/models/car_detail.h"
#include "game/scenes/models/car_livery.h"
#include "game/scenes/models/car_shapes.h"

#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/procedural/mesh_builder.h"
#include "engine/render/procedural/mesh_object.h"
#include "engine/render/procedural/shapes.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

const Color TRIM = Color::rgba8(38, 38, 40);
const Color TYRE = Color::rgba8(30, 30, 32);
/// Behind the spokes: the rim's dark inside.
const Color RIM_WELL = Color::rgba8(70, 70, 76);

} // namespace

CarBody buildOffroadCar(Scene& scene, const CarBodyDef& s, std::string name, SceneObject* parent) {
    CarBody car;
    car.root = &scene.createObject(std::move(name), parent);
    car.body = &scene.createObject("Body", car.root);

    car.paint = makeMaterial(s.paint, "paint");
    car.paint->reflectionCube = s.reflection;
    car.paint->smoothness = 0.8f;
    car.paint->metallic = 0.3f;
    // Trim, rubber, rim metal and lamps get white materials, so the colours set on their meshes
    // are not tinted.
    auto trim = makeMaterial(Color::white(), "trim");
    trim->smoothness = 0.2f;
    auto rubber = makeMaterial(Color::white(), "rubber");
    rubber->smoothness = 0.05f;
    auto metal = makeMaterial(Color::white(), "rim metal");
    // Without an environment to reflect, a true metal would read almost black.
    metal->metallic = s.reflection ? 0.85f : 0.35f;
    metal->smoothness = 0.7f;
    metal->reflectionCube = s.reflection;
    auto glass = makeMaterial(Color(0.12f, 0.16f, 0.2f, 0.55f), "glass");
    glass->shading = MaterialShading::Transparent;
    glass->smoothness = 0.95f;
    car.lights = makeMaterial(Color::white(), "lamps");
    car.lights->shading = MaterialShading::Unlit;
    car.lights->emissionColor = Color(0.3f, 0.3f, 0.3f);

    CarShapeParts parts;
    // This has to come before the parts are read: besides the meshes it supplies the seat, the rim
    // style and the spare wheel's place used further down.
    buildShapeParts(s, parts);
    createMeshObject(scene, "Paint", parts.paint.build("car paint"), car.paint, car.body);
    // A shape may leave the glass builder empty; the car then gets no glass object.
    if (!parts.glass.mesh().positions.empty())
        createMeshObject(scene, "Glass", parts.glass.build("car glass"), glass, car.body);
    createMeshObject(scene, "Trim", parts.trim.build("car trim"), trim, car.body);
    createMeshObject(scene, "Lights", parts.lamps.build("car lamps"), car.lights, car.body);
    if (s.number > 0) {
        const MeshPtr liveryMesh = buildLiveryMesh(parts);
        // The mesh is empty when the shape offers no door, roof plate or tail to paint on, even if
        // the car has a number.
        if (!liveryMesh->positions.empty()) {
            auto livery = makeMaterial(Color::white(), "livery");
            // The picture has zero alpha where nothing is painted, and the body's paint must show
            // through there.
            livery->shading = MaterialShading::Transparent;
            livery->mainTexture = liveryTexture(s.number);
            livery->smoothness = 0.7f;
            SceneObject& o = createMeshObject(scene, "Livery", liveryMesh, livery, car.body);
            if (auto* r = o.getComponent<MeshRenderer>()) r->castShadows = false;
        }
    }
    const float R = s.wheelRadius;
    if (parts.spareWheel) {
        SceneObject& spare = createMeshObject(
            scene, "SpareWheel", makeWheelMesh(R * 0.9f, s.wheelWidth * 0.9f, 18, TYRE, RIM_WELL), rubber,
            car.body);
        createMeshObject(scene, "Rim", makeRimMesh(R * 0.9f, s.wheelWidth * 0.9f, parts.spokes, parts.rim),
                         metal, &spare);
        spare.transform().setLocalPosition(parts.spareAt);
        // A wheel's axle runs along X. Turning it 90 degrees about Z points the axle up, so the
        // spare lies flat; turning it about Y points the axle along the car, so the spare stands
        // upright across it.
        spare.transform().setLocalRotation(parts.spareFlat ? angleAxis(90, VEC3_FORWARD)
                                                           : angleAxis(90, VEC3_UP));
    }

    // The driver: helmet, face and shoulders, on the left seat.
    car.driver = &scene.createObject("Driver", car.body);
    // The figure is modelled from the seat point upwards. The face reaches 0.15 forward and the
    // helmet 0.135, so the face shows in front.
    car.driver->transform().setLocalPosition(parts.seat);
    MeshBuilder d;
    d.setColor(Color::rgba8(40, 70, 150)).taperedBox(Vec3(0, 0.3f, 0), Vec3(0.46f, 0.6f, 0.3f), 0, 0, 0.06f);
    d.setColor(Color::rgba8(226, 184, 150)).sphere(Vec3(0, 0.74f, 0.02f), 0.13f, 5, 8);
    d.setColor(Color::rgba8(240, 240, 240)).sphere(Vec3(0, 0.79f, -0.01f), 0.145f, 4, 8);
    d.setColor(TRIM).cylinder(Vec3(0, 0.42f, 0.38f), 0.17f, 0.17f, 0.04f, 10, 2, true); // steering wheel
    createMeshObject(scene, "Figure", d.build("driver"), trim, car.driver);

    static constexpr const char* NAMES[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    SceneObject& wheels = scene.createObject("Wheels", car.root);
    const MeshPtr wheelMesh = makeWheelMesh(R, s.wheelWidth, 18, TYRE, RIM_WELL);
    const MeshPtr rimMesh = makeRimMesh(R, s.wheelWidth, parts.spokes, parts.rim);
    // The index fixes the corner: even is left, below 2 is front. With the default track 1.62 and
    // wheelbase 2.6, wheel 2 stands at x -0.81, z -1.3. The names and the result's arrays follow
    // this order.
    for (int i = 0; i < 4; ++i) {
        const float x = (i % 2 == 0 ? -1.0f : 1.0f) * s.track * 0.5f;
        const float z = (i < 2 ? 1.0f : -1.0f) * s.wheelBase * 0.5f;
        SceneObject& pivot = scene.createObject(NAMES[i], &wheels);
        pivot.transform().setLocalPosition(Vec3(x, R, z));
        car.wheelPivots[static_cast<std::size_t>(i)] = &pivot;
        // The tyre hangs under the pivot and the rim under the tyre, so steering turns both and
        // rolling carries the rim along.
        SceneObject& tyre = createMeshObject(scene, "Tyre", wheelMesh, rubber, &pivot);
        createMeshObject(scene, "Rim", rimMesh, metal, &tyre);
        car.wheels[static_cast<std::size_t>(i)] = &tyre;
    }
    // Far from the camera a few boxes stand in for the body, the wheels and the driver.
    auto& detail = car.root->addComponent<CarDetailByDistance>();
    // The driver is a child of the body and is hidden with it. The dust emitters hang on the root
    // and are not switched by distance.
    detail.full = {car.body, &wheels};
    detail.far = &buildFarCar(scene, s, *car.root, car.paint, trim);
    for (int side = 0; side < 2; ++side) {
        SceneObject& dust = scene.createObject(side == 0 ? "DustRL" : "DustRR", car.root);
        // One wheel radius behind the rear axle: z -1.72 with the default sizes.
        dust.transform().setLocalPosition(
            Vec3((side == 0 ? -1.0f : 1.0f) * s.track * 0.5f, 0.1f, -s.wheelBase * 0.5f - R));
        auto& e = dust.addComponent<ParticleEmitter>(ParticlePreset::Dust);
        e.emitting = false;
        car.dust[static_cast<std::size_t>(side)] = &e;
    }
    return car;
}

// Both angles are absolute and replace the previous pose, so the caller keeps the running roll
// angle. As the tyre turns inside the steered pivot, its roll axis follows the steering. An index
// outside 0 to 3 is ignored.
void setWheelPose(const CarBody& car, int wheel, float steerDegrees, float rollDegrees) {
    if (wheel < 0 || wheel > 3) return;
    car.wheelPivots[static_cast<std::size_t>(wheel)]->transform().setLocalRotation(
        angleAxis(steerDegrees, VEC3_UP));
    car.wheels[static_cast<std::size_t>(wheel)]->transform().setLocalRotation(
        angleAxis(rollDegrees, VEC3_RIGHT));
}
