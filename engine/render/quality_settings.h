// engine/render/quality_settings.h — the named quality levels and the one in use.
#pragma once
#include "engine/core/event.h"

#include <string>
#include <vector>

namespace engine {

/// What one level costs and shows.
struct QualityLevel {
    std::string name;
    /// Side of the sun's shadow map in texels; 0: no shadows.
    int shadowResolution = 0;
    /// Filtered (several taps) shadow edges.
    bool softShadows = false;
    /// Shadows reach this far from the camera, in m.
    float shadowDistance = 60;
    /// Share of each emitter's particles that is spawned, 0..1.
    float particleDensity = 1;
    /// Terrain mesh uses every n-th height sample.
    int terrainStep = 1;
    /// Post-processing passes may run (the layers and volumes choose which).
    bool postProcessing = true;
    /// Share of the screen's width and height the 3D scene is drawn at, 0.25..1; the image is
    /// stretched to the screen before the 2D overlay, which keeps every pixel.
    float renderScale = 1;
    /// Ground textures blend the two nearest mipmap levels; off: they read the nearest level
    /// only, half the texture reads of the widest surface on screen.
    bool blendMipmaps = true;
};

/// Class-level state: the list of levels and the current one. The list is, in order,
/// "Fastest", "BatterySafer", "Medium", "HighEnd"; a new application starts at "Medium".
class QualitySettings {
public:
    [[nodiscard]] static std::vector<std::string> names();
    [[nodiscard]] static int levelCount();
    [[nodiscard]] static int getQualityLevel();
    /// Switches to level `index` (clamped). Expensive changes (shadow maps and terrain meshes
    /// rebuilt) happen in the next rendered frame either way; `applyExpensiveChanges` is kept for
    /// callers that state it.
    static void setQualityLevel(int index, bool applyExpensiveChanges = true);
    /// Index of the level with exactly this name, -1 when none.
    [[nodiscard]] static int indexOf(const std::string& name);
    [[nodiscard]] static const QualityLevel& current();
    [[nodiscard]] static const QualityLevel& level(int index);
    /// Raised after every switch with the new index.
    [[nodiscard]] static MulticastEvent<int>& changed();
};

} // namespace engine
