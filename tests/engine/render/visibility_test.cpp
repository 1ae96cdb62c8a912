// tests/engine/render/visibility_test.cpp — visibility hooks, sent by the headless renderer too.
#include "tests/support/harness.h"
#include "engine/render/draw2d.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural/shapes.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Keeps the hooks in the order they arrive, so a test can check for repeated or missing calls as
// well as for the final state.
class VisibilityProbe : public Component {
public:
    std::vector<std::string> events;

protected:
    void OnBecameVisible() override { events.push_back("visible"); }
    void OnBecameInvisible() override { events.push_back("invisible"); }
};

// The pointers own nothing: the renderer belongs to the app and the rest to the scene, both held
// by the harness.
struct VisibilityScene {
    Harness h;
    Camera* cam = nullptr;
    MeshRenderer* box = nullptr;
    VisibilityProbe* probe = nullptr;
    Renderer* renderer = nullptr;
    VisibilityScene() {
        // The null renderer needs no GPU but still works out visibility on each step, which is
        // what drives the hooks.
        renderer = &h.app().addSubsystem(std::make_unique<NullRenderer>());
        h.loadScene("V", [&](Scene& s) {
            SceneObject& c = s.createObject("Cam");
            cam = &c.addComponent<Camera>();
            SceneObject& b = s.createObject("Box");
            // The camera stays at the origin and looks along +z, so z 10 is in front of it and z
            // -10 behind.
            b.transform().setPosition(Vec3(0, 0, 10));
            box = &b.addComponent<MeshRenderer>(makeBoxMesh(Vec3(1)), makeMaterial(Color::white()));
            // The probe sits on the same object as the mesh renderer, whose visibility it is told
            // about.
            probe = &b.addComponent<VisibilityProbe>();
        });
    }
};

} // namespace

TEST(Visibility, HooksFollowTheCamerasView) {
    VisibilityScene v;
    v.h.step();
    EXPECT_TRUE(v.box->isVisible());
    v.h.step(3);
    // Four frames in view give one event: the hook reports a change, not a state.
    EXPECT_EQ(v.probe->events, (std::vector<std::string>{"visible"}));

    v.box->transform().setPosition(Vec3(0, 0, -10)); // behind the camera
    v.h.step();
    EXPECT_FALSE(v.box->isVisible());
    v.box->transform().setPosition(Vec3(0, 0, 2000)); // beyond the far plane
    // Going from behind the camera to beyond the far plane stays out of view, so this frame adds
    // no second "invisible".
    v.h.step();
    v.box->transform().setPosition(Vec3(0, 0, 10));
    v.h.step();
    EXPECT_EQ(v.probe->events, (std::vector<std::string>{"visible", "invisible", "visible"}));
}

TEST(Visibility, CullingMaskDisablingAndMissingCamerasHideObjects) {
    VisibilityScene v;
    v.h.step();
    v.box->sceneObject().setLayer(4);
    // Clearing bit 4 leaves every layer but the box's in the mask.
    v.cam->cullingMask = ~(1u << 4);
    v.h.step();
    EXPECT_FALSE(v.box->isVisible());
    v.cam->cullingMask = ~0u;
    v.h.step();
    v.box->setEnabled(false); // a disabled renderer is seen by nobody
    // No frame runs between disabling and this check, so isVisible() has to answer for the
    // disabled state at once.
    EXPECT_FALSE(v.box->isVisible());
    v.box->setEnabled(true);
    v.h.step();
    v.cam->setEnabled(false);
    v.h.step();
    // The three pairs come from the mask, the disabled box and the disabled camera, in that order.
    EXPECT_EQ(v.probe->events, (std::vector<std::string>{"visible", "invisible", "visible", "invisible",
                                                         "visible", "invisible"}));
}

TEST(Visibility, TheHeadlessRendererEmptiesTheOverlayAndHasNoPixels) {
    VisibilityScene v;
    // The quad goes into a queue shared by the whole process; a renderer that draws nothing must
    // still empty it, or it would grow every frame.
    Draw2D::drawQuad({0, 0, 10, 10}, Color::red());
    v.h.step();
    EXPECT_TRUE(Draw2D::quads().empty());
    EXPECT_FALSE(v.renderer->hasGpu());
    EXPECT_FALSE(v.renderer->captureScreenshot(testing::TempDir() + "none.png"));
    EXPECT_TRUE(v.h.log().contains(LogLevel::Error, "no image to capture"));
}
