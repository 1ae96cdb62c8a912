// tests/e2e/window_maps_test.cpp — every map as the window shows it at "BatterySafer" from the start
// of its first layout; the pictures are saved as map_<Map>.png in the test's temporary folder.
#include "game/scenes/race_dressing.h"
#include "tests/support/gl_fixture.h"

#include "engine/physics/physics_world.h"
#include "engine/render/bitmap.h"
#include "engine/render/quality_settings.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/race/checkpointcollider.h"

#include <string>

using namespace engine;
using render_test::GlTest;
using render_test::imageDifference;

namespace {

class WindowMaps : public GlTest, public ::testing::WithParamInterface<const char*> {};

SceneObject* firstGateLook(Scene& scene) {
    for (const auto& o : scene.objects())
        if (auto* g = o->getComponent<checkpointcollider>();
            g && g->checkpointnumber == 1 && o->activeInHierarchy())
            return o.get(); // its frame and the lamps of its state
    return nullptr;
}

// The start as a player sees it: sky above, ground below, and the first gate standing out from
// what is around it; the props and the ground of the driving line show too.
TEST_P(WindowMaps, TheStartShowsSkyGroundAndTheFirstGate) {
    const std::string map = GetParam();
    QualitySettings::setQualityLevel(QualitySettings::indexOf("BatterySafer"));
    h->app().addSubsystem(std::make_unique<PhysicsWorld>());
    ASSERT_TRUE(loadWindowRace(h->app(), map, 0)) << "content folder: $VAROK_CONTENT_DIR";
    h->stepSeconds(2.0f, 0.1f); // the car settles on its wheels during the countdown
    h->step(1, 0.0f);
    const Bitmap picture = frame();
    ASSERT_TRUE(writePng(tempPath("map_" + map + ".png"), picture));

    // Sky and ground differ: the top rows are not the colour of the bottom ones.
    const Color sky = picture.average(0, 0, 1280, 20), ground = picture.average(0, 640, 1280, 40);
    EXPECT_GT(std::abs(sky.r - ground.r) + std::abs(sky.g - ground.g) + std::abs(sky.b - ground.b), 0.15f)
        << "sky and ground look the same";

    SceneObject* gate = firstGateLook(h->scene());
    ASSERT_TRUE(gate);
    gate->setActive(false);
    h->step(1, 0.0f);
    EXPECT_GT(imageDifference(picture, frame()), 3e-5f) << "the first gate cannot be seen from the start";
    gate->setActive(true);

    int shown = 0;
    for (const auto& o : h->scene().objects())
        if (o->name() == "TrackGround" && o->activeInHierarchy()) {
            o->setActive(false);
            ++shown;
        }
    ASSERT_EQ(shown, 1) << "one driving line, the raced layout's";
    h->step(1, 0.0f);
    EXPECT_GT(imageDifference(picture, frame()), 1e-3f) << "the driving line is not seen at the start";
}

INSTANTIATE_TEST_SUITE_P(EveryMap, WindowMaps,
                         ::testing::Values("Alps", "Desert", "DesertValley", "Ice", "Island", "Jungle",
                                           "Mountains", "Racetrack", "Saltdesert", "Stone", "Woods"),
                         [](const auto& param) { return std::string(param.param); });

} // namespace
