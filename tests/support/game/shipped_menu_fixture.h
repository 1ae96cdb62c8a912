// tests/support/game/shipped_menu_fixture.h — a fresh install that has seen its tutorial, opened on
// the main menu built from the shipped data, used with a finger and the keyboard.
#pragma once
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/store_session.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_find.h"
#include "game/progression/persistent_keys.h"
#include "game/scenes/build_list.h"
#include "tests/support/fresh_install.h"
#include "tests/support/ui_driver.h"

#include <filesystem>
#include <memory>
#include <string>

class ShippedMenuTest : public FreshInstall {
protected:
    static inline const std::filesystem::path SHIPPED = std::filesystem::path(VAROK_SOURCE_DIR) / "data";

    /// With `open` false the menu is loaded by `openMenu`, after the test has set its services.
    explicit ShippedMenuTest(bool open = true) {
        ui = std::make_unique<engine::UiDriver>(*harness);
        harness->app().addSubsystem(std::make_unique<engine::PhysicsWorld>());
        EXPECT_TRUE(BuildList::setUp(harness->scenes(), SHIPPED));
        engine::PlayerPrefs::setInt(PersistentKeys::FIRST_START, 0); // no tutorial
        if (open) openMenu();
    }
    void openMenu() {
        harness->scenes().loadScene(0);
        EXPECT_TRUE(openedMenu());
    }
    /// Steps until the main menu is the scene (also after a race), then three frames more.
    bool openedMenu() {
        const bool ok = harness->stepUntil([this] { return harness->scene().name() == "MainMenu"; }, 300);
        harness->step(3);
        return ok;
    }
    static bool shown(const std::string& path) {
        const engine::SceneObject* o = engine::findUiObject(path);
        return o && o->activeInHierarchy();
    }
    /// The widget's text, or its first text below.
    static std::string text(const std::string& path) {
        const engine::SceneObject* o = engine::findUiObject(path);
        const auto* t = o ? o->getComponentInChildren<engine::Text>(true) : nullptr;
        return t ? t->text : "(no text " + path + ")";
    }
    /// A finger on a shown widget, then one frame.
    void click(const std::string& path) {
        ASSERT_TRUE(shown(path)) << path;
        ASSERT_TRUE(ui->click(path)) << path;
        harness->step();
    }
    void tap(engine::Key key) {
        ui->input().tap(key);
        harness->step();
    }

    std::unique_ptr<engine::UiDriver> ui;
};
