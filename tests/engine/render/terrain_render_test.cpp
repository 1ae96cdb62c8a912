// tests/engine/render/terrain_render_test.cpp — a dent in a drawn terrain shows in the next frame,
// is sent to the GPU as its changed vertices only, and looks as the same ground drawn from scratch.
#include "tests/support/gl_fixture.h"

#include "engine/render/light.h"
#include "engine/render/quality_settings.h"
#include "engine/render/terrain.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

#include <cmath>

using namespace engine;

namespace {

constexpr int RES = 129;

void digPit(TerrainData& d) {
    for (int z = 60; z <= 68; ++z)
        for (int x = 60; x <= 68; ++x)
            d.setHeight(x, z, 0.2f);
}

class TerrainRenderTest : public render_test::GlTest {
protected:
    TerrainDataPtr load(TerrainDataPtr data) {
        h->loadScene("Ground", [&](Scene& s) {
            SceneObject& sun = s.createObject("Sun");
            sun.transform().setEulerAngles(Vec3(50, 30, 0));
            sun.addComponent<Light>();
            SceneObject& ground = s.createObject("Ground");
            ground.transform().setPosition(Vec3(-32, -2, -32));
            ground.addComponent<Terrain>(data);
            SceneObject& c = s.createObject("Cam");
            c.setTag("MainCamera");
            c.transform().setPosition(Vec3(0, 12, -16));
            c.transform().lookAt(Vec3(0, 0, 0));
            cam = &c.addComponent<Camera>();
        });
        return data;
    }
    /// Mean colour around where the pit is dug.
    Color aroundPit(const Bitmap& img) {
        const Vec2 p = pixelOf(*cam, Vec3(0, 0, 0), img.height);
        return img.average(static_cast<int>(p.x) - 30, static_cast<int>(p.y) - 30, 60, 60);
    }
    static TerrainDataPtr flat() {
        auto d = std::make_shared<TerrainData>(RES, Vec3(64, 4, 64));
        d->setHeights(std::vector<float>(RES * RES, 0.5f));
        return d;
    }
    Camera* cam = nullptr;
};

TEST_F(TerrainRenderTest, ADentShowsInTheNextFrameAndSendsOnlyItsVertices) {
    QualitySettings::setQualityLevel(QualitySettings::indexOf("HighEnd")); // every sample drawn
    TerrainDataPtr data = load(flat());
    h->step(); // the scene load sent the whole mesh
    EXPECT_EQ(renderer->stats().meshBytes, 0u) << "nothing changed";
    const Bitmap before = frame();

    digPit(*data);
    h->step();
    EXPECT_EQ(renderer->stats().partialUploads, 1);
    const std::size_t dentBytes = renderer->stats().meshBytes;
    // Samples 59..69 with their neighbours lie in four tiles of 8 × 8 vertices.
    EXPECT_EQ(dentBytes, 4u * 64u * 12u * sizeof(float)) << "the tiles around the pit";
    EXPECT_LT(dentBytes * 50, std::size_t{RES} * RES * 12 * sizeof(float)) << "a fiftieth of the vertices";
    const Bitmap dented = frame();
    const Color a = aroundPit(before), b = aroundPit(dented);
    EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 0.03f) << "the pit is drawn";

    // The same ground loaded fresh, sent whole, draws the same picture.
    TerrainDataPtr same = flat();
    digPit(*same);
    load(same);
    h->step();
    h->step();
    EXPECT_LT(render_test::imageDifference(dented, frame()), 0.0005f);
}

} // namespace
