// engine/audio/synth.h — the game's sounds, generated procedurally instead of loaded from files.
#pragma once
#include <cstdint>
#include <memory>

namespace engine {
class AudioClip;
}

namespace engine::synth {

inline constexpr int SAMPLE_RATE = 48000;

/// Rubber screeching on tarmac: a wavering, beating squeal over hiss. Mono, loops seamlessly.
[[nodiscard]] std::shared_ptr<const AudioClip> makeTyreSqueal(std::uint32_t seed = 7);
/// Tyres sliding on loose ground: rumble, hiss and the patter of thrown stones. Mono, loops.
[[nodiscard]] std::shared_ptr<const AudioClip> makeGravelSkid(std::uint32_t seed = 11);
/// A body hitting something: `strength` 0 (a knock) .. 1 (a crash with a metal clank and
/// debris); stronger hits are louder, longer and brighter. Mono.
[[nodiscard]] std::shared_ptr<const AudioClip> makeImpact(float strength, std::uint32_t seed = 3);
/// Blast, boom, rolling rumble and crackling debris, about 3 s. Stereo.
[[nodiscard]] std::shared_ptr<const AudioClip> makeExplosion(std::uint32_t seed = 5);
/// A bright rising three-note bell chime for a passed gate. Mono.
[[nodiscard]] std::shared_ptr<const AudioClip> makeCheckpointChime();
/// 16 s of four-chord music at 120 beats per minute (pad, bass, plucked arpeggio with echo,
/// drums). Stereo, loops seamlessly.
[[nodiscard]] std::shared_ptr<const AudioClip> makeMusicLoop();
/// A steady engine note at `rpm` and `throttle`, for sources that only vary its pitch. Mono, loops.
[[nodiscard]] std::shared_ptr<const AudioClip> makeEngineLoop(float rpm = 1500, float throttle = 0.4f);

} // namespace engine::synth
