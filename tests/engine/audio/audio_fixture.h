// tests/engine/audio/audio_fixture.h — a headless app whose audio output is captured.
#pragma once
#include "tests/support/harness.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_system.h"

#include <memory>

namespace audio_test {

struct AudioHarness {
    engine::Harness h;
    engine::HeadlessAudioDevice* device = nullptr;
    engine::AudioSystem* audio = nullptr;

    AudioHarness() {
        auto dev = std::make_unique<engine::HeadlessAudioDevice>(true);
        device = dev.get();
        audio = &h.app().addSubsystem(std::make_unique<engine::AudioSystem>(std::move(dev)));
    }
    [[nodiscard]] float rate() { return static_cast<float>(audio->mixer().sampleRate()); }
    /// Steps `seconds` of 1/60 s frames and answers the sound they made.
    std::vector<float> run(float seconds) {
        device->clearCapture();
        h.stepSeconds(seconds);
        return device->captured();
    }
};

} // namespace audio_test
