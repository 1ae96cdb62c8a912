// tests/game/menus/store_ui_test.cpp — the store's advert day: a sliding window of 24 hours that
// starts at the first opening after the last one ran out.
#include "game/menus/store_ui.h"

#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "tests/support/fresh_install.h"

using namespace std::chrono_literals;

namespace {

// Gives the store a clock that the tests move by hand: `now` reads the fixture's `clock` at each
// call, so no test depends on the real time or has to wait. The panel starts inactive, which
// leaves the first real opening to openAt.
class StoreUITest : public FreshInstall {
protected:
    StoreUITest() {
        harness->loadScene("Menu", [this](engine::Scene& s) {
            panel = &s.createObject("pnlStore");
            store = &panel->addComponent<StoreUI>();
            store->now = [this] { return clock; };
        });
        panel->setActive(false);
        harness->step();
    }
    /// Opens the store at `at` and closes it again.
    void openAt(Storage::DateTime at) {
        // The clock is set before the panel is activated, because opening is the moment at which
        // the store compares it with the stored window. Closing at the end matters too, since
        // activating a panel that is already open would not count as another opening.
        clock = at;
        panel->setActive(true);
        harness->step();
        panel->setActive(false);
    }
    Storage::DateTime start = std::chrono::sys_days{std::chrono::year{2026} / 6 / 1} + 10h;
    Storage::DateTime clock = start;
    engine::SceneObject* panel = nullptr;
    StoreUI* store = nullptr;
};

} // namespace

TEST_F(StoreUITest, TheFirstOpeningStartsTheWindowAndTheCountStartsAtZero) {
    openAt(start);
    EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(store->lastDayGoldAds().value()), start);
    EXPECT_EQ(StoreUI::goldAdsCountForToday().value(), 0);
}

TEST_F(StoreUITest, TheCountLastsADayAndADayEitherWayStartsANewWindow) {
    const struct {
        std::chrono::hours after; // since the window began
        // The limit is inclusive in both directions, so 23 h keeps the count of 3 and 24 h clears
        // it, also when the clock was set back. An opening at 47 h starts the new window at that
        // very time, not at the 24 h mark.
        bool reset;
    } cases[] = {{23h, false}, {24h, true}, {47h, true}, {-23h, false}, {-24h, true}};
    for (const auto& c : cases) {
        openAt(start);
        // Written directly, because the previous case may have left a window that began elsewhere,
        // for example at start + 24 h.
        store->lastDayGoldAds().setValue(start); // a window that began at `start`
        StoreUI::goldAdsCountForToday().setValue(3);
        openAt(start + c.after);
        EXPECT_EQ(StoreUI::goldAdsCountForToday().value(), c.reset ? 0 : 3) << c.after.count() << " h";
        EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(store->lastDayGoldAds().value()),
                  c.reset ? start + c.after : start)
            << c.after.count() << " h";
    }
}

TEST_F(StoreUITest, TheFreeGoldButtonOnlyLogsTheAdvertThatNeverShows) {
    openAt(start);
    store->showAdForGold();
    EXPECT_TRUE(log().contains(engine::LogLevel::Info, "AdsUtils returned with result Failed"));
    // An advert that fails must not use up one of the day's.
    EXPECT_EQ(StoreUI::goldAdsCountForToday().value(), 0);
}
