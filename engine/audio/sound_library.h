// engine/audio/sound_library.h — the synthesized sounds by name, made once and shared.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;

/// Class-level cache of the generated clips: each is made on first use (or by `preload`, which a
/// loading screen calls) and shared by every source after that. Thread-safe.
class SoundLibrary {
public:
    [[nodiscard]] static std::shared_ptr<const AudioClip> tyreSqueal();
    [[nodiscard]] static std::shared_ptr<const AudioClip> gravelSkid();
    [[nodiscard]] static std::shared_ptr<const AudioClip> explosion();
    [[nodiscard]] static std::shared_ptr<const AudioClip> checkpointChime();
    [[nodiscard]] static std::shared_ptr<const AudioClip> musicLoop();
    [[nodiscard]] static std::shared_ptr<const AudioClip> engineLoop();
    /// The prepared impact nearest to `strength` (0..1, clamped) out of `IMPACT_LEVELS`; play it at
    /// a volume that follows the strength too.
    [[nodiscard]] static std::shared_ptr<const AudioClip> impact(float strength);

    /// "tyre_squeal", "gravel_skid", "impact_light", "impact_medium", "impact_heavy", "explosion",
    /// "checkpoint_chime", "music_loop", "engine_loop"; null and an error line for any other.
    [[nodiscard]] static std::shared_ptr<const AudioClip> byName(std::string_view name);
    [[nodiscard]] static const std::vector<std::string>& names();
    /// Makes every sound now.
    static void preload();

    static constexpr int IMPACT_LEVELS = 5;
};

} // namespace engine
