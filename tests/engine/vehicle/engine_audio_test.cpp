// tests/engine/vehicle/engine_audio_test.cpp — a built car's engine is heard and follows the gearbox.
#include "engine/audio/audio_system.h"
#include "engine/audio/engine_sound_source.h"
#include "vehicle_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(VehicleEngineAudio, TheEngineNoteFollowsTheGearboxWhileTheCarDrives) {
    vehicle_test::CarScene scene;
    // Added after the car is built and settled, so the engine source has to start playing within
    // the short run that follows.
    scene.h.app().addSubsystem(std::make_unique<engine::AudioSystem>());
    auto* sound = scene.car->getComponent<engine::EngineSoundSource>();
    auto* engine = scene.car->getComponent<engine::VehicleEngineSound>();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(engine, nullptr);
    scene.seconds(0.1f);
    EXPECT_TRUE(sound->isPlaying());
    // Kept as the baseline: the driven engine must later turn at least 500 rpm faster.
    const float idle = sound->engineSpeed();

    scene.inputs(0, 1);
    scene.seconds(2.0f);
    EXPECT_GT(engine->engineRpm, idle + 500);
    // Equal values show that the rpm reaches the sound source unscaled.
    EXPECT_FLOAT_EQ(sound->engineSpeed(), engine->engineRpm);
    EXPECT_FLOAT_EQ(sound->maxEngineSpeed(), engine->maxEngineRpm);
    EXPECT_GT(sound->throttle(), 0.5f);
}

} // namespace
