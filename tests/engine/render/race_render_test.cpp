// tests/engine/render/race_render_test.cpp — the race-like scene at every quality step.
#include "tests/support/gl_fixture.h"
#include "race_scene.h"

#include "engine/render/bitmap.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/procedural/mesh_object.h"
#include "engine/render/procedural/shapes.h"
#include "engine/scene/scene_object.h"

#include <map>

using namespace engine;
using namespace render_test;

namespace {
// The paint is deep red; the orange gate and brown ground are far less saturated.
bool isPaint(const Color& c) {
    return c.r > 0.4f && c.r > 3 * c.g && c.r > 3 * c.b;
}
bool isSkyBlue(const Color& c) {
    return c.b > c.r + 0.1f && c.b > c.g;
}
} // namespace

TEST_F(GlTest, RaceSceneShowsSkyTerrainAndThePaintedCarAtEveryQualityStep) {
    RaceScene race;
    h->loadScene("Race", [&](Scene& s) { buildRaceScene(s, race); });
    // The car's screen box, from its body's world bounds.
    std::map<std::string, Bitmap> shots;
    for (const char* step : {"Fastest", "BatterySafer", "Medium", "HighEnd"}) {
        applyQualityStep(race, step);
        h->step();
        Bitmap img = frame();
        ASSERT_EQ(img.width, 1280);
        ASSERT_EQ(img.height, 720);
        ASSERT_TRUE(writePng(tempPath(std::string("race_") + step + ".png"), img));

        const Color sky = img.average(0, 0, 1280, 40);
        EXPECT_TRUE(isSkyBlue(sky)) << step << " sky " << sky.r << " " << sky.g << " " << sky.b;
        const Color ground = img.average(0, 680, 1280, 40);
        EXPECT_FALSE(isSkyBlue(ground))
            << step << " ground " << ground.r << " " << ground.g << " " << ground.b;
        EXPECT_GT(ground.r + ground.g, 2 * ground.b) << step;

        Vec3 lo(1e9f), hi(-1e9f);
        for (MeshRenderer* r : race.car.body->getComponentsInChildren<MeshRenderer>()) {
            lo = glm::min(lo, r->worldBounds().min);
            hi = glm::max(hi, r->worldBounds().max);
        }
        const Vec2 a = pixelOf(*race.camera, lo, img.height), b = pixelOf(*race.camera, hi, img.height);
        const int x0 = static_cast<int>(std::min(a.x, b.x)), y0 = static_cast<int>(std::min(a.y, b.y));
        const int w = static_cast<int>(std::abs(a.x - b.x)), hgt = static_cast<int>(std::abs(a.y - b.y));
        ASSERT_GT(w, 100) << "the car should fill part of the view";
        EXPECT_GT(shareOf(img, x0, y0, w, hgt, isPaint), 0.08f)
            << step << ": too little paint where the car is";
        EXPECT_LT(shareOf(img, 0, 0, 1280, y0, isPaint), 0.001f) << step << ": paint above the car";
        shots[step] = std::move(img);
    }
    // The game's post-processing rules: none at BatterySafer, grading and vignette at Medium,
    // more effects at HighEnd.
    EXPECT_GT(imageDifference(shots["BatterySafer"], shots["Medium"]), 0.01f);
    EXPECT_GT(imageDifference(shots["Medium"], shots["HighEnd"]), 0.01f);
    // Vignette darkens the corners at Medium, relative to the unprocessed step.
    const auto corner = [](const Bitmap& i) {
        const Color c = i.average(0, 600, 80, 120);
        return c.r + c.g + c.b;
    };
    EXPECT_LT(corner(shots["Medium"]), corner(shots["BatterySafer"]));

    // Depth of field, which no step turns on, blurs what is far from its focus.
    race.volume->profile->getSetting<DepthOfField>()->active = true;
    race.volume->profile->getSetting<DepthOfField>()->focusDistance = 8;
    h->step();
    const Bitmap dof = frame();
    const auto detail = [](const Bitmap& i) { // sharpness of the distant trees and hills
        float sum = 0;
        for (int y = 150; y < 300; ++y)
            for (int x = 900; x < 1200; ++x) {
                const float d = i.pixel(x, y).g - i.pixel(x + 1, y).g;
                sum += d * d;
            }
        return sum;
    };
    EXPECT_LT(detail(dof), detail(shots["HighEnd"]) * 0.8f);

    race.car.root->setActive(false);
    h->step();
    const Bitmap empty = frame();
    EXPECT_LT(shareOf(empty, 0, 0, 1280, 720, isPaint), 0.001f) << "paint without the car";
}

TEST_F(GlTest, UploadsHappenAtLoadAndFollowMeshVersions) {
    RaceScene race;
    SceneObject* debris = nullptr;
    const auto build = [&](Scene& s) {
        buildRaceScene(s, race);
        // Hidden until something happens in the race, as explosion debris is.
        debris = &createMeshObject(s, "Debris", makeCrateMesh(1), makeMaterial(Color::white()));
        debris->getComponent<MeshRenderer>()->material->mainTexture =
            makeCheckerTexture(32, 4, Color::white(), Color::grey());
        debris->transform().setPosition(Vec3(2, 0, 4));
        debris->setActive(false);
    };
    h->loadScene("Race", build);
    applyQualityStep(race, "Medium");
    for (ParticleEmitter* dust : race.car.dust) { // still frames, so only the mesh edit can change them
        dust->emitting = false;
        dust->clear();
    }
    for (int i = 0; i < 3; ++i) {
        h->step();
        EXPECT_EQ(renderer->stats().uploads, 0) << "frame " << i;
    }
    EXPECT_GT(renderer->stats().drawCalls, 10);
    EXPECT_GT(renderer->stats().triangles, 10000);
    debris->setActive(true);
    h->step();
    EXPECT_EQ(renderer->stats().uploads, 0) << "hidden objects were uploaded with the scene";

    const Bitmap before = frame();
    MeshRenderer* paint = race.car.body->find("Paint")->getComponent<MeshRenderer>();
    for (Vec3& p : paint->mesh->positions)
        p.y += 0.6f;
    h->step();
    EXPECT_LT(imageDifference(before, frame()), 0.002f) << "the GPU copy waits for a version bump";
    ++paint->mesh->version;
    h->step();
    EXPECT_EQ(renderer->stats().uploads, 1);
    EXPECT_GT(imageDifference(before, frame()), 0.002f);

    // Loading the scene again uploads its new objects at load too.
    ASSERT_TRUE(h->scenes().loadScene("Race"));
    h->step();
    EXPECT_EQ(renderer->stats().uploads, 0);
}
