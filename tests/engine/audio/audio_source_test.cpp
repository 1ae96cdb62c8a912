// tests/engine/audio/audio_source_test.cpp
#include "audio_fixture.h"
#include "clips.h"
#include "signal.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_library.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace audio_test;

namespace {

// Creates a fresh object for each source and fills in clip and loop before returning, so a
// scene-load callback can go on to adjust the same component. Looping is the default because the
// tests often render longer than their one-second clips last; a test about a clip's end has to
// pass false.
AudioSource& addSource(Scene& s, const std::string& name, std::shared_ptr<const AudioClip> clip,
                       bool loop = true) {
    auto& source = s.createObject(name).addComponent<AudioSource>();
    source.setClip(std::move(clip));
    source.loop = loop;
    return source;
}

} // namespace

TEST(AudioSource, ListenerVolumeZeroSilencesSoundsButNotMusic) {
    AudioHarness a;
    AudioSource *sound = nullptr, *music = nullptr;
    a.h.loadScene("Race", [&](Scene& s) {
        sound = &addSource(s, "Engine", SoundLibrary::engineLoop());
        // Hard left for the sound and hard right for the music let one stereo render measure both:
        // channel 0 holds only the engine, channel 1 only the music.
        sound->setPanStereo(-1);
        music = &addSource(s, "Music", SoundLibrary::musicLoop());
        music->setPanStereo(1);
        music->ignoreListenerVolume = true;
    });
    a.h.step();
    const auto both = a.run(1);
    EXPECT_GT(rms(channel(both, 0)), 0.05f);
    EXPECT_GT(rms(channel(both, 1)), 0.05f);

    AudioListener::setVolume(0); // the sound switch off
    a.h.step();                  // the change lands at the next sync
    const auto muted = a.run(1);
    EXPECT_EQ(peak(channel(muted, 0)), 0.0f) << "sounds are silent";
    // The second render covers a later stretch of the music loop, so its level is compared within
    // a tolerance rather than sample for sample.
    EXPECT_NEAR(rms(channel(muted, 1)), rms(channel(both, 1)), 0.03f) << "music plays on as before";
    EXPECT_TRUE(sound->isPlaying()) << "a muted sound still runs";

    // Ignoring the listener volume leaves the source's own volume in force. With both at zero, the
    // two channels must be exactly silent.
    music->setVolume(0); // the music switch off
    a.h.step();
    EXPECT_EQ(peak(a.run(0.5f)), 0.0f);

    // Only the listener volume comes back and nobody calls play again, so hearing channel 0 proves
    // that the muted engine loop kept running.
    AudioListener::setVolume(1);
    a.h.step();
    EXPECT_GT(rms(channel(a.run(0.5f), 0)), 0.05f);
}

TEST(AudioSource, EnablingPlaysOnAwakeAndDisablingStops) {
    AudioHarness a;
    AudioSource *eager = nullptr, *waiting = nullptr;
    a.h.loadScene("S", [&](Scene& s) {
        eager = &addSource(s, "Eager", sine(200, 1));
        eager->setPanStereo(-1);
        waiting = &addSource(s, "Waiting", sine(300, 1));
        waiting->setPanStereo(1);
        // The flag is cleared inside the load callback, since a source that plays on awake is
        // already playing when loadScene returns.
        waiting->playOnAwake = false;
    });
    EXPECT_TRUE(eager->isPlaying());
    EXPECT_FALSE(waiting->isPlaying());
    auto out = a.run(0.5f);
    // A sine of amplitude 0.5 has an rms of about 0.354, so a floor of 0.3 asks for nearly full
    // level, not just some sound.
    EXPECT_GT(rms(channel(out, 0)), 0.3f);
    EXPECT_EQ(peak(channel(out, 1)), 0.0f);

    waiting->play();
    eager->setEnabled(false);
    EXPECT_FALSE(eager->isPlaying());
    // isPlaying answers straight after play or setEnabled, but the rendered sound is checked only
    // after a step has carried the change to the mixer.
    a.h.step();
    out = a.run(0.5f);
    EXPECT_EQ(peak(channel(out, 0)), 0.0f);
    EXPECT_GT(rms(channel(out, 1)), 0.3f);

    waiting->sceneObject().setActive(false);
    EXPECT_FALSE(waiting->isPlaying()) << "an inactive object's source stops";
    eager->setEnabled(true);
    EXPECT_TRUE(eager->isPlaying()) << "enabled again, it plays on awake again";
    a.h.step();
    out = a.run(0.5f);
    EXPECT_GT(rms(channel(out, 0)), 0.3f);
    EXPECT_EQ(peak(channel(out, 1)), 0.0f);
}

TEST(AudioSource, PlayOnADisabledSourceWarnsAndStaysSilent) {
    AudioHarness a;
    AudioSource* source = nullptr;
    a.h.loadScene("S", [&](Scene& s) {
        source = &addSource(s, "Horn", sine(400, 1));
        source->playOnAwake = false;
        source->setEnabled(false);
    });
    // The source was disabled during loading, so this call must be refused: no playing state, a
    // warning that names the object, and no output.
    source->play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(
        a.h.log().contains(LogLevel::Warning, "Audio: cannot play the disabled audio source on 'Horn'"));
    EXPECT_EQ(peak(a.run(0.2f)), 0.0f);
}

TEST(AudioSource, ClipsEndByThemselvesUnlessLooped) {
    AudioHarness a;
    AudioSource *once = nullptr, *looped = nullptr;
    a.h.loadScene("S", [&](Scene& s) {
        once = &addSource(s, "Once", sine(200, 0.3f), false);
        looped = &addSource(s, "Looped", sine(200, 0.3f), true);
    });
    // Twenty steps of about 1/60 s straddle the 0.3 s clip: after ten it is still inside at 0.17
    // s, after twenty it is past the end at 0.33 s. The finished source then reports time 0, while
    // the looped one carries on.
    a.h.step(10); // 0.17 s
    EXPECT_TRUE(once->isPlaying());
    EXPECT_GT(once->time(), 0.1f);
    a.h.step(10); // 0.33 s
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(once->time(), 0.0f);
    EXPECT_TRUE(looped->isPlaying());
    once->play();
    EXPECT_TRUE(once->isPlaying()) << "play answers at once, before the mixer hears of it";
    // The mixer last knew this source as finished. The step checks that syncing with it does not
    // overwrite the new play with that old stopped state.
    a.h.step();
    EXPECT_TRUE(once->isPlaying());
}

TEST(AudioSource, PauseAndListenerPauseHoldSoundsButNotThoseIgnoringIt) {
    AudioHarness a;
    AudioSource *sound = nullptr, *menu = nullptr;
    a.h.loadScene("S", [&](Scene& s) {
        sound = &addSource(s, "Sound", sine(200, 1));
        sound->setPanStereo(-1);
        menu = &addSource(s, "Menu", sine(300, 1));
        menu->setPanStereo(1);
        menu->ignoreListenerPause = true;
    });
    a.h.step(6);
    sound->pause();
    EXPECT_FALSE(sound->isPlaying());
    // The pause must reach the mixer before the position is read; a value taken earlier could
    // still move and spoil the comparison with `held`.
    a.h.step();
    const float held = sound->time();
    auto out = a.run(0.5f);
    EXPECT_EQ(peak(channel(out, 0)), 0.0f);
    EXPECT_FLOAT_EQ(sound->time(), held);
    sound->unPause();
    EXPECT_TRUE(sound->isPlaying());
    a.h.step();
    EXPECT_GT(sound->time(), held) << "goes on from where it was held";

    AudioListener::setPause(true); // the race pause
    a.h.step();
    const float before = sound->time();
    out = a.run(0.5f);
    EXPECT_EQ(peak(channel(out, 0)), 0.0f);
    EXPECT_GT(rms(channel(out, 1)), 0.3f) << "a source that ignores the pause plays on";
    EXPECT_FLOAT_EQ(sound->time(), before);
    // The two pauses answer differently: the source's own pause makes isPlaying false, while the
    // listener's pause leaves it true and only freezes the time and the output.
    EXPECT_TRUE(sound->isPlaying()) << "held by the listener, not stopped";

    AudioListener::setPause(false);
    a.h.step();
    EXPECT_GT(rms(channel(a.run(0.5f), 0)), 0.3f);
}

TEST(AudioSource, ThreeDSourcesFadeWithDistanceAndPanTowardsTheirSide) {
    struct Case {
        AudioRolloff rolloff;
        float distance;
        float expectedGain;
    };
    // With min 2 and max 16, the logarithmic gain is min / distance: 2/4 = 0.5 and 2/16 = 0.125.
    // The linear one is (max - distance) / (max - min): (16 - 9) / 14 = 0.5, and 0 beyond the max.
    // Nearer than the min, both stay at 1.
    const Case cases[] = {
        {AudioRolloff::Logarithmic, 0.5f, 1},
        {AudioRolloff::Logarithmic, 4, 0.5f},
        {AudioRolloff::Logarithmic, 16, 0.125f},
        {AudioRolloff::Logarithmic, 100, 0.125f}, // held past max
        {AudioRolloff::Linear, 2, 1},
        {AudioRolloff::Linear, 9, 0.5f},
        {AudioRolloff::Linear, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rolloff " << static_cast<int>(c.rolloff) << " at " << c.distance);
        AudioHarness a;
        AudioSource* source = nullptr;
        a.h.loadScene("S", [&](Scene& s) {
            auto& ears = s.createObject("Camera");
            ears.addComponent<AudioListener>();
            ears.transform().setEulerAngles({0, 90, 0}); // facing +X: its right is -Z
            source = &addSource(s, "Source", sine(250, 1));
            source->setSpatialBlend(1);
            source->rolloff = c.rolloff;
            source->minDistance = 2;
            source->maxDistance = 16;
            source->transform().setPosition({0, 0, -c.distance}); // on the listener's right
        });
        a.h.step();
        const auto out = a.run(0.5f);
        const float left = rms(channel(out, 0)), right = rms(channel(out, 1));
        const float full = 0.5f / std::sqrt(2.0f);
        // The louder ear carries the distance gain, so the level is taken from the maximum of both
        // channels and the side is checked on its own below.
        EXPECT_NEAR(std::max(left, right), full * c.expectedGain, 0.015f);
        // At zero gain both ears are silent and a strict less-than between them would fail, so the
        // side is compared only when something is heard.
        if (c.expectedGain > 0) {
            EXPECT_LT(left, right * 0.3f) << "heard on the right";
        }
        EXPECT_FLOAT_EQ(source->distanceGain(c.distance), c.expectedGain);
    }
}

TEST(AudioSource, WithoutAListenerA3DSourceIsHeardAs2D) {
    AudioHarness a;
    a.h.loadScene("S", [&](Scene& s) {
        auto& source = addSource(s, "Far", sine(250, 1));
        source.setSpatialBlend(1);
        source.transform().setPosition({500, 0, 0});
    });
    a.h.step();
    // Full level in the left ear, from 500 units along +X, shows that neither distance nor panning
    // is applied when the scene has no listener.
    EXPECT_NEAR(rms(channel(a.run(0.5f), 0)), 0.5f / std::sqrt(2.0f), 0.01f);
}

TEST(AudioSource, OneShotsLayerOverThePlayingSoundAndEndByThemselves) {
    AudioHarness a;
    AudioSource* source = nullptr;
    // Constant clips turn mixing into plain addition, so a single sample tells which sounds are
    // layered.
    a.h.loadScene("S", [&](Scene& s) { source = &addSource(s, "Car", constant(0.1f, 1), true); });
    a.h.step();
    source->playOneShot(constant(0.2f, 0.2f));
    source->playOneShot(constant(0.2f, 0.2f), 0.5f);
    a.h.step();
    const auto out = a.run(0.1f);
    // The loop gives 0.1, the first shot 0.2 and the second 0.2 * 0.5 = 0.1, which makes 0.4.
    // Index 200 is the left sample of frame 100.
    EXPECT_NEAR(out[200], 0.1f + 0.2f + 0.1f, 1e-4f);
    // Twelve steps are about 0.2 s, which together with the time already rendered outlasts the 0.2
    // s shots. Only the loop's voice should remain.
    a.h.step(12);
    EXPECT_NEAR(a.run(0.05f)[200], 0.1f, 1e-5f) << "the shots ended";
    EXPECT_EQ(a.audio->mixer().voiceCount(), 1) << "and their voices were handed back";

    // This shot lasts a full second, so the silence below comes from stop and not from the clip
    // running out.
    source->playOneShot(constant(0.2f, 1));
    a.h.step();
    source->stop();
    a.h.step();
    EXPECT_EQ(peak(a.run(0.1f)), 0.0f) << "stop ends the one-shots too";
}

TEST(AudioSource, DestroyedSourcesFreeTheirVoicesAndANewAppResetsTheListener) {
    {
        AudioHarness a;
        SceneObject* holder = nullptr;
        a.h.loadScene("S", [&](Scene& s) { holder = &addSource(s, "Gone", sine(200, 1)).sceneObject(); });
        a.h.step();
        EXPECT_EQ(a.audio->mixer().voiceCount(), 1);
        a.h.scenes().destroy(*holder);
        a.h.step(2);
        EXPECT_EQ(a.audio->mixer().voiceCount(), 0);
        EXPECT_EQ(peak(a.run(0.1f)), 0.0f);
        // The listener's volume and pause are static, so they are left changed here on purpose.
        // The block ends the first harness before the next one starts, and the new one must bring
        // back volume 1 and no pause.
        AudioListener::setVolume(0.2f);
        AudioListener::setPause(true);
    }
    AudioHarness fresh;
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_FALSE(AudioListener::pause());
}
