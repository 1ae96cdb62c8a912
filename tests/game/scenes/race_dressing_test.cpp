// tests/game/scenes/race_dressing_test.cpp — the looks a race scene gets for drawing, headless.
#include "tests/support/game/race_scene_fixture.h"

#include "engine/physics/collider.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/terrain.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_find.h"
#include "game/race/carloader.h"
#include "game/race/checkpointcollider.h"
#include "game/race/finishline_collider.h"
#include "game/race/loading_scene_fade_out.h"
#include "game/race/timer.h"
#include "game/scenes/gate_looks.h"
#include "game/scenes/race_dressing.h"
#include "tests/support/input_driver.h"

using namespace engine;

namespace {

class RaceDressingTest : public RaceSceneTest {
protected:
    // The order matters: the event is chosen and the map registered before the scene loads, and
    // the dressing is added before the first frame, so whatever runs in that frame already finds
    // the looks in place.
    void dressAndStart() {
        chooseEvent(0);
        RaceScene::registerScene(harness->scenes(), smallMap(2));
        ASSERT_TRUE(harness->scenes().loadScene("Island"));
        dressRaceScene(harness->scenes().activeScene());
        harness->step(1);
    }
    Scene& scene() { return harness->scenes().activeScene(); }
};

TEST_F(RaceDressingTest, GatesGetSolidArchesWithLampsAndTheFinishItsBanner) {
    dressAndStart();
    int gates = 0, finishes = 0;
    for (const auto& o : scene().objects()) {
        // The finish is tested first, so an object carrying both colliders would count as a finish
        // and not as a gate.
        const bool finish = o->getComponent<FinishlineCollider>() != nullptr;
        if (!finish && !o->getComponent<checkpointcollider>()) continue;
        SCOPED_TRACE(o->name());
        (finish ? finishes : gates)++;
        SceneObject* look = o->find("Look");
        ASSERT_TRUE(look);
        ASSERT_TRUE(look->find("Lights"));
        EXPECT_TRUE(look->find("Lights")->getComponent<MeshRenderer>());
        // Checks both directions: the finish must have a banner and an ordinary gate must not.
        EXPECT_EQ(look->find("Banner") != nullptr, finish);
        // The pillars are solid, so the car and the camera's cast meet what is drawn.
        for (const char* part : {"PillarLeft", "PillarRight", "Beam"}) {
            SceneObject* p = look->find(part);
            ASSERT_TRUE(p) << part;
            const auto* box = p->getComponent<BoxCollider>();
            ASSERT_TRUE(box) << part;
            EXPECT_FALSE(box->isTrigger()) << part;
        }
        // The gate's 12 m wide trigger sets the arch's inner width.
        EXPECT_GT(look->find("PillarRight")->transform().localPosition().x, 6.0f);
    }
    // Every layout of the map is in the scene (the loader switches the raced one on): two of two gates.
    EXPECT_EQ(gates, 4);
    // One finish for each of the two layouts, just as the four gates are two layouts of two. The
    // loop doesn't skip inactive objects, so the layout that isn't raced counts too.
    EXPECT_EQ(finishes, 2);
}

// Which of a gate's three lights shows, by the look it carries.
std::string stateOf(const checkpointcollider& gate) {
    // The first active light wins in the order white, green, red. activeSelf reads the light's own
    // switch, so a gate under an inactive parent still reports its state.
    if (gate.LightWhite->activeSelf()) return "next";
    if (gate.LightGreen->activeSelf()) return "passed";
    if (gate.LightRed->activeSelf()) return "later";
    return "none";
}

TEST_F(RaceDressingTest, TheNextGateIsLitNumberedAndBeaconedTheOthersDimAndTheFinishWaits) {
    // Created before the scene loads, since the scene reads its input devices as it starts.
    engine::InputDriver keys(*harness);
    dressAndStart();
    // Indexed by checkpointnumber, which starts at 1: slot 0 stays empty, and slots 1 and 2 take
    // the two gates of smallMap(2). A map with more gates needs a longer vector.
    std::vector<checkpointcollider*> gates(3, nullptr);
    SceneObject* finishWayOn = nullptr;
    for (const auto& o : scene().objects()) {
        // Skips the layout that isn't raced; its gates would otherwise land in the same slots and
        // replace the ones being driven through.
        if (!o->activeInHierarchy()) continue;
        if (auto* g = o->getComponent<checkpointcollider>()) gates[static_cast<std::size_t>(g->checkpointnumber)] = g;
        if (o->getComponent<FinishlineCollider>()) finishWayOn = o->findDeep("FinishWayOn");
    }
    ASSERT_TRUE(gates[1] && gates[2] && finishWayOn);
    for (const char* part : {"LitFrame", "LitFrameTrim", "Beacon", "Number", "NumberPlate"})
        EXPECT_TRUE(gates[1]->LightWhite->find(part)) << part;
    EXPECT_TRUE(gates[2]->LightRed->find("Number")) << "a later gate keeps its number, dimmed";
    EXPECT_FALSE(gates[1]->sceneObject().findDeep("Lights")->activeSelf())
        << "the arch's always-lit lamps would make every gate look alike";
    // Reads the colour through the gate's own material each time it is called, so a later call
    // sees the change made when a gate is passed. Both gates are checked in the same frame, so a
    // material shared between them couldn't carry two different colours.
    const auto archColor = [](checkpointcollider* g) {
        return g->sceneObject().findDeep("Arch")->getComponent<MeshRenderer>()->material->color;
    };
    const GateLookColors colors;
    EXPECT_EQ(stateOf(*gates[1]), "next");
    EXPECT_EQ(stateOf(*gates[2]), "later");
    EXPECT_EQ(archColor(gates[1]), colors.nextArch);
    EXPECT_EQ(archColor(gates[2]), colors.laterArch);
    EXPECT_FALSE(finishWayOn->activeSelf());

    harness->stepSeconds(3.5f); // the countdown
    keys.press(Key::UpArrow);
    ASSERT_TRUE(harness->stepUntil([] { return timer::getCurrentCheckpointToUnlock() == 2; }, 900));
    // The wait ends as soon as the unlock counter changes; one more frame lets the lights and arch
    // colours follow it.
    harness->step(1);
    EXPECT_EQ(stateOf(*gates[1]), "passed");
    EXPECT_EQ(stateOf(*gates[2]), "next");
    EXPECT_EQ(archColor(gates[1]), colors.passedArch);
    EXPECT_EQ(archColor(gates[2]), colors.nextArch);
    EXPECT_FALSE(finishWayOn->activeSelf()) << "gate 2 is still the way on";
    // With two gates the counter runs from 1 to 3, so 3 means no gate is left and only the finish
    // remains.
    ASSERT_TRUE(harness->stepUntil([] { return timer::getCurrentCheckpointToUnlock() == 3; }, 900));
    harness->step(1);
    EXPECT_TRUE(finishWayOn->activeSelf()) << "with every gate passed the finish is the way on";
}

TEST_F(RaceDressingTest, SkySunAndGroundAreAddedOnce) {
    dressAndStart();
    int suns = 0, grounds = 0;
    for (const auto& o : scene().objects()) {
        const auto* light = o->getComponent<Light>();
        // Adds 1 for a directional light and 0 otherwise; the null test comes first because most
        // objects carry no Light.
        suns += light && light->type == LightType::Directional;
        grounds += o->getComponent<Terrain>() != nullptr;
    }
    EXPECT_EQ(suns, 1);
    EXPECT_EQ(grounds, 1);
}

// The overlay the track appears from reads its panel, picture and text through its own table.
TEST_F(RaceDressingTest, TheLoadingOverlayHoldsThePanelPictureAndTextOfItsNames) {
    // Repeats the setup without dressAndStart, which would also run a frame: the overlay is
    // inspected as the dressing left it, before any fading can change it.
    chooseEvent(0);
    RaceScene::registerScene(harness->scenes(), smallMap(2));
    ASSERT_TRUE(harness->scenes().loadScene("Island"));
    dressRaceScene(scene());
    auto* overlay = harness->scenes().findObjectOfType<LoadingSceneFadeOut>();
    ASSERT_NE(overlay, nullptr);
    SceneObject* panel = findUiObject("LoadingOverlay/pnlLoading");
    ASSERT_NE(panel, nullptr);
    // These compare addresses, not contents: the overlay must refer to the very panel in the
    // scene, and its black image is the Image on that same panel rather than on a child.
    EXPECT_EQ(overlay->pnlLoading.get(), panel);
    EXPECT_EQ(overlay->BlackImage.get(), panel->getComponent<Image>());
    ASSERT_EQ(overlay->ImagesToFadeOut.size(), 1u);
    EXPECT_EQ(overlay->ImagesToFadeOut[0].get(), findWidget<Image>("LoadingOverlay/pnlLoading/imgLoading"));
    ASSERT_TRUE(overlay->loadingScreenText);
    EXPECT_EQ(overlay->loadingScreenText->text, "Loading track");
    // The car loader has to hold this same overlay object.
    EXPECT_EQ(carloader::Instance()->loadingSceneOverlay.get(), overlay);
    EXPECT_EQ(log().count(LogLevel::Error), 0);
}

TEST_F(RaceDressingTest, TheSpawnedCarGetsABodyWhoseWheelsFollowTheWheelColliders) {
    dressAndStart();
    // Gives the loader time to spawn the car and the dressing time to add its body before anything
    // is looked up.
    harness->step(30);
    SceneObject* car = carloader::getSpawnedCar();
    ASSERT_TRUE(car);
    SceneObject* body = car->find("CarBody");
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->find("Body/Paint"));
    const auto wheels = car->getComponentsInChildren<WheelCollider>();
    ASSERT_EQ(wheels.size(), 4u);
    // Wheel i is paired with names[i], so this list must keep the order in which
    // getComponentsInChildren returns the colliders: front left, front right, rear left, rear
    // right.
    const char* names[4] = {"Wheels/WheelFL", "Wheels/WheelFR", "Wheels/WheelRL", "Wheels/WheelRR"};
    for (std::size_t i = 0; i < 4; ++i) {
        SceneObject* pivot = body->find(names[i]);
        ASSERT_TRUE(pivot) << names[i];
        Vec3 p;
        Quat q;
        wheels[i]->getWorldPose(p, q);
        // The drawn wheel may sit at most 1 mm from the collider's pose. Only the position is
        // compared; the rotation in q is filled by the call but not checked.
        EXPECT_NEAR(glm::distance(pivot->transform().position(), p), 0, 1e-3f) << names[i];
    }
    // Dressing happens once: a later frame adds no second body.
    harness->step(5);
    // Counts the direct children by name, because find returns a single object and couldn't reveal
    // a second body.
    int bodies = 0;
    for (SceneObject* child : car->children())
        bodies += child->name() == "CarBody";
    EXPECT_EQ(bodies, 1);
}

} // namespace
