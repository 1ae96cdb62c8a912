// tests/game/scenes/models_test.cpp — the game's car body and gate models.
#include "game/scenes/models/car_body.h"
#include "game/scenes/models/car_detail.h"
#include "game/scenes/models/gate.h"

#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

TEST(ProceduralCar, BodyPaintDriverAndWheelsThatSteerAndRoll) {
    Harness h;
    CarBody car;
    CarBodyDef def;
    def.paint = Color::rgba8(10, 200, 40);
    h.loadScene("Car", [&](Scene& s) { car = buildOffroadCar(s, def, "Car"); });
    ASSERT_TRUE(car.root && car.body && car.driver);
    EXPECT_EQ(car.paint->color, def.paint);
    EXPECT_EQ(car.root->find("Body/Paint")->getComponent<MeshRenderer>()->material, car.paint);
    EXPECT_TRUE(car.driver->isChildOf(*car.body));
    for (ParticleEmitter* dust : car.dust) {
        ASSERT_TRUE(dust);
        EXPECT_FALSE(dust->emitting);
        EXPECT_LT(dust->transform().position().z, -def.wheelBase * 0.5f); // behind the rear axle
    }

    // Everything drawn fits the stated size, give or take bumpers and bars.
    Vec3 lo(1e9f), hi(-1e9f);
    for (MeshRenderer* r : car.root->getComponentsInChildren<MeshRenderer>()) {
        const Bounds b = r->worldBounds();
        lo = glm::min(lo, b.min);
        hi = glm::max(hi, b.max);
    }
    EXPECT_NEAR(hi.z - lo.z, def.length, 0.2f * def.length);
    EXPECT_NEAR(hi.x - lo.x, def.width, 0.15f * def.width);
    EXPECT_NEAR(hi.y, def.height, 0.15f * def.height);
    EXPECT_NEAR(lo.y, 0, 0.02f); // tyres on the ground

    const Vec3 expected[4] = {
        {-0.81f, 0.42f, 1.3f}, {0.81f, 0.42f, 1.3f}, {-0.81f, 0.42f, -1.3f}, {0.81f, 0.42f, -1.3f}};
    for (int i = 0; i < 4; ++i) {
        const Vec3 p = car.wheelPivots[static_cast<std::size_t>(i)]->transform().position();
        EXPECT_NEAR(glm::length(p - expected[i]), 0, 1e-3f) << i;
        EXPECT_TRUE(car.wheels[static_cast<std::size_t>(i)]->getComponent<MeshRenderer>());
    }
    setWheelPose(car, 0, 30, 90);
    const Transform& tyre = car.wheels[0]->transform();
    EXPECT_NEAR(angleBetween(car.wheelPivots[0]->transform().forward(), Vec3(0.5f, 0, 0.866f)), 0, 0.1f);
    EXPECT_NEAR(tyre.position().y, 0.42f, 1e-3f); // rolling turns the tyre on its axle
    EXPECT_NEAR(angleBetween(tyre.up(), car.wheelPivots[0]->transform().forward()), 0, 0.1f);
}

TEST(ProceduralCar, FarFromTheCameraAFewBoxesInItsPaintStandInForTheCar) {
    Harness h;
    CarBody car;
    SceneObject* camera = nullptr;
    h.loadScene("Car", [&](Scene& s) {
        car = buildOffroadCar(s, CarBodyDef{}, "Car");
        camera = &s.createObject("Camera");
        camera->setTag("MainCamera");
        camera->addComponent<Camera>();
    });
    auto* detail = car.root->getComponent<CarDetailByDistance>();
    ASSERT_TRUE(detail && detail->far);
    auto triangles = [](const SceneObject& o) {
        std::size_t n = 0;
        for (const MeshRenderer* r : o.getComponentsInChildren<MeshRenderer>(true))
            if (r->mesh) n += r->mesh->triangleCount();
        return n;
    };
    const std::size_t far = triangles(*detail->far);
    EXPECT_GT(far, 0u);
    EXPECT_LT(far * 10, triangles(*car.body) + triangles(*car.wheels[0]->parent()->parent()))
        << "the far model is not much lighter";
    EXPECT_EQ(detail->far->find("Paint")->getComponent<MeshRenderer>()->material, car.paint)
        << "a repaint would not show far away";

    // Near, past the threshold, back inside the margin and nearer still.
    const struct {
        float distance;
        bool far;
    } steps[] = {{10, false}, {detail->distance + 5, true}, {detail->distance - 1, true}, {10, false}};
    for (const auto& step : steps) {
        camera->transform().setPosition(Vec3(0, 2, -step.distance));
        h.step();
        EXPECT_EQ(detail->showsFar(), step.far) << step.distance;
        EXPECT_EQ(detail->far->activeSelf(), step.far) << step.distance;
        EXPECT_EQ(car.body->activeSelf(), !step.far) << step.distance;
        EXPECT_EQ(car.wheels[0]->activeInHierarchy(), !step.far) << step.distance;
    }
}

TEST(ProceduralCar, EveryShapeFitsItsSizeStandsOnItsWheelsAndLooksItsOwn) {
    struct Case {
        CarShape shape;
        const char* name;
        float length, width, height, wheelRadius;
        bool glass; ///< closed cabin or canopy
    };
    const Case cases[] = {
        {CarShape::Heavy4x4, "heavy 4x4", 4.6f, 1.95f, 2.0f, 0.44f, true},
        {CarShape::Buggy, "buggy", 3.1f, 1.6f, 1.55f, 0.34f, false},
        {CarShape::Pickup, "pickup", 4.9f, 1.85f, 1.8f, 0.4f, true},
        {CarShape::RallyHatch, "rally hatch", 3.95f, 1.75f, 1.45f, 0.33f, true},
        {CarShape::TrophyTruck, "trophy truck", 5.3f, 2.05f, 1.95f, 0.46f, true},
        {CarShape::ClassicJeep, "classic jeep", 3.6f, 1.65f, 1.7f, 0.36f, true},
        {CarShape::SportSuv, "sport SUV", 4.7f, 1.95f, 1.7f, 0.4f, true},
        {CarShape::DesertRacer, "desert racer", 4.4f, 1.95f, 1.75f, 0.42f, true},
    };
    std::vector<std::size_t> paintSizes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        CarBody car;
        CarBodyDef def;
        def.shape = c.shape;
        def.length = c.length;
        def.width = c.width;
        def.height = c.height;
        def.wheelRadius = c.wheelRadius;
        def.wheelBase = c.length * 0.6f;
        def.track = c.width * 0.85f;
        h.loadScene("Car", [&](Scene& s) { car = buildOffroadCar(s, def, "Car"); });
        ASSERT_TRUE(car.root && car.body && car.driver && car.paint);
        EXPECT_EQ(car.root->find("Body/Glass") != nullptr, c.glass);
        Vec3 lo(1e9f), hi(-1e9f);
        for (MeshRenderer* r : car.root->getComponentsInChildren<MeshRenderer>()) {
            const Bounds b = r->worldBounds();
            lo = glm::min(lo, b.min);
            hi = glm::max(hi, b.max);
        }
        EXPECT_NEAR(hi.z - lo.z, def.length, 0.2f * def.length);
        EXPECT_NEAR(hi.x - lo.x, def.width, 0.15f * def.width);
        EXPECT_NEAR(hi.y, def.height, 0.15f * def.height);
        EXPECT_NEAR(lo.y, 0, 0.02f);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(car.wheelPivots[static_cast<std::size_t>(i)]->transform().position().y, c.wheelRadius,
                        1e-3f);
        // The driver sits inside the body, not in front of or above it.
        const Vec3 seat = car.driver->transform().position();
        EXPECT_LT(std::abs(seat.z), def.length * 0.5f);
        EXPECT_LT(seat.y + 0.8f, def.height + 0.1f);
        const auto* paint = car.root->find("Body/Paint")->getComponent<MeshRenderer>();
        paintSizes.push_back(paint->mesh->positions.size());
    }
    // No two shapes share one painted shell.
    for (std::size_t a = 0; a < paintSizes.size(); ++a)
        for (std::size_t b = a + 1; b < paintSizes.size(); ++b)
            EXPECT_NE(paintSizes[a], paintSizes[b]) << cases[a].name << " and " << cases[b].name;
}

TEST(ProceduralProps, GateHasLampsThatCanBlink) {
    Harness h;
    GateParts gate;
    h.loadScene("Gate", [&](Scene& s) {
        GateDef def;
        def.banner = true;
        gate = buildGate(s, def, "Finish");
    });
    ASSERT_TRUE(gate.lights && gate.arch);
    EXPECT_NE(gate.lightMaterial->emissionColor, Color::black());
    EXPECT_EQ(gate.lights->getComponent<MeshRenderer>()->material, gate.lightMaterial);
    EXPECT_TRUE(gate.root->find("Banner")->getComponent<MeshRenderer>()->material->mainTexture);
    gate.lights->setActive(false);
    EXPECT_FALSE(gate.lights->getComponent<MeshRenderer>()->isActiveAndEnabled());
}
