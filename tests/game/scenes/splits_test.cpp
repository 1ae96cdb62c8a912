// tests/game/scenes/splits_test.cpp — splits in a race driven with the keys: the live split under
// the clock at every gate, the splits page of the finish screen, and what the next attempt compares.
#include "tests/support/game/race_scene_fixture.h"

#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_utility.h"
#include "engine/ui/text.h"
#include "game/events/event_splits.h"
#include "game/events/eventresources.h"
#include "game/race/countdown.h"
#include "game/race/game_finish.h"
#include "game/race/race_telemetry.h"
#include "game/race/run_splits.h"
#include "game/race/splits_page.h"
#include "game/race/timer.h"
#include "tests/support/input_driver.h"
#include "tests/support/ui_driver.h"

#include <stdexcept>
#include <string>

namespace {

using engine::Key;

// Keys drive the race and the pointer works the pages; the texts on screen are then checked
// against RunSplits and the stored splits.
class SplitsTest : public RaceSceneTest {
protected:
    // The tests compare with literal English texts such as "Gate 1" and "Segment +", so the
    // culture is fixed before a scene starts.
    SplitsTest() { useCulture("en-US"); }
    // The window size is static and outlives a test. Putting it back in the destructor works even
    // when an ASSERT ends the test at the larger size.
    ~SplitsTest() override { engine::Screen::setSize(1280, 720); }

    RunSplits& splits() { return *RunSplits::Instance(); }
    /// Shown or not: the scene's own lookup sees only what is active.
    engine::SceneObject* lookUp(const char* path) {
        // Finds the HUD through the scene, then searches below it, where hidden objects are found
        // too. "HUD/panelFinish/btnSplits" loses its first 4 characters and becomes
        // "panelFinish/btnSplits"; a path without the "HUD/" prefix gives null.
        const std::string p(path);
        engine::SceneObject* hud = harness->scenes().findObject("HUD");
        return hud && p.rfind("HUD/", 0) == 0 ? hud->find(p.substr(4)) : nullptr;
    }
    engine::SceneObject& object(const char* path) {
        // A missing object throws with its path, which googletest reports as a failure of this
        // test, instead of a null dereference ending the whole run.
        engine::SceneObject* o = lookUp(path);
        if (!o) throw std::runtime_error(std::string("no ") + path);
        return *o;
    }
    std::string text(const char* path) { return object(path).getComponent<engine::Text>()->text; }
    // A missing object reads the same as a hidden one, so false does not prove that the path
    // exists.
    bool shown(const char* path) {
        const engine::SceneObject* o = lookUp(path);
        return o && o->activeInHierarchy();
    }

    /// Full throttle from `wait` s after the countdown through the finish; the finish screen plays out.
    void driveToTheFinish(float wait, const std::function<void()>& atFirstGate = {}) {
        // An ASSERT that fails in here leaves only this function; the calling test goes on with
        // its next line.
        ASSERT_TRUE(harness->stepUntil([] { return !countdown::isCountDownActive(); }, 600));
        harness->stepSeconds(wait);
        keys.press(Key::UpArrow);
        // Gate 2 being next means gate 1 has just been passed. The extra step gives the HUD a
        // frame to show the split before atFirstGate reads it.
        ASSERT_TRUE(harness->stepUntil([] { return timer::getCurrentCheckpointToUnlock() == 2; }, 1800));
        harness->step(1);
        if (atFirstGate) atFirstGate();
        ASSERT_TRUE(harness->stepUntil([] { return timer::isGameFinished(); }, 3600));
        // A key still held would open the throttle during the next attempt's `wait`, and its late
        // start would be lost.
        keys.release(Key::UpArrow);
        GameFinish& finish = *harness->scenes().findObjectOfType<GameFinish>();
        ASSERT_TRUE(harness->stepUntil(
            [&] { return finish.finishScreenAnimationState == GameFinish::LAST_ANIMATION_STATE; }, 3000));
    }

    engine::InputDriver keys{*harness};
    engine::UiDriver finger{*harness};
};

TEST_F(SplitsTest, TwoRunsByKeyboardShowTheLiveSplitThePageAndKeepTheBestRun) {
    chooseEvent(0);
    // Two gates and the finish line make three splits.
    startRace(smallMap(2));
    std::vector<float> first;
    driveToTheFinish(0, [&] {
        // No stored run yet: the split time alone, and the telemetry carries it.
        ASSERT_TRUE(shown("HUD/panelGame/panelSplit"));
        EXPECT_EQ(text("HUD/panelGame/panelSplit/txtSplit"),
                  Eventresources::getPreciseTimeString(splits().splits()[0]));
        EXPECT_EQ(text("HUD/panelGame/panelSplit/txtSplitSegment"), "");
        const std::string line = RaceTelemetry::line();
        // The searched text is 9 characters long, so at + 9 is where the number starts, and stof
        // stops at the first character that is no part of it.
        const auto at = line.find("\"split\": ");
        ASSERT_NE(at, std::string::npos) << line;
        EXPECT_NEAR(std::stof(line.substr(at + 9)), splits().splits()[0], 0.001f) << line;
    });
    first = splits().splits();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(splits().labels(), (std::vector<std::string>{"Gate 1", "Gate 2", "Finish"}));
    EXPECT_LT(first[0], first[1]);
    EXPECT_EQ(first[2], timer::Instance()->pasttime);
    const EventSplits kept = EventSplits::load(*selectEvent::currentEvent);
    EXPECT_EQ(kept.bestRun.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(kept.bestRun[i], first[i], 0.001f);

    // The page, by the pointer: three rows, nothing to compare with, the ideal time is this run.
    ASSERT_TRUE(finger.click("HUD/panelFinish/btnSplits"));
    harness->step(1);
    ASSERT_TRUE(shown("HUD/panelSplits"));
    EXPECT_FALSE(shown("HUD/panelFinish"));
    EXPECT_EQ(text("HUD/panelSplits/rows/gate3"), "Finish");
    EXPECT_EQ(text("HUD/panelSplits/rows/toBestRun1"), "-");
    EXPECT_TRUE(shown("HUD/panelSplits/plot/txtNoBestRun"));
    EXPECT_EQ(text("HUD/panelSplits/txtIdeal"), "Ideal time  " + Eventresources::getPreciseTimeString(first[2]));
    ASSERT_TRUE(finger.click("HUD/panelSplits/btnBack"));
    harness->step(1);
    EXPECT_TRUE(shown("HUD/panelFinish"));

    // A slower attempt: a second late from the line, behind at every gate.
    ASSERT_TRUE(finger.click("HUD/panelFinish/btnRestart"));
    harness->step(2);
    EXPECT_FALSE(shown("HUD/panelSplits"));
    driveToTheFinish(1.0f, [&] {
        const std::string live = text("HUD/panelGame/panelSplit/txtSplit");
        EXPECT_EQ(live.front(), '+') << live;
        EXPECT_EQ(object("HUD/panelGame/panelSplit/txtSplit").getComponent<engine::Text>()->color,
                  RunSplits::BEHIND);
        // rfind from position 0 can match only at the start, so this asks whether the text begins
        // with "Segment +".
        EXPECT_EQ(text("HUD/panelGame/panelSplit/txtSplitSegment").rfind("Segment +", 0), 0u);
    });
    harness->stepSeconds(RunSplits::SHOW_TIME); // the finish's split has gone with the screen's time
    ASSERT_TRUE(finger.click("HUD/panelFinish/btnSplits"));
    harness->step(1);
    EXPECT_EQ(text("HUD/panelSplits/rows/toBestRun3").front(), '+');
    EXPECT_FALSE(shown("HUD/panelSplits/plot/txtNoBestRun"));
    EXPECT_TRUE(shown("HUD/panelSplits/plot/dot48"));
    const EventSplits after = EventSplits::load(*selectEvent::currentEvent);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(after.bestRun[i], first[i], 0.001f) << "the faster run stays";
    EXPECT_EQ(log().count(engine::LogLevel::Error), 0);
}

TEST_F(SplitsTest, TheLongestLayoutsPageFitsTheWindowAtBothSizes) {
    chooseEvent(0);
    MapData map = smallMap(21); // 22 splits: the longest layout shipped
    // The ground reaches from -600 to 600 m on x and z. From the first of 21 gates to the last, 20
    // m apart, is already 400 m.
    map.terrain.size = {1200, 10, 1200};
    map.terrain.origin = {-600, -1, -600};
    startRace(std::move(map));
    driveToTheFinish(0);
    ASSERT_EQ(splits().splits().size(), 22u);
    ASSERT_TRUE(finger.click("HUD/panelFinish/btnSplits"));
    harness->step(1);
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
        // No frame is stepped after the resize, so the rectangles read below have to follow the
        // new size at once.
        engine::Screen::setSize(w, h);
        const engine::Rect page = object("HUD/panelSplits").getComponent<engine::Graphic>()->screenRect();
        std::vector<engine::Graphic*> drawn;
        engine::Canvas::allGraphicsInDrawOrder(drawn);
        std::vector<engine::Rect> texts;
        const engine::SceneObject* pageObject = &object("HUD/panelSplits");
        const auto onPage = [pageObject](const engine::SceneObject& o) {
            // Starts at the parent, so the page's own graphic is not counted as being on the page.
            for (const engine::SceneObject* p = o.parent(); p; p = p->parent())
                if (p == pageObject) return true;
            return false;
        };
        for (engine::Graphic* g : drawn) {
            if (!g->sceneObject().activeInHierarchy() || !onPage(g->sceneObject())) continue;
            const engine::Rect r = g->screenRect();
            EXPECT_TRUE(r.x >= page.x - 0.5f && r.y >= page.y - 0.5f && r.x + r.width <= page.x + page.width + 0.5f &&
                        r.y + r.height <= page.y + page.height + 0.5f)
                << g->sceneObject().name() << " leaves the page at " << w << "x" << h;
            if (dynamic_cast<engine::Text*>(g)) texts.push_back(r);
        }
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                const engine::Rect& a = texts[i];
                const engine::Rect& b = texts[j];
                // Two texts cover each other when they overlap by more than half a pixel on both
                // axes. If a ends at x 150, b starting at 149.7 passes, as 150.2 is not below 150;
                // b starting at 149 overlaps on x, as 149.5 is.
                EXPECT_FALSE(a.x + 0.5f < b.x + b.width && b.x + 0.5f < a.x + a.width && a.y + 0.5f < b.y + b.height &&
                             b.y + 0.5f < a.y + a.height)
                    << "two texts of the page cover each other at " << w << "x" << h;
            }
    }
}

} // namespace
