// tests/engine/audio/audio_device_test.cpp
#include "audio_fixture.h"
#include "clips.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;
using namespace audio_test;

// Sixty steps of 1/60 s make 48000 frames at 48 kHz, and 0.0105 s adds 504. The negative step must
// add nothing. The factor 2 is there because each stereo frame holds two samples.
TEST(HeadlessAudioDevice, PullsExactlyTheFramesThatPassed) {
    Mixer mixer;
    HeadlessAudioDevice device(true);
    ASSERT_TRUE(device.open(mixer));
    for (int i = 0; i < 60; ++i)
        device.advance(1.0f / 60);
    device.advance(0.0105f);
    device.advance(-1);
    EXPECT_EQ(device.captured().size(), static_cast<std::size_t>(48000 + 504) * 2);
    EXPECT_FALSE(device.audible());
}

// The half-second clip ends at frame 30, so the checks stand one frame to either side of it. The
// source starts with the scene, without a call to play.
TEST(HeadlessAudioDevice, ClipsEndOnTimeInHeadlessRuns) {
    AudioHarness a;
    AudioSource* source = nullptr;
    a.h.loadScene("S", [&](Scene& s) {
        source = &s.createObject("Beep").addComponent<AudioSource>();
        source->setClip(sine(500, 0.5f));
    });
    a.h.step(29); // 0.483 s
    EXPECT_TRUE(source->isPlaying());
    a.h.step(2); // 0.517 s
    EXPECT_FALSE(source->isPlaying());
}

// The driver name must be in the environment before the device opens, because SDL reads it when
// its audio starts.
TEST(SdlAudioDevice, AMissingDriverLogsOneLineAndFallsBackToSilence) {
    setenv("SDL_AUDIODRIVER", "varok-no-such-driver", 1);
    ScopedLogCapture log;
    AudioSystem audio(makeSdlAudioDevice());
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_FALSE(audio.device().audible());
    EXPECT_EQ(log->count(LogLevel::Error, "Audio: cannot open the sound device"), 1);
    EXPECT_EQ(log->lines().size(), 1u);

    // Silent, it still keeps time, so game code sees clips end as it would with sound.
    auto voice = audio.mixer().createVoice();
    // Ten steps of 1/60 s make 0.167 s, enough to run past the 0.1 s clip.
    voice->setClip(sine(500, 0.1f));
    voice->play();
    for (int i = 0; i < 10; ++i)
        audio.device().advance(1.0f / 60);
    EXPECT_EQ(voice->state(), VoiceState::Stopped);
}

// The inner block destroys the audio system before the last check, so an error logged while
// closing counts too.
TEST(SdlAudioDevice, OpensOnTheDummyDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ScopedLogCapture log;
    {
        AudioSystem audio(makeSdlAudioDevice());
        EXPECT_TRUE(audio.deviceOpen());
        EXPECT_TRUE(audio.device().audible());
        EXPECT_TRUE(log->contains(LogLevel::Info, "Audio: playing through dummy"));
        audio.shutdown();
        EXPECT_FALSE(audio.device().audible());
    }
    EXPECT_EQ(log->count(LogLevel::Error), 0);
}
