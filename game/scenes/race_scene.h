// game/scenes/race_scene.h — turns a map into its race scene (named after the map) and builds
// the app-wide object that carries the catalogue and the display resources across scenes.
#pragma once
#include "engine/core/math.h"
#include "game/scenes/map_data.h"

#include <filesystem>

namespace engine {
class Scene;
class SceneManager;
class SceneObject;
} // namespace engine

class RaceScene {
public:
    RaceScene() = delete;

    static constexpr const char* APP_WIDE_OBJECT = "AppWide";
    /// Sprite paths of the medal pictures the app-wide resources name; the window draws them.
    static constexpr const char* MEDAL_GOLD = "ui/medal_gold";
    static constexpr const char* MEDAL_SILVER = "ui/medal_silver";
    static constexpr const char* MEDAL_BRONZE = "ui/medal_bronze";
    static constexpr const char* MEDAL_NONE = "ui/medal_none";
    static constexpr const char* CAMERA_TAG = "MainCamera";
    /// The solid frame of every gate and finish line: an object of this name under the trigger,
    /// standing on the trigger's floor, with pillars, beam and (at the finish) the banner.
    static constexpr const char* GATE_FRAME = "Look";
    static constexpr float GATE_THICKNESS = 0.45f;
    /// Inner width and height in m of the frame around a trigger of `triggerSize`.
    [[nodiscard]] static engine::Vec2 gateOpening(const engine::Vec3& triggerSize);

    /// Creates every object of a race on `map`: pause menu with its panel, rules, clock, countdown,
    /// car loader with one entry per layout, driving controls, HUD, finish screen, ghost with its
    /// gap display, race camera, terrain and the layouts' objects, gates, finish lines, explosives
    /// and movable objects that a restart puts back.
    static void build(engine::Scene& scene, const MapData& map);
    /// Adds the race scene of `map` to the build list under the map's name; answers its index.
    static int registerScene(engine::SceneManager& scenes, MapData map);

    /// Registers the race scene of every map with a file in `<dataFolder>/maps`; a file that
    /// cannot be raced is reported and skipped. Answers how many scenes were registered.
    static int registerMaps(engine::SceneManager& scenes, const std::filesystem::path& dataFolder);

    /// The object that survives every scene change, with `Eventresources`, `cardata` and
    /// `customCarColors` from the data folder, and the car model templates registered. Made once:
    /// a second call answers the existing object. True in `complete` when the data read cleanly.
    static engine::SceneObject& appWideObject(engine::SceneManager& scenes,
                                              const std::filesystem::path& dataFolder,
                                              bool* complete = nullptr);
};
