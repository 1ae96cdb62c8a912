// tests/engine/audio/mixer_test.cpp
#include "clips.h"
#include "signal.h"

#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using namespace audio_test;

namespace {

// Parameters are set before play, so the voice starts with its final volume, pan and looping. The
// returned pointer lets a test read the voice's state or release it; a null clip is allowed and is
// used below.
std::shared_ptr<Voice> start(Mixer& mixer, std::shared_ptr<const AudioClip> clip, VoiceParams params = {}) {
    auto voice = mixer.createVoice();
    voice->setClip(std::move(clip));
    voice->setParams(params);
    voice->play();
    return voice;
}

} // namespace

TEST(Mixer, VolumeScalesLevelAndPitchScalesFrequencyAndLength) {
    struct Case {
        float volume, pitch;
    };
    const Case cases[] = {{1, 1}, {0.5f, 1}, {0.25f, 2}, {1, 0.5f}, {0.8f, 1.5f}};
    const float reference = rms(channel(Mixer().render(0), 0)); // empty mixer: silence
    EXPECT_EQ(reference, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pitch " << c.pitch);
        Mixer mixer;
        auto voice = start(mixer, sine(300, 1.0f), {.volume = c.volume, .pitch = c.pitch});
        const auto out = mixer.render(0.4);
        // The first 1024 frames are left out so that the start of the voice does not pull down the
        // measured level.
        const auto left = channel(out, 0, 1024), right = channel(out, 1, 1024);
        EXPECT_NEAR(rms(left), 0.5f / std::sqrt(2.0f) * c.volume, 0.01f);
        EXPECT_NEAR(rms(right), rms(left), 1e-6f) << "a centred mono clip is the same in both ears";
        EXPECT_NEAR(zeroCrossingHz(left, RATE), 300 * c.pitch, 1.0f);
        // A one-second clip played at pitch p lasts 1/p seconds.
        (void)mixer.render(1 / c.pitch - 0.4 - 0.02);
        // The two renders bracket the end by 0.02 s on either side. At pitch 1.5 the clip lasts
        // 0.667 s: it still plays at 0.647 s and has stopped by 0.687 s. A new case needs 1 /
        // pitch above 0.42, or the first of these renders would get a negative length.
        EXPECT_EQ(voice->state(), VoiceState::Playing);
        (void)mixer.render(0.04);
        EXPECT_EQ(voice->state(), VoiceState::Stopped);
    }
}

TEST(Mixer, ClipsEndUnlessLoopedAndLoopsWrapWithoutAGap) {
    Mixer mixer;
    auto once = start(mixer, constant(0.3f, 0.25f), {.pan = -1});
    auto looped = start(mixer, constant(0.3f, 0.25f), {.pan = 1, .loop = true});
    const auto out = mixer.render(1.0);
    EXPECT_EQ(once->state(), VoiceState::Stopped);
    EXPECT_EQ(looped->state(), VoiceState::Playing);
    // A quarter of a second is 12000 frames, so the last sounding frame is 11999. The silence
    // check starts at 12001 and leaves the boundary frame itself open.
    const std::size_t end = RATE / 4;
    EXPECT_NEAR(channel(out, 0, end - 10, end)[0], 0.3f, 1e-5f);
    EXPECT_EQ(peak(channel(out, 0, end + 1)), 0.0f) << "nothing after a clip's end";
    const auto loop = channel(out, 1, 1);
    // One second holds several passes of the 0.25 s clip. A gap at any wrap would show up as a
    // minimum below 0.3.
    EXPECT_NEAR(*std::min_element(loop.begin(), loop.end()), 0.3f, 1e-5f) << "no dropped sample at the wrap";
    EXPECT_NEAR(once->time(), 0, 1e-9) << "a finished clip rewinds";
}

TEST(Mixer, PauseHoldsThePlaceAndResumeGoesOn) {
    Mixer mixer;
    auto voice = start(mixer, sine(200, 2.0f), {.loop = false});
    (void)mixer.render(0.5);
    voice->pause();
    EXPECT_EQ(voice->state(), VoiceState::Paused);
    const auto paused = mixer.render(0.5);
    EXPECT_EQ(peak(paused), 0.0f);
    EXPECT_NEAR(voice->time(), 0.5, 1e-6);
    voice->resume();
    const auto resumed = mixer.render(0.5);
    EXPECT_NEAR(voice->time(), 1.0, 1e-6);
    EXPECT_GT(rms(channel(resumed, 0, 256, 768)), 0.33f);
    // Resuming fades in over one block instead of jumping in mid-wave.
    EXPECT_LT(std::fabs(resumed[0]), 0.01f);
    // Pausing a stopped voice or resuming a playing one changes nothing.
    voice->stop();
    voice->pause();
    EXPECT_EQ(voice->state(), VoiceState::Stopped);
    // The voice stood at 1.0 s before stop, so the zero time below shows that stop gives up the
    // place, unlike pause. The resume that follows must not disturb the fresh start either.
    voice->play();
    voice->resume();
    EXPECT_EQ(voice->state(), VoiceState::Playing);
    EXPECT_NEAR(voice->time(), 0, 1e-9);
}

TEST(Mixer, ListenerVolumeAndPauseSpareVoicesThatIgnoreThem) {
    struct Case {
        float listenerVolume;
        bool listenerPaused;
        float soundLevel, musicLevel, menuLevel; // relative rms heard
    };
    // Each exemption covers one control only. Music ignores the volume but still falls silent when
    // paused, and the menu sound ignores the pause but still follows the volume, so the last row
    // silences all three.
    const Case cases[] = {
        {1, false, 1, 1, 1}, {0.5f, false, 0.5f, 1, 0.5f}, {0, false, 0, 1, 0},
        {1, true, 0, 0, 1},  {0, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.listenerVolume << " paused " << c.listenerPaused);
        Mixer mixer;
        auto sound = start(mixer, sine(220, 1), {.pan = -1, .loop = true});
        auto music = start(mixer, sine(330, 1), {.pan = 1, .loop = true, .ignoreListenerVolume = true});
        mixer.setListenerVolume(c.listenerVolume);
        mixer.setListenerPaused(c.listenerPaused);
        const auto out = mixer.render(0.3);
        const float full = 0.5f / std::sqrt(2.0f);
        EXPECT_NEAR(rms(channel(out, 0, 512)), full * c.soundLevel, 0.01f) << "sound";
        EXPECT_NEAR(rms(channel(out, 1, 512)), full * c.musicLevel, 0.01f) << "music";

        // The menu sound is centred and would spill into both measured channels, so it gets a
        // mixer of its own with the same listener settings.
        Mixer menu;
        auto click = start(menu, sine(440, 1), {.loop = true, .ignoreListenerPause = true});
        menu.setListenerVolume(c.listenerVolume);
        menu.setListenerPaused(c.listenerPaused);
        EXPECT_NEAR(rms(channel(menu.render(0.3), 0, 512)), full * c.menuLevel, 0.01f) << "menu sound";
    }
}

TEST(Mixer, LimiterLeavesNormalLevelsAloneAndKeepsLoudSumsInside) {
    // Below the knee the output is the exact sum.
    Mixer quiet;
    auto a = start(quiet, constant(0.3f, 1), {.loop = true});
    auto b = start(quiet, constant(0.4f, 1), {.loop = true});
    const auto out = quiet.render(0.05);
    EXPECT_FLOAT_EQ(out[1000], 0.7f);

    Mixer loud;
    std::vector<std::shared_ptr<Voice>> voices;
    // Sixteen full-scale sines from 100 to 655 Hz can add up to far more than 1, which drives the
    // limiter well past its knee.
    for (int i = 0; i < 16; ++i)
        voices.push_back(start(loud, sine(100 + 37 * i, 1, 1.0f), {.loop = true}));
    const auto hot = loud.render(0.5);
    EXPECT_LT(peak(hot), 1.0f);
    for (float s : hot)
        ASSERT_TRUE(std::isfinite(s));
    // The curve is smooth and keeps order: louder in, louder out, never past 1.
    float previous = 0;
    // The sweep goes to 20, beyond the 16 that the voices above could reach. Equal neighbours are
    // accepted because the curve flattens towards 1, where close inputs can round to the same
    // float.
    for (float x = 0; x <= 20; x += 0.05f) {
        const float y = softLimit(x);
        EXPECT_GE(y, previous);
        EXPECT_LT(y, 1.0f);
        EXPECT_FLOAT_EQ(softLimit(-x), -y);
        previous = y;
    }
    // At the knee the output equals the input, so the untouched range and the curved one join
    // without a jump.
    EXPECT_FLOAT_EQ(softLimit(Mixer::LIMITER_KNEE), Mixer::LIMITER_KNEE);
    // A NaN becomes silence instead of passing into the output.
    EXPECT_EQ(softLimit(std::nanf("")), 0.0f);
}

TEST(Mixer, ReleasedVoicesLeaveTheMix) {
    Mixer mixer;
    auto a = start(mixer, constant(0.2f, 1), {.loop = true});
    auto b = start(mixer, constant(0.2f, 1), {.loop = true});
    EXPECT_EQ(mixer.voiceCount(), 2);
    a->release();
    const auto out = mixer.render(0.01);
    // The count is read after a render, by which time the released voice must have left the mixer.
    EXPECT_EQ(mixer.voiceCount(), 1);
    EXPECT_FLOAT_EQ(out[100], 0.2f);
}

TEST(Mixer, AVoiceWithNothingToPlayStopsAtOnce) {
    Mixer mixer;
    // An empty clip and a missing one are separate cases; one short render must bring both voices
    // to Stopped without any sound.
    auto empty = start(mixer, AudioClip::make("empty", 1, RATE, {}));
    auto none = start(mixer, nullptr);
    const auto out = mixer.render(0.01);
    EXPECT_EQ(empty->state(), VoiceState::Stopped);
    EXPECT_EQ(none->state(), VoiceState::Stopped);
    EXPECT_EQ(peak(out), 0.0f);
}
