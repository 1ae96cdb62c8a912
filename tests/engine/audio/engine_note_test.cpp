// tests/engine/audio/engine_note_test.cpp
#include "audio_fixture.h"
#include "signal.h"

#include "engine/audio/engine_note.h"
#include "engine/audio/engine_sound_source.h"
#include "engine/audio/mixer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace audio_test;

namespace {

struct NoteRig {
    Mixer mixer;
    std::shared_ptr<EngineNote> note = std::make_shared<EngineNote>();
    std::shared_ptr<Voice> voice = mixer.createVoice();
    NoteRig(float rpm, float throttle) {
        note->setEngineSpeed(rpm);
        note->setThrottle(throttle);
        voice->setGenerator(note);
        voice->setParams({.loop = true});
        voice->play();
    }
    /// Left channel of `seconds` rendered, without the first `settle` s.
    std::vector<float> render(double seconds, double settle = 0) {
        auto out = mixer.render(seconds);
        return channel(out, 0, static_cast<std::size_t>(settle * mixer.sampleRate()));
    }
};

} // namespace

TEST(EngineNote, FundamentalRisesInStepWithEngineSpeed) {
    const float speeds[] = {1000, 2000, 3500, 5000, 6500};
    float previous = 0;
    for (float rpm : speeds) {
        NoteRig rig(rpm, 0.5f);
        const float hz = fundamentalHz(rig.render(0.4, 0.1), 48000, 20);
        SCOPED_TRACE(rpm);
        // A four-cylinder four-stroke fires twice per revolution.
        EXPECT_NEAR(hz, rpm / 30.0f, rpm / 30.0f * 0.04f);
        EXPECT_GT(hz, previous * 1.2f);
        previous = hz;
    }
}

TEST(EngineNote, FollowsSpeedChangesWhilePlaying) {
    NoteRig rig(1500, 0.6f);
    const float low = fundamentalHz(rig.render(0.5, 0.1), 48000);
    rig.note->setEngineSpeed(4500);
    const auto after = rig.render(0.5);
    // The glide is short: a tenth of a second later the new note is there.
    const float high = fundamentalHz(std::vector<float>(after.begin() + 4800, after.end()), 48000);
    EXPECT_NEAR(high / low, 3.0f, 0.12f);
    // No click at the change: the largest step between samples stays near the steady one.
    float across = 0, steady = 0;
    for (std::size_t i = 1; i < 2400; ++i)
        across = std::max(across, std::fabs(after[i] - after[i - 1]));
    for (std::size_t i = 12001; i < after.size(); ++i)
        steady = std::max(steady, std::fabs(after[i] - after[i - 1]));
    EXPECT_LT(across, steady * 1.5f);
}

TEST(EngineNote, ThrottleMakesItLouderAndBrighter) {
    NoteRig coasting(3000, 0.0f), pulling(3000, 1.0f);
    const auto off = coasting.render(0.5, 0.1), on = pulling.render(0.5, 0.1);
    EXPECT_GT(rms(on), rms(off) * 1.6f);
    EXPECT_GT(brightness(on, 48000), brightness(off, 48000) * 1.3f);
    EXPECT_LT(peak(on), 1.0f);
    // Under idle speed it idles rather than falling silent or sinking in pitch.
    NoteRig stalled(0, 0.0f);
    const auto idle = stalled.render(0.5, 0.1);
    EXPECT_GT(rms(idle), 0.01f);
    EXPECT_NEAR(fundamentalHz(idle, 48000), 800 / 30.0f, 1.5f);
}

TEST(EngineSoundSource, AVehicleDrivesItFrameByFrame) {
    AudioHarness a;
    EngineSoundSource* engine = nullptr;
    a.h.loadScene("Car", [&](Scene& s) {
        engine = &s.createObject("Car").addComponent<EngineSoundSource>();
        engine->setMaxEngineSpeed(7000);
    });
    a.h.step();
    EXPECT_TRUE(engine->isPlaying()) << "looped and started on enable";
    EXPECT_FLOAT_EQ(engine->maxEngineSpeed(), 7000);

    engine->setEngineSpeed(2000);
    engine->setThrottle(0.3f);
    const float slow = fundamentalHz(channel(a.run(0.5f), 0, 4800), a.rate());
    engine->setEngineSpeed(5000);
    engine->setThrottle(1);
    const float fast = fundamentalHz(channel(a.run(0.5f), 0, 4800), a.rate());
    EXPECT_FLOAT_EQ(engine->engineSpeed(), 5000);
    EXPECT_NEAR(fast / slow, 2.5f, 0.1f);

    // The source's pitch scales the note on top, as a computer car's gear-by-gear pitch does.
    engine->setPitch(1.5f);
    const float pitched = fundamentalHz(channel(a.run(0.5f), 0, 4800), a.rate());
    EXPECT_NEAR(pitched / fast, 1.5f, 0.06f);
}
