// game/scenes/loading_screen.h — scene 0 built from data: the start-up object, the loading
// screen with its progress bar and tip, and the music.
#pragma once
#include <filesystem>

struct MenuData;
namespace engine {
class Scene;
}

class LoadingScreenScene {
public:
    LoadingScreenScene() = delete;
    static constexpr const char* NAME = "LoadingScreen";
    static void build(engine::Scene& scene, const MenuData& menu, const std::filesystem::path& dataFolder);
};
