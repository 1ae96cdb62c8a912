/*
 * Builds a repeatable outdoor scene from generated meshes and textures, then switches it between
 * quality levels. `buildRaceScene` sets the global sky and fog, adds sun, terrain, car, gate,
 * trees and camera, and fills `out` with pointers to the parts that callers change or measure.
 * `applyQualityStep` works through those pointers, so it needs a scene that has been built and is
 * still loaded. The two share the post-processing profile: the first puts the effects in, the
 * second only turns them on and off.
 */
#include "race_scene.h"

#include "engine/render/light.h"
#include "engine/render/particles.h"
#include "engine/render/procedural/mesh_builder.h"
#include "engine/render/procedural/mesh_object.h"
#include "engine/render/procedural/shapes.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

#include <cmath>
#include <string>

namespace render_test {

using namespace engine;

namespace {

// About 4.3 x 1.9 x 1.85 m, facing +Z, origin on the ground between the axles.
TestCar buildTestCar(Scene& scene, const Color& paintColor, const CubemapPtr& reflection) {
    TestCar car;
    car.root = &scene.createObject("PlayerCar");
    // Shell, glass and trim hang under the body, while tyres and dust hang under the root. Bounds
    // gathered from the body's children therefore leave the wheels out.
    car.body = &scene.createObject("Body", car.root);
    auto paint = makeMaterial(paintColor, "paint");
    paint->reflectionCube = reflection;
    paint->smoothness = 0.8f;
    paint->metallic = 0.3f;
    // Shell and roof go into one mesh because they share the paint material; glass and trim need
    // materials of their own and so become separate objects.
    MeshBuilder shell;
    shell.taperedBox(Vec3(0, 0.7f, 0), Vec3(1.9f, 0.7f, 4.3f), 0.35f, 0.05f, 0.04f);
    shell.box(Vec3(0, 1.8f, -0.5f), Vec3(1.7f, 0.08f, 1.9f));
    createMeshObject(scene, "Paint", shell.build("car paint"), paint, car.body);
    auto glass = makeMaterial(Color(0.12f, 0.16f, 0.2f, 0.55f), "glass");
    glass->shading = MaterialShading::Transparent;
    MeshBuilder cabin;
    cabin.taperedBox(Vec3(0, 1.4f, -0.45f), Vec3(1.66f, 0.75f, 2.1f), 0.35f, 0.08f, 0.08f);
    createMeshObject(scene, "Glass", cabin.build("car glass"), glass, car.body);
    auto trim = makeMaterial(Color::rgba8(38, 38, 40), "trim");
    MeshBuilder bumpers;
    for (float z : {2.23f, -2.23f})
        bumpers.box(Vec3(0, 0.48f, z), Vec3(1.96f, 0.24f, 0.18f));
    createMeshObject(scene, "Trim", bumpers.build("car trim"), trim, car.body);
    // All four tyres share this mesh, so editing its vertices would change every wheel. Its radius
    // of 0.42 is also the height of the tyre centres, which puts the tread on the ground at y = 0.
    const MeshPtr wheel = makeWheelMesh(0.42f, 0.32f);
    for (int i = 0; i < 4; ++i) {
        SceneObject& tyre = createMeshObject(scene, "Tyre", wheel, trim, car.root);
        // Even numbers sit at negative x and the first two in front: 0 is at (-0.81, 1.3) in x and
        // z, 3 at (0.81, -1.3).
        tyre.transform().setLocalPosition(Vec3(i % 2 == 0 ? -0.81f : 0.81f, 0.42f, i < 2 ? 1.3f : -1.3f));
        if (i < 2) tyre.transform().setLocalRotation(angleAxis(15, VEC3_UP)); // steered
    }
    for (int side = 0; side < 2; ++side) {
        SceneObject& d = scene.createObject(side == 0 ? "DustRL" : "DustRR", car.root);
        // The rear axle is at z = -1.3 and the tyre radius is 0.42, so -1.72 is right at the back
        // edge of each rear tyre.
        d.transform().setLocalPosition(Vec3(side == 0 ? -0.81f : 0.81f, 0.1f, -1.72f));
        car.dust[static_cast<std::size_t>(side)] = &d.addComponent<ParticleEmitter>(ParticlePreset::Dust);
    }
    return car;
}

// An orange arch with unlit lamps on its pillars.
SceneObject& buildTestGate(Scene& scene) {
    SceneObject& gate = scene.createObject("Gate1");
    createMeshObject(scene, "Arch", makeArchMesh(9, 4.5f, 0.45f, Color::white()),
                     makeMaterial(Color::rgba8(230, 110, 20), "gate"), &gate);
    auto lamp = makeMaterial(Color::rgba8(255, 230, 120), "gate light");
    // Unlit shading keeps the lamps at full colour whatever the sun and shadows do.
    lamp->shading = MaterialShading::Unlit;
    MeshBuilder lamps;
    // Three lamps on each side, at 1/4, 2/4 and 3/4 of the 4.5 height: 1.125, 2.25 and 3.375. All
    // six share one mesh.
    for (float x : {-4.52f, 4.52f})
        for (int i = 1; i <= 3; ++i)
            lamps.box(Vec3(x, 4.5f * static_cast<float>(i) / 4, 0), Vec3(0.08f, 0.22f, 0.22f));
    createMeshObject(scene, "Lights", lamps.build("gate lights"), lamp, &gate);
    return gate;
}

} // namespace

void buildRaceScene(Scene& scene, RaceScene& out) {
    // This state is global and does not belong to the scene, so the values written here replace
    // whatever was set before.
    RenderSettingsState& rs = RenderSettings::state();
    rs.skyTopColor = SKY_TOP;
    rs.skyHorizonColor = Color::rgba8(170, 200, 230);
    rs.fog = true;
    rs.fogMode = FogMode::Exponential;
    rs.fogDensity = 0.004f;
    // Fog in the horizon's colour lets distant ground fade into the sky without a visible edge. At
    // 200 m the density leaves exp(-0.8), about 45% of the ground's own colour.
    rs.fogColor = rs.skyHorizonColor;

    SceneObject& sun = scene.createObject("Sun");
    sun.transform().setEulerAngles(Vec3(50, -30, 0));
    sun.addComponent<Light>().shadows = LightShadows::Soft;

    // 200 m square of rolling hills, flat around the origin where the car stands.
    auto data = std::make_shared<TerrainData>(129, Vec3(200, 24, 200));
    // 129 samples a side make 128 cells, stored row by row with x running fastest.
    std::vector<float> h(129 * 129);
    for (int z = 0; z < 129; ++z)
        for (int x = 0; x < 129; ++x) {
            // Turns sample numbers into world positions: 0 becomes -100, 64 becomes 0 and 128
            // becomes 100. This matches the terrain's offset below, so the flat spot lands on the
            // world origin.
            const float fx = static_cast<float>(x) / 128.0f * 200 - 100,
                        fz = static_cast<float>(z) / 128.0f * 200 - 100;
            // The two waves add at most 0.25 + 0.15 to either side of 0.5, so heights stay between
            // 0.1 and 0.9 of the full range.
            const float hills = 0.5f + 0.25f * std::sin(fx * 0.05f) * std::cos(fz * 0.04f) +
                                0.15f * std::sin(fx * 0.13f + fz * 0.07f);
            // Grows from 0 at the origin to 1 at 40 m and stays there. Squared, it lets in a
            // quarter of the hills at 20 m, so the ground rises gently around the car.
            const float flat = std::min(1.0f, std::sqrt(fx * fx + fz * fz) / 40.0f);
            h[static_cast<std::size_t>(z * 129 + x)] = 0.3f + (hills - 0.3f) * flat * flat;
        }
    data->setHeights(std::move(h));
    SceneObject& ground = scene.createObject("Terrain");
    // The flat spot has height 0.3 of 24, which is 7.2. Lowering the terrain by that much puts the
    // ground under the car at y = 0; change one 0.3 and the others must follow.
    ground.transform().setPosition(Vec3(-100, -0.3f * 24, -100));
    out.terrain = &ground.addComponent<Terrain>(data);
    out.terrain->layers = {{makeGroundTexture(GroundKind::Grass), 6, 0, 1, 0, 25, 0.05f},
                           {makeGroundTexture(GroundKind::Dirt), 5, 0, 0.32f, 0, 10, 0.03f},
                           {makeGroundTexture(GroundKind::Rock), 8, 0, 1, 25, 90, 0.05f},
                           {makeGroundTexture(GroundKind::Snow), 10, 0.72f, 1, 0, 40, 0.04f}};

    // The reflections use the same top and horizon colours as the sky, so the paint mirrors the
    // surroundings it stands in.
    out.car = buildTestCar(scene, CAR_PAINT,
                           makeGradientCubemap(32, SKY_TOP, rs.skyHorizonColor, Color::rgba8(90, 80, 60)));
    out.car.root->transform().setEulerAngles(Vec3(0, 20, 0));

    out.gate = &buildTestGate(scene);
    out.gate->transform().setPosition(Vec3(0, 0, 18));

    for (ParticleEmitter* dust : out.car.dust)
        dust->emitting = true;
    // Another pointer to the first of the car's two emitters, not a third one.
    out.dust = out.car.dust[0];

    for (int i = 0; i < 6; ++i) {
        // 1.05 radians is about 60 degrees, so six trees go once round an ellipse centred at z =
        // 22, reaching 26 to the sides and 12 along z.
        const float a = static_cast<float>(i) * 1.05f;
        createMeshObject(scene, "Tree" + std::to_string(i),
                         makeTreeMesh(7, i % 2 == 0, static_cast<unsigned>(i)), makeMaterial(Color::white()))
            .transform()
            .setPosition(Vec3(std::cos(a) * 26, 0, 22 + std::sin(a) * 12));
    }

    SceneObject& cam = scene.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition(Vec3(0, 2.6f, -8));
    cam.transform().lookAt(Vec3(0, 1.2f, 2));
    out.camera = &cam.addComponent<Camera>();
    out.camera->farClipPlane = 400;
    out.layer = &cam.addComponent<PostProcessLayer>();
    out.volume = &cam.addComponent<PostProcessVolume>();
    out.volume->profile = std::make_shared<PostProcessProfile>();
    // All six effects must be added here, because `applyQualityStep` uses the result of
    // `getSetting` without a null check.
    out.volume->profile->addSettings<AmbientOcclusion>();
    out.volume->profile->addSettings<Bloom>();
    out.volume->profile->addSettings<ChromaticAberration>();
    out.volume->profile->addSettings<ColorGrading>();
    out.volume->profile->addSettings<DepthOfField>();
    out.volume->profile->addSettings<Vignette>();
}

void applyQualityStep(RaceScene& s, const char* levelName) {
    const int index = QualitySettings::indexOf(levelName);
    QualitySettings::setQualityLevel(index, true);
    const std::string name = levelName;
    // Compares `std::string` values; comparing the raw `const char*` would compare addresses
    // instead of text.
    const bool post = name == "Medium" || name == "HighEnd";
    s.layer->setEnabled(post);
    s.volume->setEnabled(post);
    // The effects keep their old flags here, which does no harm while layer and volume are off.
    // The next step with post-processing sets all six again, so the order of steps does not
    // matter.
    if (!post) return;
    const bool high = name == "HighEnd";
    PostProcessProfile& p = *s.volume->profile;
    p.getSetting<AmbientOcclusion>()->active = high;
    p.getSetting<Bloom>()->active = high;
    p.getSetting<ChromaticAberration>()->active = high;
    p.getSetting<ColorGrading>()->active = true;
    // Turned off again by every step that gets this far, so a test that wants depth of field must
    // enable it after this call.
    p.getSetting<DepthOfField>()->active = false;
    p.getSetting<Vignette>()->active = true;
}

} // namespace render_test
