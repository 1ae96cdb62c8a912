// tests/game/scenes/loading_screen_test.cpp — scene 0 as the game builds it: its components read
// the bar and the tip through their own tables.
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_find.h"
#include "game/events/loading_scene.h"
#include "game/progression/persistent_keys.h"
#include "game/race/loading_scene_info_message.h"
#include "game/scenes/build_list.h"
#include "tests/support/fresh_install.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// SHIPPED is the repository's own data folder, fixed at build time by VAROK_SOURCE_DIR, so the
// result does not depend on the folder the test is run from.
const std::filesystem::path SHIPPED = std::filesystem::path(VAROK_SOURCE_DIR) / "data";

class LoadingScreenTest : public FreshInstall {
protected:
    // The scenes are registered here but none is loaded, so a test decides when scene 0 is built.
    // The set-up is checked with EXPECT_TRUE because gtest's ASSERT macros return from the
    // function, which a constructor does not allow.
    LoadingScreenTest() {
        harness->app().addSubsystem(std::make_unique<engine::PhysicsWorld>());
        EXPECT_TRUE(BuildList::setUp(harness->scenes(), SHIPPED));
        engine::PlayerPrefs::setInt(PersistentKeys::FIRST_START, 0); // the menu, not the tutorial
    }
};

// Widgets are compared by address: the component must hold the very object that the path lookup
// finds, so another image or text with the same look would not pass. Both components are checked
// for null first, since they are dereferenced below.
TEST_F(LoadingScreenTest, TheBarAndTheTipAreTheWidgetsOfTheirNames) {
    harness->scenes().loadScene(0);
    harness->step();
    ASSERT_EQ(harness->scene().name(), "LoadingScreen");
    const auto* loading = harness->scenes().findObjectOfType<LoadingScene>();
    const auto* tips = harness->scenes().findObjectOfType<LoadingSceneInfoMessage>();
    ASSERT_TRUE(loading && tips);
    const auto* bar = engine::findWidget<engine::Image>("canvasLoading/progressBar/progressBarFill");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(loading->progressBar.get(), bar);
    EXPECT_EQ(bar->type, engine::ImageType::Filled) << "the fill, not the track under it";
    const auto* tip = engine::findWidget<engine::Text>("canvasLoading/txtInfo");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tips->txtInfo.get(), tip);
    EXPECT_FALSE(tips->infoMessages.empty());
    EXPECT_EQ(log().count(engine::LogLevel::Error), 0);
}

} // namespace
