// engine/audio/audio_system.h — the frame loop's audio module: sources to mixer, mixer to device.
#pragma once
#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"
#include "engine/core/subsystem.h"

#include <memory>

namespace engine {

/// Owns the mixer and the output device. Each frame, after the late updates, it hands the listener
/// volume and pause and every audio source's commands and settings to the mixer, then lets a
/// device without its own clock pull that frame's share of sound.
class AudioSystem final : public Subsystem {
public:
    /// Opens `device` at once (a headless one when null); a device that fails stays silent.
    explicit AudioSystem(std::unique_ptr<AudioDevice> device = nullptr,
                         int sampleRate = Mixer::DEFAULT_SAMPLE_RATE);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    [[nodiscard]] Mixer& mixer() { return mixer_; }
    [[nodiscard]] AudioDevice& device() { return *device_; }
    /// False when the device failed to open.
    [[nodiscard]] bool deviceOpen() const { return deviceOpen_; }

    /// Applies the listener and every source to the mixer now (the frame loop calls it in `render`).
    void sync();
    void render() override;
    void shutdown() override;

private:
    Mixer mixer_;
    std::unique_ptr<AudioDevice> device_;
    bool deviceOpen_ = false;
};

} // namespace engine
