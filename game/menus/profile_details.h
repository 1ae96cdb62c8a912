// game/menus/profile_details.h — the profile panel: the player's name, the level block and seven
// achievements, each with three medal steps and a bar towards the next one. Recomputed each time
// the panel is shown; it stores nothing.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "game/framework/light_singleton.h"

#include <array>
#include <string>

namespace engine {
class Image;
class SceneObject;
class Shadow;
class Text;
} // namespace engine

class ProfileDetails : public LightSingleton<ProfileDetails> {
public:
    static constexpr int NR_ACHIEVEMENTS = 7;
    enum class Step { Base, Bronze, Silver, Gold };

    /// Where an achievement stands: its step and the bar towards the next step (gold: g).
    struct Standing {
        Step step = Step::Base;
        float bar = 0;
    };
    /// One achievement's figures; `progress` is the measure over the gold target.
    struct Achievement {
        std::string name;
        float bronzeFactor = 1;
        float silverFactor = 1;
        float progress = 0;
        std::string description;
    };
    /// The widgets of one achievement element.
    struct Element {
        engine::Ref<engine::Image> frame, icon, bar;
        engine::Ref<engine::Shadow> iconShadow;
        engine::Ref<engine::Text> name, description;
    };

    engine::Ref<engine::SceneObject> pnlAchievements;
    engine::Ref<engine::Text> txtPlayerName;
    engine::Ref<engine::Text> txtLevel, txtLevelCaption, txtMissingXP;
    engine::Ref<engine::Image> imgLevelBar;
    std::array<Element, NR_ACHIEVEMENTS> elements;
    engine::SpriteRef texBase, texBronze, texSilver, texGold;
    std::array<engine::SpriteRef, NR_ACHIEVEMENTS> icons;
    engine::Color colBase{0.55f, 0.57f, 0.62f, 1}, colBronze{0.8f, 0.5f, 0.25f, 1},
        colSilver{0.82f, 0.84f, 0.88f, 1}, colGold{0.96f, 0.76f, 0.2f, 1};
    engine::Color colBaseShadow{0.2f, 0.21f, 0.24f, 1}, colBronzeShadow{0.35f, 0.2f, 0.08f, 1},
        colSilverShadow{0.3f, 0.32f, 0.36f, 1}, colGoldShadow{0.42f, 0.3f, 0.04f, 1};

    /// Bronze when g × bronze factor ≥ 1, silver when g × silver factor ≥ 1, gold when g ≥ 1.
    [[nodiscard]] static Standing standingOf(float bronzeFactor, float silverFactor, float progress);
    /// The seven achievements in panel order from the stores, the catalogue and the event tiles;
    /// brings the stored play time up to date.
    [[nodiscard]] static std::array<Achievement, NR_ACHIEVEMENTS> achievements();
    /// Grouped thousands in the device's culture, no decimals: 1234567 → "1.234.567" in de-DE.
    [[nodiscard]] static std::string numberN0(long long value);
    /// The device's user name, or "Player" when it has none.
    [[nodiscard]] static std::string deviceUserName();

    /// Fills the name, the level block and every element.
    void refresh();
    void fillAchievementElement(int element, const Achievement& achievement);

    /// Fills the widget fields from the component's tree (see `WIDGETS` in profile_details.cpp).
    void bindWidgets();

protected:
    void OnEnable() override;
};
