// The SDL2 audio output; SDL stays inside this file.
#include "engine/audio/audio_device.h"

#include "engine/audio/mixer.h"
#include "engine/core/log.h"

#include <SDL.h>

#include <string>

namespace engine {

namespace {

// Lets SDL's callback thread pull from the mixer, or, while no device is open, lets `fallback_`
// consume it on the game's clock so that voices still advance and end. A failed `open` returns
// false yet leaves the fallback running.
class SdlAudioDevice final : public AudioDevice {
public:
    ~SdlAudioDevice() override { close(); }

    bool open(Mixer& mixer) override {
        close();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(mixer, SDL_GetError());
        subsystemUp_ = true;
        SDL_AudioSpec want{};
        want.freq = mixer.sampleRate();
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        // At 48000 Hz this is about 21 ms of sound per callback.
        want.samples = 1024;
        want.callback = &SdlAudioDevice::pull;
        // The callback uses this raw pointer, so the mixer must live until `close` has returned.
        want.userdata = &mixer;
        SDL_AudioSpec have{};
        // No allowed changes: SDL converts to whatever the hardware takes.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) return fail(mixer, SDL_GetError());
        // SDL opens devices paused; callbacks start only here.
        SDL_PauseAudioDevice(device_, 0);
        const char* driver = SDL_GetCurrentAudioDriver();
        logInfo("Audio: playing through " + std::string(driver ? driver : "SDL") + " at " +
                std::to_string(mixer.sampleRate()) + " Hz");
        return true;
    }

    void close() override {
        if (device_ != 0) {
            SDL_CloseAudioDevice(device_); // waits for a running callback
            device_ = 0;
        }
        // The device goes first, then the subsystem it runs on. SDL counts its inits, so the flag
        // pairs each successful one with a single quit.
        if (subsystemUp_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            subsystemUp_ = false;
        }
        fallback_.close();
    }

    void advance(float seconds) override {
        if (device_ == 0) fallback_.advance(seconds);
    }
    [[nodiscard]] bool audible() const override { return device_ != 0; }
    [[nodiscard]] std::string_view name() const override { return device_ != 0 ? "sdl" : "sdl (silent)"; }

private:
    static void SDLCALL pull(void* userdata, Uint8* stream, int length) {
        auto* mixer = static_cast<Mixer*>(userdata);
        // `length` is in bytes: 8192 bytes / 8 per stereo frame = 1024 frames.
        mixer->mix(reinterpret_cast<float*>(stream), length / static_cast<int>(2 * sizeof(float)));
    }

    bool fail(Mixer& mixer, const char* why) {
        // Logged before the shutdown below, since `why` may point into SDL's error buffer, which
        // later SDL calls can overwrite.
        logError("Audio: cannot open the sound device (" + std::string(why ? why : "unknown error") +
                 "); the game goes on without sound");
        if (subsystemUp_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            subsystemUp_ = false;
        }
        fallback_.open(mixer);
        return false;
    }

    SDL_AudioDeviceID device_ = 0;
    bool subsystemUp_ = false;
    HeadlessAudioDevice fallback_;
};

} // namespace

std::unique_ptr<AudioDevice> makeSdlAudioDevice() {
    return std::make_unique<SdlAudioDevice>();
}

} // namespace engine
