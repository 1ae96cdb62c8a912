// tests/game/tutorial/ballistic_object_thrower_test.cpp — the launcher throws at once on creation,
// then every 2 s of game time, each copy at 25 m/s along the launcher's up direction.
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "game/framework/menu_pause.h"
#include "game/tutorial/ballistic_object_thrower.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::SceneObject;

std::vector<SceneObject*> thrown(engine::Scene& s) {
    std::vector<SceneObject*> found;
    for (SceneObject* o : s.rootObjects())
        if (o->name() == "Rock") found.push_back(o);
    return found;
}

TEST(BallisticObjectThrower, ThrowsAtOnceThenEveryTwoSecondsUpwardsAt25MetresPerSecond) {
    engine::Harness h;
    h.app().addSubsystem(std::make_unique<engine::PhysicsWorld>());
    h.loadScene("Range", [](engine::Scene& s) {
        s.createObject("PauseMenu").addComponent<MenuPause>();
        SceneObject& launcher = s.createObject("Launcher");
        launcher.transform().setPosition(engine::Vec3(3, 1, 0));
        launcher.transform().setEulerAngles(engine::Vec3(0, 0, 90)); // up points along −x
        auto& thrower = launcher.addComponent<BallisticObjectThrower>();
        thrower.throwObject = engine::ObjectTemplate::ofBuilder([](engine::Scene& scene) -> SceneObject& {
            SceneObject& rock = scene.createObject("Rock");
            rock.addComponent<engine::Rigidbody>().setUseGravity(false);
            return rock;
        });
    });
    ASSERT_EQ(thrown(h.scene()).size(), 1u) << "the first throw comes as the launcher is created";
    const SceneObject& first = *thrown(h.scene())[0];
    EXPECT_NEAR(first.transform().position().x, 3, 1e-4f);
    const engine::Vec3 v = first.getComponent<engine::Rigidbody>()->velocity();
    EXPECT_NEAR(v.x, -25, 1e-3f);
    EXPECT_NEAR(v.y, 0, 1e-3f);
    EXPECT_NEAR(v.z, 0, 1e-3f);

    // Frames of 1/32 s keep the game clock exact: throws at 0, 2, 4 s.
    constexpr float FRAME = 1.0f / 32;
    h.step(63, FRAME);
    EXPECT_EQ(thrown(h.scene()).size(), 1u) << "at 1.97 s";
    h.step(2, FRAME);
    EXPECT_EQ(thrown(h.scene()).size(), 2u) << "at 2.03 s";
    h.step(64, FRAME);
    EXPECT_EQ(thrown(h.scene()).size(), 3u) << "at 4.03 s; copies are never removed";

    // Game time standing still holds the rhythm.
    engine::Time::setTimeScale(0);
    h.step(200, FRAME);
    EXPECT_EQ(thrown(h.scene()).size(), 3u);
}

} // namespace
