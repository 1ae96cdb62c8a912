// game/scenes/menu_scene.h — the main menu scene (build index 2) built from the menu data and the
// car catalogue: header and dialogs, the scrolled menu page with the cup list, one event list
// per cup, the garage, camp and new-car screens, and the 3D sets the menu cameras look at.
#pragma once

struct MenuData;
namespace engine {
class Scene;
class SceneObject;
} // namespace engine

class MenuScene {
public:
    MenuScene() = delete;
    static constexpr const char* NAME = "MainMenu";
    static void build(engine::Scene& scene, const MenuData& menu);

    /// Where the 3D sets put their cars.
    struct Sets {
        engine::SceneObject* mainMenu = nullptr; ///< the home page's preview car
        engine::SceneObject* garage = nullptr;
        engine::SceneObject* camp = nullptr;
        engine::SceneObject* newCar = nullptr;
    };
    /// The four 3D sets with their cameras and lights (menu_sets.cpp).
    static Sets buildSets(engine::Scene& scene);
    /// The garage, camp and new-car screens (menu_scene_cars.cpp).
    static void buildCarScreens(engine::Scene& scene, const Sets& sets);
};
