// tests/game/scenes/profile_screen_test.cpp — the header's profile panel in the main menu built from
// the shipped data: opened by its button, filled from the stores each time it shows, closed by
// the keyboard, the game pad's back and its own button.
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/store_session.h"
#include "engine/ui/button.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_find.h"
#include "game/cars/car.h"
#include "game/cars/cardata.h"
#include "game/menus/profile_details.h"
#include "game/progression/persistent_keys.h"
#include "game/progression/xppoints.h"
#include "game/scenes/build_list.h"
#include "tests/support/game/shipped_menu_fixture.h"

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using engine::findUiObject;
using engine::Key;


class ProfileScreenTest : public ShippedMenuTest {
protected:
    // Looks up the frame of one achievement row by its path, so 2 reads "Achievement2/imgFrame". A
    // row that isn't found gives -1 in every channel, which fails the equality checks against gold
    // below instead of crashing them.
    static engine::Color frameOf(int achievement) {
        const std::string path = "Achievement" + std::to_string(achievement) + "/imgFrame";
        const engine::SceneObject* o = findUiObject(path);
        return o ? o->getComponent<engine::Image>()->color : engine::Color(-1, -1, -1, -1);
    }
};

TEST_F(ProfileScreenTest, TheProfileButtonShowsTheNameTheLevelBlockAndTheAchievements) {
    // Set before the click, because the panel takes its texts from the stores at the moment it
    // shows. The missing 4000 asserted below puts level 3 at 10000 XP.
    xppoints::xpPoints.setValue(6000); // level 2, 4000 XP short of level 3
    click("btnProfile");
    ASSERT_TRUE(shown("pnlProfile"));
    std::string name = ProfileDetails::deviceUserName();
    // The cast to unsigned char matters for names with bytes above 127: std::toupper is undefined
    // for negative values other than EOF.
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(text("txtPlayerName"), name) << "the device's user name in capitals";
    EXPECT_EQ(text("txtLevel"), "2");
    EXPECT_EQ(text("txtLevelCaption"), "LEVEL");
    // The expected text runs through the panel's own number formatter, so the test doesn't fix a
    // thousands separator.
    EXPECT_EQ(text("txtMissingXP"), ProfileDetails::numberN0(4000) + " XP for next level");
    const float fill = findUiObject("imgLevelBar/Fill")->getComponent<engine::Image>()->fillAmount();
    EXPECT_FLOAT_EQ(fill, xppoints::getLevelBarFillAmount());
    EXPECT_GT(fill, 0) << "part of level 2 is done";
    const char* names[] = {"TROPHY HUNTER",  "COLLECTOR", "WORLD TRAVELLER", "EXPERT",
                           "OFFROAD JUNKIE", "TUNER",     "ENTHUSIAST"};
    // Rows count from 1 and the array from 0: row 4 is checked against names[3], "EXPERT", whose
    // description then holds the whole 6000 XP.
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(text(("Achievement" + std::to_string(i) + "/txtName").c_str()), names[i - 1]);
    EXPECT_EQ(text("Achievement4/txtDescription"), ProfileDetails::numberN0(6000) + " XP");
}

TEST_F(ProfileScreenTest, OwningEveryCarMakesTheCollectorGoldTheNextTimeTheProfileShows) {
    click("btnProfile");
    ASSERT_NE(ProfileDetails::Instance(), nullptr);
    // This reference is used again after the panel was closed and reopened, so the same
    // ProfileDetails object has to outlive the hiding.
    const ProfileDetails& details = *ProfileDetails::Instance();
    const engine::Color before = frameOf(2);
    EXPECT_NE(before.r, details.colGoldShadow.r);
    click("btnProfile"); // closes
    EXPECT_FALSE(shown("pnlProfile"));
    // Unlocked while the panel is hidden, so the gold frame and the count can only come from the
    // refill on the next click.
    for (Car& car : cardata::getCars())
        car.setLocked(false);
    click("btnProfile");
    const engine::Color after = frameOf(2);
    EXPECT_EQ(after.r, details.colGoldShadow.r);
    EXPECT_EQ(after.g, details.colGoldShadow.g);
    const int cars = static_cast<int>(cardata::getCars().size());
    EXPECT_EQ(text("Achievement2/txtDescription"),
              std::to_string(cars) + " of " + std::to_string(cars) + " vehicles");
}

TEST_F(ProfileScreenTest, TheKeyboardReachesTheCloseButtonAndEscapeAndThePadCloseThePanel) {
    engine::InputDriver& keys = ui->input();
    const auto* nav = harness->scenes().findObjectOfType<engine::FocusNavigator>();
    ASSERT_NE(nav, nullptr);
    click("btnProfile");
    bool reached = false;
    // Return comes first, then up to eleven DownArrow taps. The limit ends the search if focus
    // never gets to the button, and each tap needs a frame before focus is read.
    for (int press = 0; press < 12 && !reached; ++press) {
        keys.tap(press == 0 ? Key::Return : Key::DownArrow);
        harness->step();
        reached = nav->focused() && nav->focused()->sceneObject().name() == "btnCloseProfile";
    }
    ASSERT_TRUE(reached) << "the arrows lead to the panel's close button";
    // Focus still rests on the close button where the loop stopped, so Return activates it.
    keys.tap(Key::Return);
    harness->step(2);
    EXPECT_FALSE(shown("pnlProfile"));

    click("btnProfile");
    keys.tap(Key::Escape);
    harness->step(2);
    EXPECT_FALSE(shown("pnlProfile"));
    click("btnProfile");
    // Pressed and let go in separate frames, so that one frame sees the button down and the next
    // sees it up.
    keys.setGamepadButton(engine::GamepadButton::East, true);
    harness->step();
    keys.setGamepadButton(engine::GamepadButton::East, false);
    harness->step();
    EXPECT_FALSE(shown("pnlProfile"));
}

TEST_F(ProfileScreenTest, TheRaceCarCardShowsTheCarChosenInTheGarageEachTimeTheProfileShows) {
    const auto cars = cardata::getCars();
    // The test indexes cars[0] and cars[1], so it stops here with fewer than two.
    ASSERT_GE(cars.size(), 2u);
    click("btnProfile");
    ASSERT_TRUE(shown("RaceCar"));
    EXPECT_EQ(text("RaceCar/txtCarName"), cars[0].getFullName());
    // Kept across the close and reopen: the last check reads the new sprite through this pointer,
    // so the card must change its picture in place.
    const auto* picture = findUiObject("RaceCar/imgCar")->getComponent<engine::Image>();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->sprite.path, cars[0].previewImage);
    click("btnProfile"); // closes

    // The second car, owned and chosen in the garage.
    cars[1].setLocked(false);
    // The garage is opened with the profile closed. Its buttons count from 0, so btnCar1 picks
    // cars[1], the car unlocked above.
    click("btnGarage");
    click("btnCar1");
    click("btnProfile");
    EXPECT_EQ(text("RaceCar/txtCarName"), cars[1].getFullName());
    EXPECT_EQ(picture->sprite.path, cars[1].previewImage);
}

} // namespace
