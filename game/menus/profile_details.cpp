/*
 * Computes the player's level figures and achievements and writes them into the profile panel.
 * Enabling the component triggers a refresh, which gathers the figures once, turns each
 * achievement's progress into a medal step and a bar, and picks frame, colours and texts from
 * that. Achievements, widgets and icons are matched purely by index, so their orders must agree.
 * Widgets that were not bound are skipped, so binding has to happen before the refresh that should
 * fill them.
 */
#include "game/menus/profile_details.h"

#include "engine/scene/scene_object.h"
#include "engine/storage/culture.h"
#include "engine/ui/image.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"
#include "game/cars/cardata.h"
#include "game/cars/carupgrade.h"
#include "game/events/eventresources.h"
#include "game/framework/widget_binding.h"
#include "game/progression/leveldata.h"
#include "game/progression/xppoints.h"

#include <cctype>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {
void setText(const engine::Ref<engine::Text>& t, const std::string& text) {
    if (engine::Text* p = t.get()) p->text = text;
}
float ratio(float measure, float target) {
    // A target of zero, such as an empty car catalogue, gives no progress instead of a division by
    // zero.
    return target > 0 ? measure / target : 0.0f;
}
} // namespace

ProfileDetails::Standing ProfileDetails::standingOf(float bronzeFactor, float silverFactor, float g) {
    Standing s{Step::Base, bronzeFactor * g};
    if (bronzeFactor * g < 1) return s;
    s = {Step::Bronze, silverFactor * g};
    if (silverFactor * g < 1) return s;
    s = {Step::Silver, g};
    // The bar is g itself here, so it can exceed 1 once the gold target is passed.
    if (g >= 1) s.step = Step::Gold;
    return s;
}

std::string ProfileDetails::numberN0(long long value) {
    const char mark = engine::Culture::current().groupMark;
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A mark goes before a digit when the digits still to come, this one included, divide by
        // three. For 1234567 that is at i = 1 (six left) and i = 4 (three left); the i > 0 test
        // keeps 123456 from starting with a mark.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += mark;
        out += digits[i];
    }
    return out;
}

// Tries the environment first, then the account database, and treats an empty name like a missing
// one. The result is copied into a string at once, because later calls may overwrite the storage
// both functions point to.
std::string ProfileDetails::deviceUserName() {
    if (const char* user = std::getenv("USER"); user && *user) return user;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name && *entry->pw_name)
        return entry->pw_name;
    return "Player";
}

std::array<ProfileDetails::Achievement, ProfileDetails::NR_ACHIEVEMENTS> ProfileDetails::achievements() {
    const xppoints::ScoreStatistics stats = xppoints::getScoreStatistics();
    const int medals = stats.getMedalProgressInPercent();
    const int owned = cardata::getNumberOfOwnedCars();
    const int cars = static_cast<int>(cardata::getCars().size());
    const int xp = xppoints::NumberOfXPPoints();
    const int finished = xppoints::nrFinishLineReached.value();
    const int installed = carupgrade::getNrOfInstalledUpgrades();
    const int upgrades = carupgrade::getTotalNrOfUpgrades();
    // This call also updates the stored total, so it is made once and its result serves both the
    // progress and the description below.
    const float playTime = leveldata::incrementTotalPlayTime();
    const auto f = [](auto v) { return static_cast<float>(v); };
    // Each entry holds name, bronze factor, silver factor, progress and description. A factor
    // divides the gold target: COLLECTOR with 3 and 1.5 needs a third of the cars for bronze and
    // two thirds for silver, and EXPERT with 50 and 10 needs 40,000 and 200,000 of its 2,000,000
    // XP. Reordering entries also changes which icon and element they get.
    return {{
        {"TROPHY HUNTER", 4, 2, ratio(f(medals), 100), std::to_string(medals) + "% total progress"},
        {"COLLECTOR", 3, 1.5f, ratio(f(owned), f(cars)),
         std::to_string(owned) + " of " + std::to_string(cars) + " vehicles"},
        {"WORLD TRAVELLER", 25, 10, ratio(f(stats.achievedPoints), 1000000),
         numberN0(stats.achievedPoints) + " PTS"},
        {"EXPERT", 50, 10, ratio(f(xp), 2000000), numberN0(xp) + " XP"},
        {"OFFROAD JUNKIE", 50, 10, ratio(f(finished), 1000), std::to_string(finished) + " completed events"},
        {"TUNER", 100, 10, ratio(f(installed), f(upgrades)),
         std::to_string(installed) + " of " + std::to_string(upgrades) + " upgrades"},
        {"ENTHUSIAST", 100, 10, ratio(playTime, 720000),
         Eventresources::getLongTimeString(playTime) + " play time"},
    }};
}

void ProfileDetails::OnEnable() {
    refresh();
}

void ProfileDetails::refresh() {
    std::string name = deviceUserName();
    // The cast to unsigned char is required, since toupper is undefined for negative char values,
    // which non-ASCII bytes can be.
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    setText(txtPlayerName, name);
    setText(txtLevel, std::to_string(leveldata::getCurrentXPLevel()));
    setText(txtLevelCaption, "LEVEL");
    setText(txtMissingXP,
            numberN0(static_cast<long long>(xppoints::getMissingXPForNextLevel())) + " XP for next level");
    if (engine::Image* bar = imgLevelBar.get()) bar->setFillAmount(xppoints::getLevelBarFillAmount());
    // Taken once before the loop, so the elements show the same snapshot and the play time is not
    // advanced per element.
    const auto all = achievements();
    for (int i = 0; i < NR_ACHIEVEMENTS; ++i)
        fillAchievementElement(i, all[static_cast<std::size_t>(i)]);
}

void ProfileDetails::fillAchievementElement(int element, const Achievement& a) {
    // The index addresses both the elements and the icons, so a value outside 0 to 6 is ignored.
    if (element < 0 || element >= NR_ACHIEVEMENTS) return;
    const Element& e = elements[static_cast<std::size_t>(element)];
    const Standing s = standingOf(a.bronzeFactor, a.silverFactor, a.progress);
    // The pointers start on the base look, which is why the Base case has nothing to set; frame,
    // colour and shadow must switch together.
    const engine::SpriteRef* frame = &texBase;
    const engine::Color *colour = &colBase, *shadow = &colBaseShadow;
    switch (s.step) {
    case Step::Gold:
        frame = &texGold, colour = &colGold, shadow = &colGoldShadow;
        break;
    case Step::Silver:
        frame = &texSilver, colour = &colSilver, shadow = &colSilverShadow;
        break;
    case Step::Bronze:
        frame = &texBronze, colour = &colBronze, shadow = &colBronzeShadow;
        break;
    case Step::Base:
        break;
    }
    if (engine::Image* bar = e.bar.get()) bar->setFillAmount(s.bar);
    if (engine::Image* f = e.frame.get()) {
        f->sprite = *frame;
        // Without frame pictures the frame takes the step's colour, dimmed, so the step reads.
        f->color = *shadow;
    }
    // The icon takes the bright colour of the step, while its shadow and the frame share the dark
    // one.
    if (engine::Image* icon = e.icon.get()) {
        icon->sprite = icons[static_cast<std::size_t>(element)];
        icon->color = *colour;
    }
    if (engine::Shadow* sh = e.iconShadow.get()) sh->effectColor = *shadow;
    setText(e.name, a.name);
    setText(e.description, a.description);
}

namespace {
// One achievement element, from its own object ("AchievementN").
constexpr WidgetBinding<ProfileDetails::Element> ELEMENT_WIDGETS[] = {
    widget<&ProfileDetails::Element::frame>("imgFrame"),
    widget<&ProfileDetails::Element::icon>("imgFrame/imgIcon"),
    widget<&ProfileDetails::Element::iconShadow>("imgFrame/imgIcon"),
    widget<&ProfileDetails::Element::name>("txtName"),
    widget<&ProfileDetails::Element::description>("txtDescription"),
    widget<&ProfileDetails::Element::bar>("imgProgress/Fill"),
};

// These paths must match the object names given in ProfileScreen::build; renaming one side alone
// breaks the binding.
constexpr WidgetBinding<ProfileDetails> WIDGETS[] = {
    widget<&ProfileDetails::pnlAchievements>("pnlAchievements"),
    widget<&ProfileDetails::txtPlayerName>("pnlAchievements/LevelBlock/txtPlayerName"),
    widget<&ProfileDetails::txtLevel>("pnlAchievements/LevelBlock/txtLevel"),
    widget<&ProfileDetails::txtLevelCaption>("pnlAchievements/LevelBlock/txtLevelCaption"),
    widget<&ProfileDetails::txtMissingXP>("pnlAchievements/LevelBlock/txtMissingXP"),
    widget<&ProfileDetails::imgLevelBar>("pnlAchievements/LevelBlock/imgLevelBar/Fill"),
};
} // namespace

void ProfileDetails::bindWidgets() {
    ::bindWidgets<ProfileDetails>(*this, WIDGETS);
    engine::SceneObject* list = sceneObject().find("pnlAchievements/Achievements");
    for (int i = 0; i < NR_ACHIEVEMENTS; ++i) {
        const std::string name = "Achievement" + std::to_string(i + 1);
        // Names count from 1 while the array counts from 0, so elements[0] belongs to
        // Achievement1. If the list itself is missing, the error is logged for all seven names.
        engine::SceneObject* element = list ? list->find(name) : nullptr;
        if (!element) {
            engine::logError("Broken UI config. " + name + " must not be null.");
            // The element's references stay unset and the others are still bound; filling it later
            // skips its widgets.
            continue;
        }
        ::bindWidgets<Element>(elements[static_cast<std::size_t>(i)], *element, ELEMENT_WIDGETS);
    }
}
