// engine/audio/audio_generator.h — a sound computed while it plays, instead of read from a clip.
#pragma once

namespace engine {

/// A live voice such as an engine note. `generate` runs on the audio thread (or the thread that
/// renders the mixer); parameters the game changes must therefore be atomics in the generator.
class AudioGenerator {
public:
    virtual ~AudioGenerator() = default;
    /// Writes `frames` mono samples (about -1..1) to `out`. `pitch` scales the generator's
    /// frequencies (1 = as set). Must not allocate or lock.
    virtual void generate(float* out, int frames, float sampleRate, float pitch) = 0;
    /// Playback restarted from the beginning; generators with a tail may clear it.
    virtual void restart() {}
};

} // namespace engine
