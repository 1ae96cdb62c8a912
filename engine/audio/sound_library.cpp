/*
 * Makes each synthesized clip on first request and shares it from then on. An accessor hands
 * `cached` a key and a maker; the maker runs only when the key is absent, and the map keeps its
 * own reference so clips outlive their users. `byName` routes names to these accessors, with the
 * three named impacts landing on levels 0, 2 and 4. One non-recursive mutex guards the map while a
 * maker runs, so a maker must not call back into this library.
 */
#include "engine/audio/sound_library.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>

namespace engine {

namespace {

using Clip = std::shared_ptr<const AudioClip>;

struct Cache {
    std::mutex mutex;
    // `std::less<>` lets `find` compare a string_view directly, without building a string for each
    // lookup.
    std::map<std::string, Clip, std::less<>> clips;
};

Cache& cache() {
    static Cache c;
    return c;
}

// Generation happens under the lock: a second caller waits for the clip instead of making it twice.
Clip cached(std::string_view key, const std::function<Clip()>& make) {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    if (auto it = c.clips.find(key); it != c.clips.end()) return it->second;
    Clip clip = make();
    // Stored only after `make` returns: if it throws, no entry is left behind and the next call
    // tries again.
    c.clips.emplace(std::string(key), clip);
    return clip;
}

// Inverse of the rounding in `impact`: level 3 gives 0.75, which maps back to level 3.
float impactStrength(int level) {
    return static_cast<float>(level) / (SoundLibrary::IMPACT_LEVELS - 1);
}

} // namespace

Clip SoundLibrary::tyreSqueal() {
    return cached("tyre_squeal", [] { return synth::makeTyreSqueal(); });
}
Clip SoundLibrary::gravelSkid() {
    return cached("gravel_skid", [] { return synth::makeGravelSkid(); });
}
Clip SoundLibrary::explosion() {
    return cached("explosion", [] { return synth::makeExplosion(); });
}
Clip SoundLibrary::checkpointChime() {
    return cached("checkpoint_chime", [] { return synth::makeCheckpointChime(); });
}
Clip SoundLibrary::musicLoop() {
    return cached("music_loop", [] { return synth::makeMusicLoop(); });
}
Clip SoundLibrary::engineLoop() {
    return cached("engine_loop", [] { return synth::makeEngineLoop(); });
}

Clip SoundLibrary::impact(float strength) {
    // Strength 0.6 becomes 2.4 and so level 2; 0.65 becomes 2.6 and so level 3. Keying by level
    // bounds the number of cached impacts.
    const int level = static_cast<int>(std::lround(std::clamp(strength, 0.0f, 1.0f) * (IMPACT_LEVELS - 1)));
    return cached("impact_" + std::to_string(level),
                  [level] { return synth::makeImpact(impactStrength(level)); });
}

Clip SoundLibrary::byName(std::string_view name) {
    if (name == "tyre_squeal") return tyreSqueal();
    if (name == "gravel_skid") return gravelSkid();
    if (name == "impact_light") return impact(0);
    if (name == "impact_medium") return impact(0.5f);
    if (name == "impact_heavy") return impact(1);
    if (name == "explosion") return explosion();
    if (name == "checkpoint_chime") return checkpointChime();
    if (name == "music_loop") return musicLoop();
    if (name == "engine_loop") return engineLoop();
    logError("Audio: no synthesized sound named '" + std::string(name) + "'");
    return nullptr;
}

const std::vector<std::string>& SoundLibrary::names() {
    static const std::vector<std::string> all = {"tyre_squeal",      "gravel_skid",  "impact_light",
                                                 "impact_medium",    "impact_heavy", "explosion",
                                                 "checkpoint_chime", "music_loop",   "engine_loop"};
    return all;
}

void SoundLibrary::preload() {
    for (const auto& name : names())
        (void)byName(name);
    // The names above cover levels 0, 2 and 4; this adds 1 and 3, and the repeats are plain cache
    // hits.
    for (int level = 0; level < IMPACT_LEVELS; ++level)
        (void)impact(impactStrength(level));
}

} // namespace engine
