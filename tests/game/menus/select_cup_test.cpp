// tests/game/progression/select_cup_test.cpp — cups that open by the medals of another cup, their
// progress, and the direct event entries behind the same lock.
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/events/loading_scene.h"
#include "game/events/select_event.h"
#include "game/menus/load_specific_event.h"
#include "game/menus/select_cup.h"
#include "game/progression/dev_mode.h"
#include "tests/support/fresh_install.h"

#include <string>
#include <vector>

namespace {

using engine::Scene;
using engine::SceneObject;

/// A cup entry with `rankings.size()` event tiles whose stored rankings are given; children of the
/// entry: 0 cover, 1 name, 2 progress, 3 lock.
selectCup& makeCup(Scene& s, const std::string& name, const std::vector<int>& rankings) {
    SceneObject& entry = s.createObject(name);
    auto& cup = entry.addComponent<selectCup>();
    cup.CupName = name;
    // The cover exists to take child index 0. The tests reach the progress object as child 2, so
    // the order in which the entry's children are created must stay.
    s.createObject("Cover", &entry);
    cup.txtCupName = &s.createObject("txtCupName", &entry).addComponent<engine::Text>();
    SceneObject& progress = s.createObject("Progress", &entry);
    cup.txtPercent = &s.createObject("txtPercent", &progress).addComponent<engine::Text>();
    cup.imgProgress = &s.createObject("imgProgress", &progress).addComponent<engine::Image>();
    SceneObject& trophy = s.createObject("imgTrophy", &progress);
    cup.imgTrophy = &trophy.addComponent<engine::Image>();
    // The trophy starts hidden, so a test that finds it active knows the cup switched it on. The
    // tiles' lock overlays below start hidden for the same reason.
    trophy.setActive(false);
    SceneObject& lock = s.createObject("pnlLocked", &entry);
    cup.pnlLocked = &lock;
    cup.txtUnlockCondition = &s.createObject("txtUnlockCondition", &lock).addComponent<engine::Text>();
    cup.btnCup = &entry.addComponent<engine::Button>();
    // The tile list is a separate object outside the entry, so it does not shift the entry's child
    // indices.
    SceneObject& list = s.createObject("pnlCup " + name);
    cup.pnlCup = &list;
    for (std::size_t i = 0; i < rankings.size(); ++i) {
        SceneObject& tileObject = s.createObject("Event" + std::to_string(i + 1), &list);
        auto& tile = tileObject.addComponent<selectEvent>();
        SceneObject& overlay = s.createObject("locked", &tileObject);
        overlay.setActive(false);
        tile.locked = &overlay;
        tile.eventData.eventName = name + " " + std::to_string(i + 1);
        // The first tile needs no medal and each later one needs one more: 0, 1, 2 and so on.
        tile.eventData.medalsToUnlock = static_cast<int>(i);
        // A ranking is a place: 1 is gold, 2 silver, 3 bronze. 0 and places from 4 up bring no
        // medal.
        tile.cachedRanking = rankings[i];
    }
    return cup;
}

// Builds a chain of three cups in which First's medals open Second and Second's open Third. The
// pointers lead into the scene loaded last, so a test that restarts the app must call build again
// before using them.
class SelectCupTest : public FreshInstall {
protected:
    selectCup* first = nullptr;
    selectCup* second = nullptr;
    selectCup* third = nullptr;

    // With the default two events Second asks for nothing on behalf of Third: 2 × 0.14 = 0.28
    // truncates to 0. A test that needs Third short of medals passes a longer list.
    void build(const std::vector<int>& firstRankings, const std::vector<int>& secondRankings = {0, 0}) {
        harness->loadScene("Menu", [&](Scene& s) {
            first = &makeCup(s, "First", firstRankings);
            second = &makeCup(s, "Second", secondRankings);
            second->unlockRequirement = first;
            third = &makeCup(s, "Third", {0});
            third->unlockRequirement = second;
        });
        harness->step(2); // start, then the first frame's unlock texts
    }
};

TEST_F(SelectCupTest, TheRequirementCupsMedalsOpenTheCup) {
    struct Case {
        std::vector<int> rankings;
        bool locked;
        int missing;
    };
    const std::vector<int> ten(10, 0);
    std::vector<int> tenOneBronze = ten;
    tenOneBronze[4] = 3;
    // 25 × 0.14 = 3.5 truncates to 3 medals. One gold and one silver make two, so one is missing.
    // Gold counts as a single medal here; with the progress weights, 3 + 2 = 5 would have opened
    // the cup.
    std::vector<int> twentyFiveTwoMedals(25, 5);
    twentyFiveTwoMedals[0] = 1;
    twentyFiveTwoMedals[1] = 2;
    const Case cases[] = {
        {ten, true, 1},                     // 10 × 0.14 asks for 1 medal
        {tenOneBronze, false, 0},           // one bronze opens it
        {std::vector<int>(7, 0), false, 0}, // 7 × 0.14 truncates to 0: never locked
        {twentyFiveTwoMedals, true, 1},     // 25 asks for 3; places without a medal count for nothing
    };
    for (const Case& c : cases) {
        restartApp();
        build(c.rankings);
        EXPECT_EQ(second->isCupLocked(), c.locked) << c.rankings.size();
        EXPECT_EQ(second->missingMedals, c.missing) << c.rankings.size();
        // The lock panel and the progress object are opposites: exactly one of them shows.
        EXPECT_EQ(second->pnlLocked->activeSelf(), c.locked);
        EXPECT_EQ(second->sceneObject().child(2)->activeSelf(), !c.locked) << "the progress shows while open";
    }
}

TEST_F(SelectCupTest, UnlockTextsCountTheMissingMedalsAndStayEmptyBehindALockedCup) {
    // Second asks for 20 × 0.14 = 2.8, truncated to 2 medals, and First has none. Third lacks one
    // medal of Second's ten events, but as Second is itself locked, no count is shown.
    build(std::vector<int>(20, 0), std::vector<int>(10, 0));
    EXPECT_EQ(second->txtUnlockCondition->text, "Win 2 more medals to unlock!");
    EXPECT_TRUE(third->isCupLocked());
    EXPECT_EQ(third->txtUnlockCondition->text, "") << "its requirement cup cannot be won yet";
    restartApp();
    // Ten events ask for one medal, which checks the singular wording.
    build(std::vector<int>(10, 0), std::vector<int>(10, 0));
    EXPECT_EQ(second->txtUnlockCondition->text, "Win 1 more medal to unlock!");
}

TEST_F(SelectCupTest, ALockedCupOpensOnlyInDeveloperMode) {
    build(std::vector<int>(10, 0));
    int opened = 0;
    // The counter tells whether a click got past the lock.
    selectCup::openEventSelection = [&opened] { ++opened; };
    second->btnCup->onClick.invoke();
    EXPECT_EQ(opened, 0);
    // A refused click must not leave the cup's name behind as the current one.
    EXPECT_FALSE(selectCup::currentCupName);
    // No frame runs between switching the mode and the next click, so the lock has to be decided
    // at the click itself.
    DevMode::setDevMode(true);
    second->btnCup->onClick.invoke();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(selectCup::currentCupName, std::optional<std::string>("Second"));
    DevMode::setDevMode(false);
}

TEST_F(SelectCupTest, ProgressCountsGoldThreeSilverTwoBronzeOne) {
    struct Case {
        std::vector<int> rankings;
        const char* text;
        float fill;
        bool trophy;
    };
    // The fill is the points won over three per event, cut to whole percent: {1, 3, 0, 0} gives 3
    // + 1 = 4 of 12, so 0.33. The empty cup has a maximum of 0 and must still give a plain 0 and
    // "NEW".
    const Case cases[] = {
        {{1, 3, 0, 0}, "33%", 0.33f, false},
        {{1, 1, 1, 1}, "100%", 1.0f, true},
        {{0, 5, 0, 0}, "NEW", 0.0f, false}, // placed without medals counts nothing
        {{}, "NEW", 0.0f, false},
    };
    for (const Case& c : cases) {
        restartApp();
        build(c.rankings);
        EXPECT_EQ(first->txtPercent->text, c.text) << c.rankings.size();
        EXPECT_FLOAT_EQ(first->imgProgress->fillAmount(), c.fill);
        EXPECT_EQ(first->imgTrophy->sceneObject().activeSelf(), c.trophy);
    }
    // This looks at the last case, so even a cup without events gets its name, in capitals.
    EXPECT_EQ(first->txtCupName->text, "FIRST");
}

TEST_F(SelectCupTest, TilesOpenByTheMedalsOfTheirOwnCup) {
    // The silver counts as one medal, not as its two progress points, so the tile that needs two
    // stays locked.
    build({2, 0, 0, 0}); // tile k needs k medals
    const std::vector<selectEvent*> tiles = first->getEvents();
    ASSERT_EQ(tiles.size(), 4u);
    // The tile drops the cup's name from the event's: "First 2" shows as "2".
    EXPECT_EQ(tiles[1]->visibleEventName, "2");
    const bool locked[] = {false, false, true, true}; // one silver in the cup
    for (std::size_t i = 0; i < tiles.size(); ++i)
        EXPECT_EQ(tiles[i]->locked->activeSelf(), locked[i]) << i;
}

TEST_F(SelectCupTest, ADirectEventBehindALockedCupLoadsNothingUnlessInDeveloperMode) {
    // Gives the load that succeeds in developer mode a scene to go to.
    harness->addScene("LoadingScreen", [](Scene&) {});
    LoadSpecificEvent* entry = nullptr;
    harness->loadScene("Menu", [&](Scene& s) {
        selectCup& cup = makeCup(s, "First", std::vector<int>(10, 0));
        SceneObject& o = s.createObject("Direct");
        // The caption takes child index 0 so that "Open" is child 1, the one expected to be hidden
        // while the entry is locked. The lock panel is created after both.
        s.createObject("Caption", &o);
        s.createObject("Open", &o);
        entry = &o.addComponent<LoadSpecificEvent>();
        entry->Event.eventName = "Free Ride";
        entry->Event.map = BuildNumbers::Map::Jungle;
        entry->unlockRequirement = &cup;
        entry->pnlLocked = &s.createObject("pnlLocked", &o);
        entry->txtUnlockCondition =
            &s.createObject("txt", entry->pnlLocked.get()).addComponent<engine::Text>();
    });
    harness->step(2);
    EXPECT_TRUE(entry->pnlLocked->activeSelf());
    EXPECT_FALSE(entry->sceneObject().child(1)->activeSelf());
    EXPECT_EQ(entry->txtUnlockCondition->text, "Win 1 more medal to unlock!");
    entry->loadEvent();
    // The refused call must leave no current event behind, or the check after switching the mode
    // would prove nothing.
    EXPECT_FALSE(selectEvent::currentEvent);
    DevMode::setDevMode(true);
    entry->loadEvent();
    ASSERT_TRUE(selectEvent::currentEvent);
    EXPECT_EQ(selectEvent::currentEvent->eventName, "Free Ride");
    // The scene to load follows from the event's map, not from its name.
    EXPECT_EQ(LoadingScene::sceneNameToLoad, std::optional<std::string>("Jungle"));
    DevMode::setDevMode(false);
}

} // namespace
