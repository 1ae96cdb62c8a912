// tests/game/scenes/race_progress_hud_test.cpp — the race screen's gate count, the arrow to the
// next gate and the gear, driven with the keyboard through the input layer.
#include "tests/support/game/race_scene_fixture.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/race/carloader.h"
#include "game/race/in_game_ui.h"
#include "game/race/timer.h"
#include "tests/support/input_driver.h"

#include <cmath>
#include <string>

namespace {

using engine::Key;

bool gearIs(const char* text) {
    InGameUI* ui = InGameUI::Instance();
    return ui && ui->txtGear && ui->txtGear->text == text;
}

class RaceProgressHudTest : public RaceSceneTest {
protected:
    InGameUI& ui() { return *InGameUI::Instance(); }
    std::string gates() { return ui().txtGates->text; }
    std::string gear() { return ui().txtGear->text; }
    std::string arrow() { return ui().imgNextGate->sprite.path; }
};

TEST_F(RaceProgressHudTest, GateCountArrowAndGearFollowTheRunDrivenWithTheKeys) {
    engine::InputDriver keys(*harness);
    chooseEvent(0);
    startRace(smallMap(2)); // gates 20 and 40 m ahead, the finish at 60 m
    harness->stepSeconds(1.0f);
    EXPECT_EQ(gates(), "0/2");
    EXPECT_EQ(gear(), "N") << "held by the countdown";
    EXPECT_EQ(arrow(), "ui/hud/gate_arrow_0") << "gate 1 lies straight ahead";
    harness->stepSeconds(2.5f);

    keys.press(Key::UpArrow);
    ASSERT_TRUE(harness->stepUntil([] { return timer::getCurrentCheckpointToUnlock() == 2; }, 900));
    harness->step(2);
    EXPECT_EQ(gates(), "1/2");
    EXPECT_NE(gear(), "N");
    EXPECT_NE(gear(), "R");
    EXPECT_GE(std::stoi(gear()), 1);
    EXPECT_NEAR(ui().nextGateAngle, 0, 8) << "gate 2 lies ahead";
    keys.release(Key::UpArrow);

    // Braking to a stop short of the finish, then backing up: neutral, then reverse.
    keys.press(Key::Space);
    ASSERT_TRUE(harness->stepUntil([] { return gearIs("N"); }, 900));
    keys.release(Key::Space);
    keys.press(Key::DownArrow);
    ASSERT_TRUE(harness->stepUntil([] { return gearIs("R"); }, 900));
    keys.release(Key::DownArrow);
    ASSERT_FALSE(timer::gameFinished);

    keys.press(Key::UpArrow);
    ASSERT_TRUE(harness->stepUntil([] { return timer::getCurrentCheckpointToUnlock() == 3; }, 900));
    harness->step(2);
    EXPECT_EQ(gates(), "2/2");
    // Every gate passed: the arrow shows the way to the finish line, still ahead.
    EXPECT_TRUE(ui().imgNextGate->sceneObject().activeSelf());
    EXPECT_NEAR(ui().nextGateAngle, 0, 8);

    // Over the line: nowhere left to point to.
    ASSERT_TRUE(harness->stepUntil([] { return timer::gameFinished; }, 900));
    harness->step(1);
    EXPECT_TRUE(ui().panelGame->activeSelf()) << "still the race screen, saying FINISHED";
    EXPECT_FALSE(ui().imgNextGate->sceneObject().activeSelf());
    keys.release(Key::UpArrow);
}

TEST_F(RaceProgressHudTest, TheArrowTurnsByTheDirectionOfTheNextGateFromTheCarsHeading) {
    const struct {
        engine::Vec3 gate; // from the start, the car facing +Z
        float angle;
        const char* sprite;
    } cases[] = {{{0, 0, 30}, 0, "ui/hud/gate_arrow_0"},
                 {{30, 0, 30}, 45, "ui/hud/gate_arrow_45"},
                 {{30, 0, 0}, 90, "ui/hud/gate_arrow_90"},
                 {{-30, 0, 0}, -90, "ui/hud/gate_arrow_270"},
                 {{-8, 0, -30}, -165.07f, "ui/hud/gate_arrow_195"},
                 {{0, 0, -30}, 180, "ui/hud/gate_arrow_180"}};
    int scene = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sprite);
        chooseEvent(0);
        MapData map = smallMap(1);
        map.name = "Arrow" + std::to_string(++scene); // a scene of its own for each case
        map.layouts[0].gates[0].box.pose.position = map.layouts[0].spawn.position + c.gate;
        startRace(std::move(map));
        harness->stepSeconds(0.5f);
        // ±180 are the same way round.
        const float diff = std::remainder(ui().nextGateAngle - c.angle, 360.0f);
        EXPECT_NEAR(diff, 0, 1.5f);
        EXPECT_EQ(arrow(), c.sprite);
    }
}

// Gate 2 skipped: the car is put back at gate 1 at once, and the view cuts to black and fades
// back in with a caption, so the player sees where the game put them.
TEST_F(RaceProgressHudTest, AMissedGateCutsTheViewBackToTheLastGate) {
    engine::InputDriver keys(*harness);
    chooseEvent(0);
    startRace(smallMap(3)); // gates 20, 40 and 60 m ahead
    harness->stepSeconds(3.5f);
    keys.press(Key::UpArrow);
    ASSERT_TRUE(harness->stepUntil([] { return timer::getCurrentCheckpointToUnlock() == 2; }, 900));
    EXPECT_FALSE(ui().imgRespawnCut->sceneObject().activeSelf());
    engine::SceneObject* car = carloader::getSpawnedCar();
    const engine::Vec3 atGate1 = car->transform().position();
    // Past gate 2 by another way: the car stands just short of gate 3 and drives on into it.
    car->transform().setPosition(atGate1 + engine::Vec3(0, 0.3f, 33));
    ASSERT_TRUE(harness->stepUntil([&] { return ui().imgRespawnCut->sceneObject().activeSelf(); }, 300));
    EXPECT_LT(glm::distance(car->transform().position(), atGate1), 3.0f) << "back at gate 1 at once";
    EXPECT_GT(ui().imgRespawnCut->color.a, 0.95f) << "the cut starts black";
    EXPECT_EQ(ui().txtRespawnCut->text, "Back to gate 1");
    EXPECT_EQ(ui().messageBox->find("Text")->getComponent<engine::Text>()->text, "Previous checkpoint was missing");
    keys.release(Key::UpArrow);
    harness->stepSeconds(0.6f);
    const float fading = ui().imgRespawnCut->color.a;
    EXPECT_GT(fading, 0.05f);
    EXPECT_LT(fading, 0.95f) << "the view comes back";
    harness->stepSeconds(0.6f);
    EXPECT_FALSE(ui().imgRespawnCut->sceneObject().activeSelf());
    EXPECT_EQ(timer::getCurrentCheckpointToUnlock(), 2) << "progress unchanged";
}

TEST(RaceProgressHud, TextsOfTheGateCountAndTheGear) {
    const struct {
        int passed, all;
        const char* text;
    } counts[] = {{0, 8, "0/8"}, {3, 8, "3/8"}, {8, 8, "8/8"}, {9, 8, "8/8"}, {0, 0, ""}};
    for (const auto& c : counts)
        EXPECT_EQ(InGameUI::gateCountText(c.passed, c.all), c.text) << c.passed << " of " << c.all;
    const struct {
        int gear;
        bool neutral;
        const char* text;
    } gears[] = {{1, false, "1"}, {6, false, "6"}, {-1, false, "R"}, {3, true, "N"}, {-1, true, "N"}};
    for (const auto& c : gears)
        EXPECT_EQ(InGameUI::gearText(c.gear, c.neutral), c.text) << c.gear;
    EXPECT_EQ(InGameUI::arrowSprite(352.6f), "ui/hud/gate_arrow_0") << "wraps past a full turn";
    EXPECT_EQ(InGameUI::arrowSprite(-7.6f), "ui/hud/gate_arrow_345");
    EXPECT_EQ(InGameUI::arrowSprite(NAN), "ui/hud/gate_arrow_0");
    // The missed-gate cut: black, held, fading, gone.
    const float d = InGameUI::RESPAWN_CUT_DURATION;
    EXPECT_FLOAT_EQ(InGameUI::respawnCutAlpha(d), 1);
    EXPECT_FLOAT_EQ(InGameUI::respawnCutAlpha(d * 0.75f), 1);
    EXPECT_GT(InGameUI::respawnCutAlpha(d * 0.35f), 0.1f);
    EXPECT_LT(InGameUI::respawnCutAlpha(d * 0.35f), 0.9f);
    EXPECT_FLOAT_EQ(InGameUI::respawnCutAlpha(0), 0);
    EXPECT_FLOAT_EQ(InGameUI::respawnCutAlpha(NAN), 0);
}

} // namespace
