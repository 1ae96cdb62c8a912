/*
 * Builds the profile page: a level block on top and below it a grid of achievement elements, with
 * a card for the player's current car in the cell left over. The object names chosen here are the
 * paths by which ProfileDetails and the car card find their widgets. Binding therefore comes after
 * the children are created. Most texts start blank and are written when those components are
 * enabled.
 */
#include "game/menus/profile_screen.h"

#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"
#include "game/cars/car.h"
#include "game/framework/ui_build.h"
#include "game/framework/widget_binding.h"
#include "game/menus/header_ui.h"
#include "game/menus/menu_carselect.h"
#include "game/menus/profile_details.h"

using namespace engine;
using namespace ui_build;

namespace {

// With two rows this gives eight cells: seven for the achievements and one for the car card. The
// row height of one half is fixed separately in both cell builders.
constexpr int COLUMNS = 4;
constexpr float LEVEL_BLOCK = 0.24f; // share of the panel's height above the achievements

// Children as the panel's code relies on them: 0 the medal frame (its child 0 the icon), 1 the
// name, 2 the description, 3 the bar's caption, 4 the progress bar.
void achievement(SceneObject& list, int index) {
    // Cells fill from left to right, then downwards. Index 5 lands in column 1, row 1, so it spans
    // 0.25 to 0.5 across and 0 to 0.5 up; y1 is the top edge because anchors count from the
    // bottom.
    const int column = index % COLUMNS, row = index / COLUMNS;
    const float x0 = static_cast<float>(column) / COLUMNS, x1 = static_cast<float>(column + 1) / COLUMNS;
    const float y1 = 1 - static_cast<float>(row) * 0.5f;
    SceneObject& o = area(list, "Achievement" + std::to_string(index + 1), Vec2(x0, y1 - 0.5f), Vec2(x1, y1),
                          Vec2(8, 8), Vec2(-8, -8));
    fill(o, Color(0.12f, 0.13f, 0.17f, 0.97f), false);
    SceneObject& frame = box(o, "imgFrame", Vec2(0, 1), Vec2(12, -12), Vec2(68, 68));
    // Frame and icon start white, and ProfileDetails replaces the colour with that of the medal
    // step.
    fill(frame, Color::white(), false);
    SceneObject& icon = area(frame, "imgIcon", Vec2(0), Vec2(1), Vec2(12, 12), Vec2(-12, -12));
    fill(icon, Color::white(), false);
    // The shadow sits on the icon's own object, because the binding looks for both under
    // imgFrame/imgIcon.
    icon.addComponent<Shadow>();
    label(area(o, "txtName", Vec2(0, 1), Vec2(1, 1), Vec2(88, -44), Vec2(-8, -10)), "", 16,
          TextAnchor::MiddleLeft);
    label(area(o, "txtDescription", Vec2(0, 1), Vec2(1, 1), Vec2(88, -80), Vec2(-8, -44)), "", 14,
          TextAnchor::MiddleLeft, MUTED);
    textIn(area(o, "Caption", Vec2(0, 0), Vec2(1, 0), Vec2(12, 26), Vec2(-12, 44)), "Text", "NEXT STEP", 11,
           TextAnchor::MiddleLeft, MUTED);
    // The bar shows progress towards the next medal, as the caption above it says, not towards
    // gold from the start.
    bar(area(o, "imgProgress", Vec2(0, 0), Vec2(1, 0), Vec2(12, 12), Vec2(-12, 22)), ACCENT);
}

/// The card of the car the player races with: its picture in its paint and its name, read each
/// time the profile opens.
class RaceCarCard final : public Component {
public:
    // Both references stay empty until bindWidgets has run, and OnEnable passes over an empty one.
    Ref<Image> picture;
    Ref<Text> name;

    void bindWidgets();

protected:
    void OnEnable() override {
        // With no selected car the picture path and the name are cleared, so a car shown earlier
        // does not linger on the card.
        const Car* car = menu_carselect::getSelectedOwnedCar();
        if (picture) picture->sprite.path = car ? car->previewImage : std::string();
        if (name) name->text = car ? car->getFullName() : std::string();
    }
};

constexpr WidgetBinding<RaceCarCard> RACE_CAR_CARD_WIDGETS[] = {
    widget<&RaceCarCard::picture>("imgCar"),
    widget<&RaceCarCard::name>("txtCarName"),
};

void RaceCarCard::bindWidgets() {
    ::bindWidgets<RaceCarCard>(*this, RACE_CAR_CARD_WIDGETS);
}

void raceCarCard(SceneObject& list, int index) {
    // Same grid arithmetic as for the achievements: index 7 gives column 3, row 1, the bottom
    // right cell from 0.75 to 1 across.
    const int column = index % COLUMNS, row = index / COLUMNS;
    const float x0 = static_cast<float>(column) / COLUMNS, x1 = static_cast<float>(column + 1) / COLUMNS;
    const float y1 = 1 - static_cast<float>(row) * 0.5f;
    SceneObject& o = area(list, "RaceCar", Vec2(x0, y1 - 0.5f), Vec2(x1, y1), Vec2(8, 8), Vec2(-8, -8));
    fill(o, Color(0.12f, 0.13f, 0.17f, 0.97f), false);
    auto& card = o.addComponent<RaceCarCard>();
    textIn(area(o, "Caption", Vec2(0, 1), Vec2(1, 1), Vec2(12, -34), Vec2(-12, -10)), "Text", "YOUR CAR", 11,
           TextAnchor::MiddleLeft, MUTED);
    // The picture area stretches with the window, so the aspect is preserved to keep the car from
    // being distorted. The 34 units left free at top and bottom hold the caption and the name.
    fill(area(o, "imgCar", Vec2(0, 0), Vec2(1, 1), Vec2(12, 34), Vec2(-12, -34)), Color::white(), false)
        .preserveAspect = true;
    label(area(o, "txtCarName", Vec2(0, 0), Vec2(1, 0), Vec2(12, 8), Vec2(-12, 32)), "", 16,
          TextAnchor::MiddleLeft);
    // Binding searches for imgCar and txtCarName by name, so it must follow their creation.
    card.bindWidgets();
}

} // namespace

void ProfileScreen::build(SceneObject& panel) {
    fill(panel, Color(0.07f, 0.08f, 0.11f, 0.99f)); // the page below would show through
    SceneObject& root = area(panel, "pnlAchievements", Vec2(0), Vec2(1), Vec2(16, 16), Vec2(-16, -16));
    // The component goes on the panel itself, not on pnlAchievements, because its binding paths
    // begin with that child's name.
    auto& details = panel.addComponent<ProfileDetails>();

    // Child 0: the level block (1 level number, 2 caption, 3 missing experience, 5 level bar).
    SceneObject& level =
        area(root, "LevelBlock", Vec2(0, 1 - LEVEL_BLOCK), Vec2(1, 1), Vec2(8, 0), Vec2(-8, -4));
    fill(level, Color(0.12f, 0.13f, 0.17f, 0.97f), false);
    label(area(level, "txtPlayerName", Vec2(0, 0.5f), Vec2(0.6f, 1), Vec2(20, 0)), "", 28,
          TextAnchor::MiddleLeft, ACCENT);
    // The number and caption are only initial texts; a refresh writes both again.
    label(box(level, "txtLevel", Vec2(0, 0.5f), Vec2(150, -22), Vec2(80, 40)), "1", 32,
          TextAnchor::MiddleLeft);
    label(box(level, "txtLevelCaption", Vec2(0, 0.5f), Vec2(60, -22), Vec2(90, 40)), "LEVEL", 18,
          TextAnchor::MiddleLeft, MUTED);
    label(area(level, "txtMissingXP", Vec2(0.5f, 0.5f), Vec2(1, 1), Vec2(0), Vec2(-20, 0)), "", 18,
          TextAnchor::MiddleRight, MUTED);
    SceneObject& closeBox = box(level, "btnCloseProfile", Vec2(1, 0.5f), Vec2(-20, -24), Vec2(130, 40));
    // The listener finds the header at the click and so captures nothing; without a header the
    // click has no effect.
    button(closeBox, "CLOSE", 18).onClick.addListener([] {
        if (HeaderUI* header = HeaderUI::Instance()) header->closeProfileWindow();
    });
    // The right offset of -170 ends the bar short of the close button, which takes the 130 units
    // left of the -20 margin.
    bar(area(level, "imgLevelBar", Vec2(0.5f, 0.5f), Vec2(1, 0.5f), Vec2(0, -32), Vec2(-170, -16)), ACCENT);

    // Children 1 to 7: the achievements in table order.
    SceneObject& list = area(root, "Achievements", Vec2(0), Vec2(1, 1 - LEVEL_BLOCK));
    // The index fixes both the cell and the object name, so Achievement1 to Achievement7 match the
    // table order that ProfileDetails relies on.
    for (int i = 0; i < ProfileDetails::NR_ACHIEVEMENTS; ++i)
        achievement(list, i);
    // The free cell after them.
    if (ProfileDetails::NR_ACHIEVEMENTS < 2 * COLUMNS) raceCarCard(list, ProfileDetails::NR_ACHIEVEMENTS);
    // This has to stay last, since it looks up the level block, its labels and the achievement
    // elements by name.
    details.bindWidgets();
}
