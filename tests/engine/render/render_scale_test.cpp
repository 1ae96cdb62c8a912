// tests/engine/render/render_scale_test.cpp — the lower quality steps draw the 3D scene smaller and
// stretch it to the screen, while the 2D overlay keeps every pixel.
#include "tests/support/gl_fixture.h"

#include "engine/render/draw2d.h"
#include "engine/render/procedural/mesh_object.h"
#include "engine/render/procedural/shapes.h"
#include "engine/render/quality_settings.h"
#include "engine/scene/scene_object.h"

using namespace engine;
using namespace render_test;

namespace {

bool pure(const Color& c, const Color& want) {
    return std::abs(c.r - want.r) < 0.02f && std::abs(c.g - want.g) < 0.02f && std::abs(c.b - want.b) < 0.02f;
}

// Pixels of row `y` between `x0` and `x1` that are neither of two colours: the blend a stretched
// image leaves across an edge.
int mixedPixels(const Bitmap& img, int y, int x0, int x1, const Color& a, const Color& b) {
    int mixed = 0;
    for (int x = x0; x < x1; ++x)
        if (const Color c = img.pixel(x, y); !pure(c, a) && !pure(c, b)) ++mixed;
    return mixed;
}

} // namespace

TEST_F(GlTest, LowerStepsStretchASmallerSceneUnderAFullSizeOverlay) {
    h->loadScene("Scale", [](Scene& s) {
        Camera& cam = s.createObject("Camera").addComponent<Camera>();
        cam.clearFlags = CameraClear::SolidColor;
        cam.backgroundColor = Color::blue();
        auto unlit = makeMaterial(Color::red());
        unlit->shading = MaterialShading::Unlit;
        // A slanted box: its edges cross the pixel grid at every phase.
        SceneObject& box = createMeshObject(s, "Box", makeBoxMesh(Vec3(2)), unlit);
        box.transform().setPosition(Vec3(0, 0, 6));
        box.transform().setEulerAngles(Vec3(0, 0, 17));
    });
    struct Case {
        const char* level;
        bool stretched;
    };
    for (const Case& c : {Case{"HighEnd", false}, Case{"Medium", true}, Case{"BatterySafer", true}}) {
        SCOPED_TRACE(c.level);
        QualitySettings::setQualityLevel(QualitySettings::indexOf(c.level));
        EXPECT_EQ(QualitySettings::current().renderScale < 1, c.stretched);
        // An overlay square on exact pixels over the box's edge.
        Draw2D::drawQuad({600, 300, 40, 40}, Color::white());
        h->step();
        const Bitmap img = frame();
        ASSERT_EQ(img.width, 1280);
        ASSERT_EQ(img.height, 720);
        // The scene's edges: hard at full size (no smoothing anywhere), blended once stretched.
        int mixed = 0;
        for (int y = 200; y < 520; y += 8) // beside the overlay square
            mixed += mixedPixels(img, y, 400, 590, Color::red(), Color::blue()) +
                     mixedPixels(img, y, 650, 880, Color::red(), Color::blue());
        if (c.stretched)
            EXPECT_GT(mixed, 10);
        else
            EXPECT_EQ(mixed, 0);
        // The overlay stays sharp at every step: its pixels all white, a pixel out none.
        int white = 0, around = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 590; x < 650; ++x) {
                const bool isWhite = pure(img.pixel(x, y), Color::white());
                const bool inside = x >= 600 && x < 640;
                if (isWhite && inside) ++white;
                if (isWhite && !inside) ++around;
            }
        EXPECT_EQ(white, 40 * 40);
        EXPECT_EQ(around, 0);
    }
}
