// tests/game/scenes/models_test.cpp — the game's car body and gate models.
#include "game/scenes/models/car_body.h"
#include "game/scenes/models/car_detail.h"
#include "game/scenes/models/car_livery.h"
#include "game/scenes/models/gate.h"

#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace engine;

// Checks the car part by part as it was built. The wheel is posed last, because the size and
// position checks need it unturned.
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
    // Joins the world boxes of the renderers into one. lo starts at 1e9 and hi at -1e9, so the
    // first box replaces both; with no renderer at all the leftovers would fail the size checks.
    for (MeshRenderer* r : car.root->getComponentsInChildren<MeshRenderer>()) {
        const Bounds b = r->worldBounds();
        lo = glm::min(lo, b.min);
        hi = glm::max(hi, b.max);
    }
    EXPECT_NEAR(hi.z - lo.z, def.length, 0.2f * def.length);
    EXPECT_NEAR(hi.x - lo.x, def.width, 0.15f * def.width);
    EXPECT_NEAR(hi.y, def.height, 0.15f * def.height);
    EXPECT_NEAR(lo.y, 0, 0.02f); // tyres on the ground

    // Left front, right front, left rear, right rear, with x to the right and z forward. The
    // numbers follow from the default definition: half the track is 0.81, the wheel radius 0.42
    // and half the wheel base 1.3, so a change of those defaults has to be carried over here.
    const Vec3 expected[4] = {
        {-0.81f, 0.42f, 1.3f}, {0.81f, 0.42f, 1.3f}, {-0.81f, 0.42f, -1.3f}, {0.81f, 0.42f, -1.3f}};
    for (int i = 0; i < 4; ++i) {
        const Vec3 p = car.wheelPivots[static_cast<std::size_t>(i)]->transform().position();
        EXPECT_NEAR(glm::length(p - expected[i]), 0, 1e-3f) << i;
        EXPECT_TRUE(car.wheels[static_cast<std::size_t>(i)]->getComponent<MeshRenderer>());
    }
    // Wheel 0 is steered by 30 degrees and rolled by 90. Steering turns the pivot, so its forward
    // becomes (sin 30, 0, cos 30) = (0.5, 0, 0.866); rolling gives the tyre a quarter turn, which
    // brings its up onto the pivot's forward.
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
    // An empty far model would pass the ratio check below with 0 triangles, so it is ruled out
    // first.
    EXPECT_GT(far, 0u);
    // The near car is counted as the body plus the group two levels above wheel 0. Multiplying
    // instead of dividing keeps whole numbers exact: a far model of 60 triangles needs a near car
    // of more than 600.
    EXPECT_LT(far * 10, triangles(*car.body) + triangles(*car.wheels[0]->parent()->parent()))
        << "the far model is not much lighter";
    EXPECT_EQ(detail->far->find("Paint")->getComponent<MeshRenderer>()->material, car.paint)
        << "a repaint would not show far away";

    // Near, past the threshold, back inside the margin and nearer still.
    const struct {
        float distance;
        // The order matters: one unit inside the threshold the far model is expected only because
        // the step before had switched to it. This margin keeps a car near the threshold from
        // flickering between the two models.
        bool far;
    } steps[] = {{10, false}, {detail->distance + 5, true}, {detail->distance - 1, true}, {10, false}};
    for (const auto& step : steps) {
        camera->transform().setPosition(Vec3(0, 2, -step.distance));
        h.step();
        EXPECT_EQ(detail->showsFar(), step.far) << step.distance;
        EXPECT_EQ(detail->far->activeSelf(), step.far) << step.distance;
        EXPECT_EQ(car.body->activeSelf(), !step.far) << step.distance;
        // Asked through the hierarchy, since an object above the wheel can be switched off while
        // the wheel's own flag stays on.
        EXPECT_EQ(car.wheels[0]->activeInHierarchy(), !step.far) << step.distance;
    }
}

namespace {

// Leaves the other fields, such as the wheel width and the number, at their defaults. The six
// floats have one type, so the compiler does not notice two of them swapped; keep to the order
// given here.
CarBodyDef bodyDef(CarShape shape, float length, float width, float height, float wheelRadius, float wheelBase,
                   float track) {
    CarBodyDef def;
    def.shape = shape;
    def.length = length;
    def.width = width;
    def.height = height;
    def.wheelRadius = wheelRadius;
    def.wheelBase = wheelBase;
    def.track = track;
    return def;
}

/// The car of `def`, built in a scene of its own.
CarBody buildCar(Harness& h, const CarBodyDef& def) {
    // Filled inside the callback that loadScene runs. The parts live in the scene that h holds, so
    // the result may be used only as long as h exists.
    CarBody car;
    h.loadScene("Car", [&](engine::Scene& s) { car = buildOffroadCar(s, def, "Car"); });
    return car;
}

} // namespace

// Holds each listed shape to its own measures. The wheel base is taken as 0.6 of the length and
// the track as 0.85 of the width: the heavy 4x4 gets 4.6 * 0.6 = 2.76 and 1.95 * 0.85 = 1.66.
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
        const CarBodyDef def =
            bodyDef(c.shape, c.length, c.width, c.height, c.wheelRadius, c.length * 0.6f, c.width * 0.85f);
        const CarBody car = buildCar(h, def);
        ASSERT_TRUE(car.root && car.body && car.driver && car.paint);
        // A part that was not built is not found, so this checks both ways: the buggy must have no
        // glass and the other shapes must have it.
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
        // The vertex count serves as the fingerprint of a shell. Entries follow the order of
        // cases, which lets the loops below use the same index for the name.
        paintSizes.push_back(paint->mesh->positions.size());
    }
    // No two shapes share one painted shell.
    for (std::size_t a = 0; a < paintSizes.size(); ++a)
        for (std::size_t b = a + 1; b < paintSizes.size(); ++b)
            EXPECT_NE(paintSizes[a], paintSizes[b]) << cases[a].name << " and " << cases[b].name;
}

namespace {

/// The catalogue's closed bodies, with their own measures.
struct ClosedBody {
    CarShape shape;
    const char* name;
    float length, width, height, wheelRadius, wheelBase, track;
};
const ClosedBody CLOSED_BODIES[] = {
    {CarShape::ClassicJeep, "classic jeep", 3.8f, 1.8f, 1.85f, 0.36f, 2.3f, 1.52f},
    {CarShape::Pickup, "pickup", 4.9f, 1.85f, 1.8f, 0.4f, 2.9f, 1.65f},
    {CarShape::RallyHatch, "rally hatch", 3.95f, 1.75f, 1.45f, 0.33f, 2.45f, 1.5f},
    {CarShape::Heavy4x4, "heavy 4x4", 4.6f, 1.95f, 2.0f, 0.44f, 2.75f, 1.7f},
    {CarShape::SportSuv, "sport SUV", 4.7f, 1.95f, 1.7f, 0.4f, 2.85f, 1.68f},
};

} // namespace

TEST(ProceduralCar, EachClosedBodyWrapsItsWheelsInArchesWithoutCuttingIntoThem) {
    for (const ClosedBody& c : CLOSED_BODIES) {
        SCOPED_TRACE(c.name);
        Harness h;
        const CarBodyDef def = bodyDef(c.shape, c.length, c.width, c.height, c.wheelRadius, c.wheelBase, c.track);
        const CarBody car = buildCar(h, def);
        // The positions are used as they stand in the mesh, without the object's transform, so the
        // paint must be laid out in the car's own space with the ground at y 0.
        const Mesh& paint = *car.root->find("Body/Paint")->getComponent<MeshRenderer>()->mesh;
        for (const float zc : {c.wheelBase * 0.5f, -c.wheelBase * 0.5f}) {
            // Only the right hub is made; the checks take the absolute x of a point, which folds
            // the left side onto it. The jeep's front hub is at x 1.52 / 2 = 0.76 and z 2.3 / 2 =
            // 1.15.
            const Vec3 hub(c.track * 0.5f, c.wheelRadius, zc);
            bool ahead = false, behind = false, over = false;
            // Writing t + 2 < size avoids size - 2, which would wrap round to a huge number for an
            // empty mesh.
            for (std::size_t t = 0; t + 2 < paint.indices.size(); t += 3) {
                const Vec3 a = paint.positions[paint.indices[t]], b = paint.positions[paint.indices[t + 1]],
                           d = paint.positions[paint.indices[t + 2]];
                // Points over the triangle: none may lie in the tyre's swept space.
                for (const Vec3& p :
                     {a, b, d, (a + b + d) / 3.0f, (a + b) * 0.5f, (b + d) * 0.5f, (a + d) * 0.5f}) {
                    // Distance from the axle seen from the side, with x left out. Corners alone
                    // would miss a large triangle that spans the wheel, hence the middles as well.
                    const float r = std::hypot(p.y - hub.y, p.z - hub.z);
                    EXPECT_FALSE(std::abs(std::abs(p.x) - hub.x) < def.wheelWidth * 0.5f &&
                                 r < c.wheelRadius * 1.02f)
                        << "paint at " << p.x << ", " << p.y << ", " << p.z << " inside the wheel at z "
                        << zc;
                    // The body's side round the wheel: below the wheel's top just ahead and behind
                    // it, and over it above the tyre.
                    if (std::abs(p.x) < c.width * 0.4f) continue;
                    // Only points at least 0.4 of the width from the car's middle get here. For
                    // the jeep's front wheel, ahead means lower than 0.54 with z between 1.51 and
                    // 1.73.
                    if (p.y < c.wheelRadius * 1.5f && p.z > zc + c.wheelRadius &&
                        p.z < zc + c.wheelRadius * 1.6f)
                        ahead = true;
                    if (p.y < c.wheelRadius * 1.5f && p.z < zc - c.wheelRadius &&
                        p.z > zc - c.wheelRadius * 1.6f)
                        behind = true;
                    // Over the jeep's wheel means y from 0.72, the tyre's top, to 0.97. Paint
                    // higher up is not taken for the arch.
                    if (std::abs(p.z - zc) < c.wheelRadius * 0.3f && p.y > c.wheelRadius * 2 &&
                        p.y < c.wheelRadius * 2 + 0.25f)
                        over = true;
                }
            }
            EXPECT_TRUE(ahead && behind && over) << "no arch round the wheel at z " << zc << ": ahead "
                                                 << ahead << ", behind " << behind << ", over " << over;
        }
    }
}

TEST(ProceduralCar, TheNumberIsPaintedOnBothDoorsTheRoofAndTheTailReadableFromOutside) {
    const TexturePtr seven = liveryTexture(7), twelve = liveryTexture(12);
    ASSERT_TRUE(seven && twelve);
    EXPECT_EQ(liveryTexture(7), seven) << "each number's picture is made once";
    const Bitmap& img = seven->image;
    const int h = img.height * 2 / 3; // the roundels' rows; the tail's band under them
    // Clear round the roundels, the roundel's rim dark, its face white, the number dark in it.
    EXPECT_LT(img.pixel(1, 1).a, 0.05f);
    EXPECT_LT(img.pixel(img.width - 2, 2).a, 0.05f);
    // The rim is read 4 pixels below the top in the roundel's middle column, the face at h / 8 in
    // its middle row, left of the number. With h = 240 these are (120, 4) and (30, 120).
    const Color rim = img.pixel(h / 2, 4), face = img.pixel(h / 2 - h * 3 / 8, h / 2);
    EXPECT_GT(rim.a, 0.9f);
    EXPECT_LT(rim.r, 0.2f);
    EXPECT_GT(face.r, 0.85f);
    EXPECT_GT(face.a, 0.9f);
    // Counts dark, opaque pixels in the middle half of the roundel's square each way. That window
    // has h * h / 4 pixels, so the limit of h * h / 40 asks for a tenth of it.
    int dark = 0, darkTwelve = 0;
    for (int y = h / 4; y < h * 3 / 4; ++y)
        for (int x = h / 4; x < h * 3 / 4; ++x) {
            dark += img.pixel(x, y).r < 0.3f && img.pixel(x, y).a > 0.5f;
            darkTwelve += twelve->image.pixel(x, y).r < 0.3f && twelve->image.pixel(x, y).a > 0.5f;
        }
    EXPECT_GT(dark, h * h / 40) << "no number in the roundel";
    EXPECT_NE(dark, darkTwelve) << "7 and 12 look alike";
    // The door's stripe runs out past the roundel to the panel's ends.
    EXPECT_GT(img.pixel(h + 2, h * 2 / 3).a, 0.9f);
    EXPECT_GT(img.pixel(img.width - 3, h * 2 / 3).a, 0.9f);
    // The tail's band: the stripe across, the number dark at both ends, white between.
    const int band = h + h / 5;
    auto darkIn = [&](int x0, int x1) {
        int n = 0;
        for (int y = h; y < img.height; ++y)
            for (int x = x0; x < x1; ++x)
                n += img.pixel(x, y).r < 0.3f && img.pixel(x, y).a > 0.5f;
        return n;
    };
    EXPECT_GT(darkIn(0, img.width / 4), 10);
    EXPECT_GT(darkIn(img.width * 3 / 4, img.width), 10);
    EXPECT_EQ(darkIn(img.width * 3 / 8, img.width * 5 / 8), 0) << "the middle is left for a spare wheel";
    EXPECT_GT(img.pixel(img.width / 2, band).r, 0.85f);

    Harness h2;
    CarBody car;
    CarBodyDef def;
    def.number = 7;
    h2.loadScene("Car", [&](Scene& s) { car = buildOffroadCar(s, def, "Car"); });
    SceneObject* livery = car.root->find("Body/Livery");
    ASSERT_TRUE(livery);
    const auto* r = livery->getComponent<MeshRenderer>();
    EXPECT_EQ(r->material->mainTexture, seven);
    const Mesh& m = *r->mesh;
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    int left = 0, right = 0, up = 0, back = 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                   c = m.positions[m.indices[t + 2]];
        // The winding of the corners gives the side the panel faces, so a panel turned inside out
        // lands in the wrong branch. Above 0.9 a unit normal leans less than about 26 degrees from
        // the axis and cannot meet two branches at once.
        const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
        // Each panel faces away from the car, with the picture's u running to the reader's right.
        const Vec2 ua = m.uvs[m.indices[t]], ub = m.uvs[m.indices[t + 1]];
        const Vec3 along = b - a;
        if (n.x > 0.9f) {
            ++right;
            EXPECT_GT(a.x, def.width * 0.45f);
            // Seen from the right, the car's front is to the reader's right, so u must grow with z
            // and the two differences share a sign. An upright edge has no z to compare and is
            // skipped.
            if (std::abs(along.z) > 1e-3f) {
                EXPECT_GT((ub.x - ua.x) * along.z, 0) << "mirrored on the right door";
            }
        } else if (n.x < -0.9f) {
            ++left;
            EXPECT_LT(a.x, -def.width * 0.45f);
            // From the left the front is on the reader's left, so u must fall as z grows.
            if (std::abs(along.z) > 1e-3f) {
                EXPECT_LT((ub.x - ua.x) * along.z, 0) << "mirrored on the left door";
            }
        } else if (n.y > 0.9f) {
            ++up;
            EXPECT_GT(a.y, def.height * 0.9f);
            // The roof is read from behind the car, where x grows to the reader's right, the same
            // as at the tail.
            if (std::abs(along.x) > 1e-3f) {
                EXPECT_GT((ub.x - ua.x) * along.x, 0) << "mirrored on the roof";
            }
        } else if (n.z < -0.9f) {
            ++back;
            EXPECT_LT(a.z, -def.length * 0.49f);
            if (std::abs(along.x) > 1e-3f) {
                EXPECT_GT((ub.x - ua.x) * along.x, 0) << "mirrored on the tail";
            }
        } else {
            ADD_FAILURE() << "a livery panel facing " << n.x << ", " << n.y << ", " << n.z;
        }
    }
    // Two triangles make one rectangular panel, so a missing or doubled panel changes a count.
    EXPECT_EQ(left, 2);
    EXPECT_EQ(right, 2);
    EXPECT_EQ(up, 2);
    EXPECT_EQ(back, 2);
}

// Blinking switches the lamps' object off and on, so they must be an object of their own, and
// their glowing material must be the one that gate.lightMaterial refers to.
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
