// tests/engine/render/render_lists_test.cpp — what the renderer draws joins its lists in the enable
// hooks and leaves in the disable hooks, in creation order whatever the enabling order.
#include "tests/support/harness.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/post_processing.h"
#include "engine/render/procedural/shapes.h"
#include "engine/render/render_lists.h"
#include "engine/render/renderer.h"
#include "engine/render/terrain.h"
#include "engine/scene/camera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Lists the owners' names in list order, so one comparison checks both who is in the list and in
// what order. It dereferences every entry, so the list must hold live components only.
template <class T>
std::vector<std::string> names(const std::vector<T*>& list) {
    std::vector<std::string> out;
    for (const T* c : list)
        out.push_back(c->sceneObject().name());
    return out;
}

using Names = std::vector<std::string>;

// Shared setup with at least one object of each kind that gets drawn. Creation order matters: the
// tests expect A, B, C and Cam1, Cam2 in just this order.
struct ListScene {
    Harness h;
    std::vector<SceneObject*> meshes;
    Renderer* renderer = nullptr;
    ListScene() {
        // The application takes ownership of the renderer, and the fixture keeps a plain pointer
        // for reading its statistics. It is added before the scene loads, so it is present from
        // the first frame.
        renderer = &h.app().addSubsystem(std::make_unique<NullRenderer>());
        h.loadScene("Lists", [&](Scene& s) {
            for (const char* name : {"A", "B", "C"}) {
                SceneObject& o = s.createObject(name);
                o.addComponent<MeshRenderer>(makeBoxMesh(Vec3(1)), makeMaterial(Color::white()));
                meshes.push_back(&o);
            }
            s.createObject("Ground").addComponent<Terrain>();
            s.createObject("Dust").addComponent<ParticleEmitter>();
            s.createObject("Sun").addComponent<Light>();
            s.createObject("Look").addComponent<PostProcessVolume>();
            s.createObject("Cam1").addComponent<Camera>();
            s.createObject("Cam2").addComponent<Camera>();
        });
        // Runs one whole frame, so the tests begin with a scene that has already been through the
        // renderer.
        h.step();
    }
};

} // namespace

TEST(RenderLists, EveryKindJoinsWhenEnabledAndLeavesWhenDisabled) {
    ListScene s;
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments. Lists with a single name do not need them.
    EXPECT_EQ(names(RenderLists::meshes()), (Names{"A", "B", "C"}));
    EXPECT_EQ(names(RenderLists::terrains()), Names{"Ground"});
    EXPECT_EQ(names(RenderLists::emitters()), Names{"Dust"});
    EXPECT_EQ(names(RenderLists::lights()), Names{"Sun"});
    EXPECT_EQ(names(RenderLists::volumes()), Names{"Look"});
    EXPECT_EQ(names(Camera::allCameras()), (Names{"Cam1", "Cam2"}));

    const auto find = [](const char* name) { return SceneManager::current()->findObject(name); };
    // Some kinds are switched off through the component and others through the whole object, as
    // both ways must take a component out of its list.
    find("Ground")->getComponent<Terrain>()->setEnabled(false);
    find("Dust")->setActive(false);
    find("Sun")->getComponent<Light>()->setEnabled(false);
    find("Look")->setActive(false);
    find("Cam1")->getComponent<Camera>()->setEnabled(false);
    // No frame runs between the switching and these checks, so the lists have to change at once
    // and not at the next step.
    EXPECT_TRUE(RenderLists::terrains().empty());
    EXPECT_TRUE(RenderLists::emitters().empty());
    EXPECT_TRUE(RenderLists::lights().empty());
    EXPECT_TRUE(RenderLists::volumes().empty());
    EXPECT_EQ(names(Camera::allCameras()), Names{"Cam2"});
    // The statistics come from rendering, so a frame must run before the camera count can drop to
    // 1.
    s.h.step();
    EXPECT_EQ(s.renderer->stats().cameras, 1);
}

TEST(RenderLists, ComingBackKeepsCreationOrderAndDestroyedMembersLeave) {
    ListScene s;
    s.meshes[0]->setActive(false);
    s.meshes[1]->getComponent<MeshRenderer>()->setEnabled(false);
    EXPECT_EQ(names(RenderLists::meshes()), Names{"C"});
    // B returns before A, the reverse of their creation. A list that just appended would now read
    // C, B, A.
    s.meshes[1]->getComponent<MeshRenderer>()->setEnabled(true);
    s.meshes[0]->setActive(true);
    EXPECT_EQ(names(RenderLists::meshes()), (Names{"A", "B", "C"}));

    SceneManager::current()->destroy(*s.meshes[1]);
    // The check waits for a frame, so destroyed objects may leave as late as the end of this step.
    // From here on `s.meshes[1]` must not be used.
    s.h.step();
    EXPECT_EQ(names(RenderLists::meshes()), (Names{"A", "C"}));
    s.h.step(); // the sanitizer run catches a frame that touches the freed renderer
}

TEST(RenderLists, ASceneChangeEmptiesTheListsOfTheOldScene) {
    ListScene s;
    // The new scene has nothing to draw, so anything still listed would have to come from the old
    // one. The pointers in `s.meshes` belong to that old scene and must not be used after this.
    s.h.loadScene("Empty", [](Scene& scene) { scene.createObject("Nothing"); });
    s.h.step();
    EXPECT_TRUE(RenderLists::meshes().empty());
    EXPECT_TRUE(RenderLists::lights().empty());
    EXPECT_TRUE(Camera::allCameras().empty());
}
