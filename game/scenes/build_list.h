// game/scenes/build_list.h — the scenes of the game by build index: the loading screen (0), a
// placeholder for the advert scene (1), the main menu (2), then one race scene per map by name.
// The window and the headless runs set it up here.
#pragma once
#include <filesystem>
#include <functional>

namespace engine {
class Scene;
class SceneManager;
} // namespace engine

class BuildList {
public:
    BuildList() = delete;
    static constexpr const char* ADS_SCENE = "IosAds";

    /// Registers every scene, reading `data/menu.json` and the maps once. Race scenes get the
    /// keyboard and game-pad focus on their pause and finish panels when they load, and
    /// `dressScene` (the window's looks; may be empty) for every scene loaded. False when the
    /// build list already holds scenes.
    static bool setUp(engine::SceneManager& scenes, const std::filesystem::path& dataFolder,
                      std::function<void(engine::Scene&)> dressScene = {});
};
