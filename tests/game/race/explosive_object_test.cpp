// Explosive objects: they blow up at the first hit, remove themselves after their delay in game
// time, and a restart removes them at once.
#include "engine/audio/audio_source.h"
#include "game/race/explosive_object.h"
#include "tests/game/race/race_fixture.h"

using EventType = selectEvent::EventType;

// Sets up a race with two barrels and keeps references to them that turn null once a barrel is
// removed, which is how the tests see the removal.
class ExplosiveTest : public RaceTest {
protected:
    void startWithBarrels() {
        startRace(EventType::time, {.extra = [this](engine::Scene& s) {
                      for (int i = 0; i < 2; ++i) {
                          engine::SceneObject& barrel = s.createObject("Barrel" + std::to_string(i));
                          // The barrels stand at x = -30 and x = -50, far enough apart for the car
                          // to hit the first one alone.
                          barrel.transform().setPosition(engine::Vec3(-30.0f - 20.0f * i, 0, 0));
                          barrel.addComponent<engine::BoxCollider>(engine::Vec3(1));
                          auto& explosive = barrel.addComponent<ExplosiveObject>();
                          explosive.explosiveEffect = &s.createObject("Explosion", &barrel);
                          explosive.explosionSound = &barrel.addComponent<engine::AudioSource>();
                          barrels.push_back(barrel.ref());
                      }
                  }});
    }
    // Returns null once the barrel is gone. effectShown and hitBarrel use the result unchecked, so
    // call them only while the barrel exists.
    ExplosiveObject* explosive(int i) const {
        engine::SceneObject* b = barrels[static_cast<std::size_t>(i)].get();
        return b ? b->getComponent<ExplosiveObject>() : nullptr;
    }
    bool effectShown(int i) const { return explosive(i)->explosiveEffect->activeSelf(); }
    // Hands the collision straight to the component with the car's collider, so no driving is
    // needed and the moment of the hit is exact.
    void hitBarrel(int i) {
        engine::Collision c;
        c.collider = carCollider;
        engine::HookCaller::collisionEnter(*explosive(i), c);
    }
    std::vector<engine::Ref<engine::SceneObject>> barrels;
};

TEST_F(ExplosiveTest, TheCarBlowsABarrelUpAndItGoesAwayTenSecondsLater) {
    startWithBarrels();
    EXPECT_FALSE(effectShown(0)) << "hidden until it explodes";
    // The car starts 5 units in front of the first barrel and moves towards it at 10 units a
    // second, so this hit comes from the physics and not from hitBarrel.
    placeCar(engine::Vec3(-25, 0, 0));
    body->setVelocity(engine::Vec3(-10, 0, 0));
    ASSERT_TRUE(harness->stepUntil([&] { return explosive(0)->selfDestroyScheduled; }, 120, FRAME));
    EXPECT_TRUE(effectShown(0));
    EXPECT_TRUE(explosive(0)->explosionSound->isPlaying());
    // With the car out of the way, the only second hit is the one made by hand below.
    placeCar(PARKING);
    harness->stepSeconds(5, FRAME);
    hitBarrel(0); // a second hit changes nothing
    // This reaches 9.8 s after the first hit and the next step 10.1 s. Had the second hit
    // restarted the delay, the barrel would stay until about 15 s.
    harness->stepSeconds(4.8f, FRAME);
    ASSERT_NE(explosive(0), nullptr);
    harness->stepSeconds(0.3f, FRAME);
    EXPECT_EQ(barrels[0].get(), nullptr) << "10 s after the first hit";
    EXPECT_NE(explosive(1), nullptr) << "the other barrel was not hit";
}

TEST_F(ExplosiveTest, WhilePausedTheRemovalWaits) {
    startWithBarrels();
    hitBarrel(1);
    // Twenty seconds of frames pass here without any game time, so the full 10 s still have to run
    // once the scale is back at 1.
    engine::Time::setTimeScale(0);
    harness->stepSeconds(20, FRAME);
    EXPECT_NE(explosive(1), nullptr);
    engine::Time::setTimeScale(1);
    harness->stepSeconds(10.1f, FRAME);
    EXPECT_EQ(explosive(1), nullptr);
}

TEST_F(ExplosiveTest, ARestartRemovesExplodedAndUnexplodedBarrels) {
    startWithBarrels();
    hitBarrel(0);
    harness->step(1, FRAME);
    MenuPause::Instance()->restartChallenge();
    harness->step(1, FRAME);
    EXPECT_EQ(barrels[0].get(), nullptr);
    EXPECT_EQ(barrels[1].get(), nullptr);
    MenuPause::Instance()->restartChallenge(); // nothing of them is called again
    // Eleven seconds run past the delay of the exploded barrel, so a removal still pending after
    // the restart would show up as an error. The empty text matches any error message.
    harness->stepSeconds(11, FRAME);
    EXPECT_FALSE(log().contains(engine::LogLevel::Error, ""));
}
