// engine/audio/audio_device.h — where the mixed sound goes: a sound card, or nowhere.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class Mixer;

/// Pulls the mixer's output. Real devices pull on their own thread; devices without a clock pull
/// in `advance` at the pace of the frames, so clips end on time in headless runs too.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// Starts pulling from `mixer`, which must outlive `close`. Answers false (after one log line)
    /// when the device cannot open; the device then stays silent and paces like a headless one.
    virtual bool open(Mixer& mixer) = 0;
    virtual void close() = 0;
    /// Once a frame, with the real (unscaled) time that passed in s.
    virtual void advance(float seconds) = 0;
    /// True while sound reaches a speaker.
    [[nodiscard]] virtual bool audible() const = 0;
    [[nodiscard]] virtual std::string_view name() const = 0;
};

/// A device without sound: it mixes and drops the frames each `advance`, or, with capture on,
/// keeps them for a test to read.
class HeadlessAudioDevice final : public AudioDevice {
public:
    explicit HeadlessAudioDevice(bool capture = false) : capture_(capture) {}
    bool open(Mixer& mixer) override;
    void close() override { mixer_ = nullptr; }
    void advance(float seconds) override;
    [[nodiscard]] bool audible() const override { return false; }
    [[nodiscard]] std::string_view name() const override { return "headless"; }

    void setCapture(bool capture) { capture_ = capture; }
    /// Every frame mixed while capturing: interleaved stereo at the mixer's rate.
    [[nodiscard]] const std::vector<float>& captured() const { return captured_; }
    void clearCapture() { captured_.clear(); }

private:
    Mixer* mixer_ = nullptr;
    bool capture_;
    double pendingFrames_ = 0;
    std::vector<float> scratch_;
    std::vector<float> captured_;
};

/// The SDL audio device of the window build (float stereo at the mixer's rate). When SDL audio
/// cannot start it logs one line and falls back to headless pacing.
[[nodiscard]] std::unique_ptr<AudioDevice> makeSdlAudioDevice();

} // namespace engine
