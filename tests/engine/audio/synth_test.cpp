// tests/engine/audio/synth_test.cpp
#include "signal.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace engine;
using namespace audio_test;

namespace {

// Takes channel 0 only, so for a stereo clip the result is its left side, not a mix of both.
std::vector<float> mono(const AudioClip& clip) {
    std::vector<float> out(clip.frames());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = clip.sample(i, 0);
    return out;
}

/// Root mean square of the sample-to-sample steps: how much a signal moves from one sample to the next.
float stepRms(const AudioClip& clip, int channel) {
    double sum = 0;
    for (std::size_t i = 1; i < clip.frames(); ++i) {
        const double d = clip.sample(i, channel) - clip.sample(i - 1, channel);
        sum += d * d;
    }
    // There is one step fewer than there are frames, so the clip needs at least two frames.
    return static_cast<float>(std::sqrt(sum / static_cast<double>(clip.frames() - 1)));
}

} // namespace

TEST(SoundLibrary, EverySoundIsCleanAndShapedForItsUse) {
    struct Case {
        const char* name;
        bool loops;
        int channels;
        double minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {"tyre_squeal", true, 1, 1.5, 4},       {"gravel_skid", true, 1, 1.5, 4},
        {"impact_light", false, 1, 0.2, 0.6},   {"impact_medium", false, 1, 0.3, 1},
        {"impact_heavy", false, 1, 0.5, 1.5},   {"explosion", false, 2, 2, 5},
        {"checkpoint_chime", false, 1, 0.5, 2}, {"music_loop", true, 2, 8, 40},
        {"engine_loop", true, 1, 1, 4},
    };
    // A sound added to the library without a row here fails at once, so the table has to grow
    // along with the names.
    ASSERT_EQ(std::size(cases), SoundLibrary::names().size()) << "every named sound has a row here";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto clip = SoundLibrary::byName(c.name);
        ASSERT_NE(clip, nullptr);
        // This compares pointers, not samples: the second lookup must return the very same clip
        // object.
        EXPECT_EQ(clip, SoundLibrary::byName(c.name)) << "made once, then shared";
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_GE(clip->length(), c.minSeconds);
        EXPECT_LE(clip->length(), c.maxSeconds);
        float top = 0;
        for (float s : clip->samples()) {
            ASSERT_TRUE(std::isfinite(s));
            top = std::max(top, std::fabs(s));
        }
        EXPECT_LE(top, 1.0f);
        EXPECT_GT(top, 0.2f) << "loud enough to use at volume 1";
        const std::size_t last = clip->frames() - 1;
        for (int ch = 0; ch < c.channels; ++ch) {
            // A loop is judged by its seam, measured against its own typical step so that noisy
            // and smooth loops are both treated fairly. A one-shot must instead begin and end near
            // zero, because a jump there would be heard as a click.
            if (c.loops) {
                // The jump from the last sample back to the first is no bigger than ordinary steps.
                EXPECT_LT(std::fabs(clip->sample(0, ch) - clip->sample(last, ch)), 3 * stepRms(*clip, ch));
            } else {
                EXPECT_LT(std::fabs(clip->sample(0, ch)), 0.01f) << "starts from silence";
                EXPECT_LT(std::fabs(clip->sample(last, ch)), 0.001f) << "dies away";
            }
        }
    }
}

TEST(SoundLibrary, HarderImpactsAreLouderLongerAndBrighter) {
    // The impacts are made directly, not fetched from the library, so length, peak and brightness
    // can be compared at chosen strengths.
    const auto soft = synth::makeImpact(0.1f), medium = synth::makeImpact(0.5f), hard = synth::makeImpact(1);
    EXPECT_LT(soft->length(), medium->length());
    EXPECT_LT(medium->length(), hard->length());
    EXPECT_LT(peak(mono(*soft)), peak(mono(*medium)));
    EXPECT_LT(peak(mono(*medium)), peak(mono(*hard)));
    EXPECT_LT(brightness(mono(*soft), 48000), brightness(mono(*hard), 48000));
    // Repeatable: the same strength gives the same sound every run.
    EXPECT_EQ(synth::makeImpact(0.5f)->samples(), medium->samples());
    // The bank hands out the nearest prepared strength.
    EXPECT_EQ(SoundLibrary::impact(0.97f), SoundLibrary::byName("impact_heavy"));
    // A strength below the range falls to the lightest impact instead of failing, and 0.97 above
    // goes to the heavy one.
    EXPECT_EQ(SoundLibrary::impact(-3), SoundLibrary::byName("impact_light"));
}

TEST(SoundLibrary, TheExplosionBlastsThenRumblesAway) {
    const auto clip = SoundLibrary::explosion();
    const auto x = mono(*clip);
    const std::size_t rate = static_cast<std::size_t>(clip->sampleRate());
    // The blast is the first quarter second, 12000 frames at 48000 Hz, and the tail is everything
    // after two seconds. The clip must therefore last longer than two seconds for the tail to hold
    // any samples.
    const std::vector<float> blast(x.begin(), x.begin() + rate / 4), tail(x.begin() + 2 * rate, x.end());
    EXPECT_GT(rms(blast), rms(tail) * 4);
    EXPECT_GT(brightness(blast, 48000), brightness(tail, 48000) * 2)
        << "the flash is bright, the rumble deep";
    EXPECT_GT(rms(tail), 0.002f) << "and the rumble is still there after two seconds";
    // Two noise streams: left and right differ, so it sounds wide.
    float difference = 0;
    // Comparing the channels over the first second is enough: one clearly different sample rules
    // out the same signal on both sides.
    for (std::size_t i = 0; i < rate; ++i)
        difference = std::max(difference, std::fabs(clip->sample(i, 0) - clip->sample(i, 1)));
    EXPECT_GT(difference, 0.05f);
}

TEST(SoundLibrary, TheEngineLoopHoldsItsNoteAndTheChimeRingsHigh) {
    // Two firings per revolution make the note rpm / 30, so 1800 rpm should give 60 Hz. The half
    // second measured below is ample for a search that goes down to 20 Hz.
    const auto engineLoop = synth::makeEngineLoop(1800, 0.5f);
    const auto note = mono(*engineLoop);
    EXPECT_NEAR(fundamentalHz(std::vector<float>(note.begin(), note.begin() + 24000), 48000, 20), 60.0f,
                1.5f);
    // The chime is a bell: its energy sits far above the engine's and the music's bass.
    EXPECT_GT(brightness(mono(*SoundLibrary::checkpointChime()), 48000), 0.5f);
    // Brightness shows where the energy lies, while the crossing rate checks the pitch itself, so
    // a dull chime and a low one are caught separately.
    EXPECT_GT(zeroCrossingHz(mono(*SoundLibrary::checkpointChime()), 48000), 900.0f);
}

TEST(SoundLibrary, AnUnknownNameIsAnErrorLineAndNoClip) {
    // The capture must exist before the lookup, or the error line would be logged without being
    // counted. Exactly one line is expected for one failed lookup.
    ScopedLogCapture log;
    EXPECT_EQ(SoundLibrary::byName("kazoo"), nullptr);
    EXPECT_EQ(log->count(LogLevel::Error, "Audio: no synthesized sound named 'kazoo'"), 1);
}
