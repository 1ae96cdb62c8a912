// tests/engine/render/lighting_render_test.cpp — fog, ambient light and sun shadows on the GPU.
#include "tests/support/gl_fixture.h"

#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural/mesh_object.h"
#include "engine/render/procedural/shapes.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain.h"
#include "engine/scene/scene_object.h"

using namespace engine;
using namespace render_test;

namespace {
// Renders small scenes and compares averaged blocks of pixels with the engine's own lighting
// functions, with fixed limits or with other spots and quality levels. Each test loads a scene,
// changes settings, materials or objects, calls h->step() to draw, and only then reads the picture
// with frame(); pixelOf turns a world point into the pixel to sample. Where a full colour is
// expected, the largest difference of the three channels counts, so an error in one channel cannot
// be averaged away.
float distance(const Color& a, const Color& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}
} // namespace

TEST_F(GlTest, FogAndAmbientMatchTheirFormulas) {
    // A white wall 40 m ahead, lit only by ambient light, seen through fog.
    h->loadScene("Fog", [](Scene& s) {
        Camera& cam = s.createObject("Cam").addComponent<Camera>();
        cam.clearFlags = CameraClear::SolidColor;
        cam.backgroundColor = Color::black();
        SceneObject& wall =
            createMeshObject(s, "Wall", makeBoxMesh(Vec3(30, 30, 1)), makeMaterial(Color::white()));
        // The box is 1 m thick, so with its centre at 40.5 the face towards the camera lies at 40,
        // the distance given to fogFactor below.
        wall.transform().setPosition(Vec3(0, 0, 40.5f));
        wall.getComponent<MeshRenderer>()->material->smoothness = 0;
    });
    struct Case {
        const char* name;
        bool fog;
        FogMode mode;
        float density, start, end;
        AmbientMode ambient;
    };
    // A factor of 1 means no fog and 0 means fog colour only. Linear fog from 20 to 60 is half way
    // at 40 m, so flat ambient (0.5, 0.4, 0.3) and fog (0.1, 0.8, 0.3) should mix to (0.3, 0.6,
    // 0.3). With an end at 20 the wall is past it and takes on the pure fog colour.
    const Case cases[] = {
        {"no fog, flat ambient", false, FogMode::Linear, 0, 0, 0, AmbientMode::Flat},
        {"linear fog past its end", true, FogMode::Linear, 0, 0, 20, AmbientMode::Flat},
        {"linear fog halfway", true, FogMode::Linear, 0, 20, 60, AmbientMode::Flat},
        {"exponential fog", true, FogMode::Exponential, 0.03f, 0, 0, AmbientMode::Flat},
        {"squared exponential fog", true, FogMode::ExponentialSquared, 0.02f, 0, 0, AmbientMode::Flat},
        {"sky ambient", false, FogMode::Linear, 0, 0, 0, AmbientMode::Skybox},
    };
    for (const Case& c : cases) {
        RenderSettingsState& rs = RenderSettings::state();
        rs.fog = c.fog;
        rs.fogMode = c.mode;
        rs.fogDensity = c.density;
        rs.fogStartDistance = c.start;
        rs.fogEndDistance = c.end;
        rs.fogColor = Color(0.1f, 0.8f, 0.3f);
        rs.ambientMode = c.ambient;
        rs.ambientLight = Color(0.5f, 0.4f, 0.3f);
        rs.skyTopColor = Color(0.1f, 0.3f, 0.9f);
        rs.skyHorizonColor = Color(0.7f, 0.8f, 0.9f);
        rs.skyGroundColor = Color(0.3f, 0.2f, 0.1f);
        h->step();
        // The visible face points back at the camera, along -z. The direction matters for sky
        // ambient, which is mixed from the sky's colours by where a surface faces.
        const Color lit = RenderSettings::ambientFor(Vec3(0, 0, -1));
        const float f = RenderSettings::fogFactor(40);
        const Color expected = lerp(rs.fogColor, lit, f);
        // A block of 20 x 20 pixels at the middle of the screen, well inside the wall.
        const Color got = frame().average(630, 350, 20, 20);
        EXPECT_LT(distance(got, expected), 0.02f)
            << c.name << ": got " << got.r << " " << got.g << " " << got.b << ", want " << expected.r << " "
            << expected.g << " " << expected.b;
    }
}

TEST_F(GlTest, TheSunCastsShadowsOnlyAtQualityStepsWithShadowMaps) {
    Camera* cam = nullptr;
    h->loadScene("Shadow", [&](Scene& s) {
        SceneObject& sun = s.createObject("Sun");
        sun.transform().setEulerAngles(Vec3(90, 0, 0)); // straight down
        sun.addComponent<Light>().shadows = LightShadows::Hard;
        auto flat = std::make_shared<TerrainData>(17, Vec3(80, 10, 80));
        SceneObject& ground = s.createObject("Ground");
        // The terrain is 80 m wide and is shifted by half of that, which puts the origin in its
        // middle.
        ground.transform().setPosition(Vec3(-40, 0, -40));
        ground.addComponent<Terrain>(flat);
        SceneObject& roof =
            createMeshObject(s, "Roof", makeBoxMesh(Vec3(4, 0.2f, 4)), makeMaterial(Color::white()));
        // The sun shines straight down, so the 4 m roof shades the ground up to 2 m either side of
        // the origin. The camera sits lower than the roof and looks in under it, so the shaded
        // point is not hidden.
        roof.transform().setPosition(Vec3(0, 3, 0));
        SceneObject& c = s.createObject("Cam");
        c.setTag("MainCamera");
        c.transform().setPosition(Vec3(0, 1.5f, -9));
        c.transform().lookAt(Vec3(0, 0, 0));
        cam = &c.addComponent<Camera>();
    });
    const auto groundUnderRoof = [&](const char* level) {
        QualitySettings::setQualityLevel(QualitySettings::indexOf(level));
        h->step();
        const Bitmap img = frame();
        const Vec2 p = pixelOf(*cam, Vec3(0, 0, 0), img.height);
        const Color c = img.average(static_cast<int>(p.x) - 5, static_cast<int>(p.y) - 5, 10, 10);
        return c.r + c.g + c.b;
    };
    // The brightness without shadows is the yardstick for the other levels, so it has to be
    // measured first.
    const float unshadowed = groundUnderRoof("BatterySafer");
    EXPECT_LT(groundUnderRoof("Medium"), unshadowed * 0.75f);
    EXPECT_LT(groundUnderRoof("HighEnd"), unshadowed * 0.75f);
    // Measured after the levels with shadows, so it also shows that no shadow stays behind when
    // the quality is turned down again.
    EXPECT_NEAR(groundUnderRoof("Fastest"), unshadowed, unshadowed * 0.05f);
}

TEST_F(GlTest, ShadowsFollowWhatMovesAndLeaveWithWhatGoes) {
    // A roof that stays and a slab that moves, over flat ground under a sun straight above; both
    // stand still for a while first, as props and a waiting car do, before anything changes.
    Camera* cam = nullptr;
    // Filled in while the scene loads and kept, so that the test can move or switch off the
    // objects between frames.
    SceneObject* roof = nullptr;
    SceneObject* slab = nullptr;
    h->loadScene("Moving shadows", [&](Scene& s) {
        SceneObject& sun = s.createObject("Sun");
        sun.transform().setEulerAngles(Vec3(90, 0, 0));
        sun.addComponent<Light>().shadows = LightShadows::Hard;
        SceneObject& ground = s.createObject("Ground");
        ground.transform().setPosition(Vec3(-40, 0, -40));
        ground.addComponent<Terrain>(std::make_shared<TerrainData>(17, Vec3(80, 10, 80)));
        roof = &createMeshObject(s, "Roof", makeBoxMesh(Vec3(2, 0.2f, 2)), makeMaterial(Color::white()));
        roof->transform().setPosition(Vec3(-3, 3, 0));
        slab = &createMeshObject(s, "Slab", makeBoxMesh(Vec3(2, 0.2f, 2)), makeMaterial(Color::white()));
        slab->transform().setPosition(Vec3(3, 3, 0));
        SceneObject& c = s.createObject("Cam");
        c.setTag("MainCamera");
        c.transform().setPosition(Vec3(0, 6, -9));
        c.transform().lookAt(Vec3(0, 0, 2));
        cam = &c.addComponent<Camera>();
    });
    const auto brightness = [&](const Bitmap& img, const Vec3& at) {
        const Vec2 p = pixelOf(*cam, at, img.height);
        const Color c = img.average(static_cast<int>(p.x) - 4, static_cast<int>(p.y) - 4, 8, 8);
        return c.r + c.g + c.b;
    };
    // Brightness is judged against this spot in the same picture, so the limits do not depend on
    // the absolute light level.
    const Vec3 open(0, 0, 7); // in the sun throughout
    // Shade must be below 70 % of the sunlit spot and open ground above 80 %. The gap between the
    // two keeps a half-lit point from passing as either.
    const auto expectShade = [&](const char* when, std::initializer_list<Vec3> dark, std::initializer_list<Vec3> lit) {
        const Bitmap img = frame();
        const float sunny = brightness(img, open);
        for (const Vec3& p : dark)
            EXPECT_LT(brightness(img, p), sunny * 0.7f) << when << ": no shadow at " << p.x << " " << p.z;
        for (const Vec3& p : lit)
            EXPECT_GT(brightness(img, p), sunny * 0.8f) << when << ": a shadow left at " << p.x << " " << p.z;
    };
    for (int i = 0; i < 40; ++i)
        h->step();
    expectShade("settled", {Vec3(-3, 0, 0), Vec3(3, 0, 0)}, {Vec3(3, 0, 3)});

    // One step is all it gets: the shadow must be at the new place and gone from the old one in
    // the very next frame.
    slab->transform().setPosition(Vec3(3, 3, 3)); // a still caster moves
    h->step();
    expectShade("a still caster moved", {Vec3(-3, 0, 0), Vec3(3, 0, 3)}, {Vec3(3, 0, 0)});

    for (int i = 0; i < 3; ++i) { // and keeps moving, frame by frame
        // The slab goes through x = 2, 1 and 0. At the end it covers x from -1 to 1, so the ground
        // at x = 3, where it started, must be lit again.
        slab->transform().setPosition(Vec3(3 - static_cast<float>(i + 1), 3, 3));
        h->step();
    }
    expectShade("moving", {Vec3(-3, 0, 0), Vec3(0, 0, 3)}, {Vec3(3, 0, 3), Vec3(3, 0, 0)});

    // The slab has not moved since the last check, so only the roof's shadow may change.
    roof->setActive(false); // a still caster goes
    h->step();
    expectShade("a still caster went", {Vec3(0, 0, 3)}, {Vec3(-3, 0, 0)});

    // The camera moves the light's box on: the shadows stay where they are.
    roof->setActive(true);
    // Sampling still works after the move because the pixel positions are worked out from this
    // same camera. The slab stays at (0, 3, 3), so both shadows are expected.
    cam->transform().setPosition(Vec3(6, 6, -9));
    cam->transform().lookAt(Vec3(0, 0, 2));
    for (int i = 0; i < 40; ++i)
        h->step();
    expectShade("after the box moved", {Vec3(-3, 0, 0), Vec3(0, 0, 3)}, {Vec3(3, 0, 0)});
}

TEST_F(GlTest, PaintReflectsItsCubeMapAndLampsGlow) {
    // Both materials are made outside the scene and shared with its objects, so changing them
    // later changes what is drawn without a reload.
    MaterialPtr paint = makeMaterial(Color(0.5f, 0.5f, 0.5f));
    MaterialPtr lamp = makeMaterial(Color::black());
    Camera* cam = nullptr;
    h->loadScene("Materials", [&](Scene& s) {
        cam = &s.createObject("Cam").addComponent<Camera>();
        cam->clearFlags = CameraClear::SolidColor;
        cam->backgroundColor = Color::black();
        createMeshObject(s, "Body", makeSphereMesh(1.5f, 12, 16), paint)
            .transform()
            .setPosition(Vec3(-2, 0, 8));
        createMeshObject(s, "Lamp", makeBoxMesh(Vec3(1)), lamp).transform().setPosition(Vec3(2.5f, 0, 8));
    });
    RenderSettings::state().ambientMode = AmbientMode::Flat;
    // Grey light on grey paint has equal channels, so a green tint later on can come only from the
    // cube map.
    RenderSettings::state().ambientLight = Color(0.5f, 0.5f, 0.5f);
    const auto at = [&](const Vec3& p) {
        const Bitmap img = frame();
        const Vec2 px = pixelOf(*cam, p, img.height);
        return img.average(static_cast<int>(px.x) - 3, static_cast<int>(px.y) - 3, 6, 6);
    };
    h->step();
    // The sphere's centre is at z = 8 and its radius is 1.5, so its nearest point is at 6.5. The
    // lamp's front face is at 7.5 for the same reason.
    const Color plain = at(Vec3(-2, 0, 6.5f));
    EXPECT_NEAR(plain.r, plain.g, 0.02f);
    EXPECT_LT(at(Vec3(2.5f, 0, 7.5f)).r, 0.05f) << "a black box without glow stays dark";

    auto green = makeGradientCubemap(8, Color::green(), Color::green(), Color::green());
    ASSERT_TRUE(paint->setCubemap("_Cube", green));
    // Only the slot name the material knows is accepted; for another name the call returns false.
    EXPECT_FALSE(paint->setCubemap("_Reflection", green));
    paint->smoothness = 1;
    // The lamp's own colour is black, so what is read back is the emission itself: red near 1 and
    // green near 0.2.
    lamp->emissionColor = Color(1, 0.2f, 0);
    h->step();
    const Color shiny = at(Vec3(-2, 0, 6.5f));
    EXPECT_GT(shiny.g, shiny.r + 0.1f) << "the paint shows the green surroundings";
    const Color glow = at(Vec3(2.5f, 0, 7.5f));
    EXPECT_GT(glow.r, 0.9f);
    EXPECT_NEAR(glow.g, 0.2f, 0.03f);
}
