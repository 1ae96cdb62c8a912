/*
 * Checks which context answers the engine's static accessors (time scale, current scene manager,
 * preferences, stores) as Application objects start and end. Scopes and reset() fix the order of
 * construction and destruction, and the checks after each step read the statics back. The cases
 * are one application after another, one nested in another, and store sessions opened before or
 * inside an application.
 */
#include "engine/app/application.h"

#include "engine/audio/audio_listener.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/quality_settings.h"
#include "engine/services/share.h"
#include "engine/storage/store_session.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

// What one application changes, the next one never sees: each starts from its own context.
TEST(Application, AFreshApplicationStartsFromACleanSlate) {
    {
        Application first;
        first.addSubsystem(std::make_unique<InputSystem>());
        first.addSubsystem(std::make_unique<PhysicsWorld>());
        // Each value set here differs from what the second application must show (0.25 against 1,
        // level 0 against 2, volume 0.1 against 1), so a leak cannot pass unnoticed.
        Time::setTimeScale(0.25f);
        QualitySettings::setQualityLevel(0);
        AudioListener::setVolume(0.1f);
        AudioListener::setPause(true);
        ShareService::set(std::make_unique<RecordingShareService>());
        ASSERT_TRUE(PlayerPrefs::setInt("kept", 7));
        ASSERT_NE(Input::current(), nullptr);
        ASSERT_NE(PhysicsWorld::current(), nullptr);
        EXPECT_EQ(Application::current(), &first);
        EXPECT_EQ(PlayerPrefs::getInt("kept"), 7);
    }
    EXPECT_EQ(Application::current(), nullptr);
    EXPECT_EQ(SceneManager::current(), nullptr);
    EXPECT_EQ(Input::current(), nullptr);
    Application second;
    EXPECT_EQ(Application::current(), &second);
    EXPECT_EQ(SceneManager::current(), &second.scenes());
    EXPECT_EQ(RoutineScheduler::current(), &second.routines());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(QualitySettings::getQualityLevel(), 2);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_EQ(dynamic_cast<RecordingShareService*>(&ShareService::current()), nullptr);
    // The fallback of -1 tells a missing key from a stored number.
    EXPECT_EQ(PlayerPrefs::getInt("kept", -1), -1) << "the first run's stores were in memory";
    // The second application was given no subsystems, so a non-null pointer here could only be
    // left over from the first.
    EXPECT_EQ(Input::current(), nullptr);
    EXPECT_EQ(PhysicsWorld::current(), nullptr);
}

TEST(Application, AnApplicationInsideAnotherGivesItBackWhenItEnds) {
    Application outer;
    Time::setTimeScale(0.5f);
    {
        Application inner;
        EXPECT_EQ(SceneManager::current(), &inner.scenes());
        EXPECT_FLOAT_EQ(Time::timeScale(), 1);
        // Only the inner application runs a frame; the outer's frame count must still be 0
        // afterwards.
        inner.frame(0.1f);
    }
    EXPECT_EQ(Application::current(), &outer);
    EXPECT_EQ(SceneManager::current(), &outer.scenes());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(outer.time().frameCount, 0u);
}

// The stores are opened before the application (main does, after reading its flags), so the
// application's last hooks still reach the disk; one opened inside it may outlive it.
TEST(Application, StoresOpenWhenItStartsAreItsStores) {
    testing_storage::TempDir dir;
    StoreSession stores(dir.path());
    {
        Application app;
        EXPECT_EQ(&StoreSession::current(), &stores);
        ASSERT_TRUE(PlayerPrefs::setInt("run", 1));
    }
    testing_storage::TempDir other;
    // Held by pointers so that the application can end before the session opened inside it, the
    // reverse of scope order.
    auto late = std::make_unique<Application>();
    auto inside = std::make_unique<StoreSession>(other.path());
    EXPECT_EQ(&StoreSession::current(), inside.get());
    // The other folder has no "run", so the 1 written to the first stores must not show.
    EXPECT_EQ(PlayerPrefs::getInt("run"), 0);
    late.reset();
    inside.reset(); // its application is gone; nothing to give back
    Application next;
    EXPECT_EQ(&StoreSession::current(), &stores);
    EXPECT_EQ(PlayerPrefs::getInt("run"), 1);
}
