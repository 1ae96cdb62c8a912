// game/scenes/menu_scene.h — the main menu scene (build index 2) built from the menu data and the
// car catalogue: header and dialogs, the scrolled menu page with the cup list, one event list
// per cup, the garage, camp and new-car screens, and the 3D sets the menu cameras look at.
#pragma once

struct MenuData;
namespace engine {
class Scene;
} // namespace engine

class MenuScene {
public:
    MenuScene() = delete;
    static constexpr const char* NAME = "MainMenu";
    static void build(engine::Scene& scene, const MenuData& menu);

    /// The four 3D sets with their cameras, lights and the stands the screens put their cars on
    /// (menu_sets.cpp).
    static void buildSets(engine::Scene& scene);
};
