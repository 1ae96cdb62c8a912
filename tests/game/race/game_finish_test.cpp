// The finish screen: the result computed and stored once per run in a fixed order, the frame-by-
// frame summary, the place boxes, the medal, and the restart and continue buttons.
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/store_session.h"
#include "game/events/eventresources.h"
#include "game/events/loading_scene.h"
#include "game/ghosts/ghosts.h"
#include "game/progression/dev_mode.h"
#include "game/progression/money.h"
#include "game/progression/xplayer_prefs.h"
#include "game/progression/xppoints.h"
#include "game/race/game_finish.h"
#include "game/race/section_challenge.h"
#include "tests/game/race/race_fixture.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using EventType = selectEvent::EventType;
using engine::LogLevel;

namespace {
/// What was already stored when the money arrived.
struct StoredAtMoney {
    int calls = 0;
    // The start values of -1 cannot be mistaken for the 0 that the getters return before anything
    // is stored, so a 0 seen later was really read by recordAtMoney().
    float bestTime = -1;
    int bestPoints = -1, xp = -1;
};
// Global because recordAtMoney() is bound as a plain function and has no object to write to. It
// outlives a single test, so the test that uses it resets it first.
StoredAtMoney storedAtMoney;
// Bound to Money's BalanceChanged, so it runs in the middle of storing a result and sees what has
// been written by then. It dereferences currentEvent, so an event must be set when the balance
// changes.
void recordAtMoney() {
    const selectEvent::Event& e = *selectEvent::currentEvent;
    // The old call count is read before the struct is replaced, so calls adds up over all changes
    // while the other fields hold the latest one.
    storedAtMoney = {storedAtMoney.calls + 1, e.highscoreTime(), e.highscorePoints(),
                     xppoints::NumberOfXPPoints()};
}

// SIGKILL cannot be caught, so no destructor, exit handler or buffered write runs after it, as in
// a real kill. The abort() keeps the noreturn promise, because raise() is declared as a function
// that returns.
[[noreturn]] void killThisProcess() {
    std::raise(SIGKILL);
    std::abort();
}

// Four different colours, so a comparison tells which one the screen picked.
const engine::Color GOLD{1, 0.8f, 0, 1}, SILVER{0.7f, 0.7f, 0.7f, 1}, PLACED{0.2f, 0.4f, 1, 1};
const engine::Color BOX_GREY{0.3f, 0.3f, 0.3f, 1};
} // namespace

class GameFinishTest : public RaceTest {
protected:
    // The expected texts, such as 0:55.00 and the event type names, are those of this culture.
    // Tests that compare texts after restartApp() set it again.
    GameFinishTest() { useCulture("en-US"); }

    /// A race with the finish screen; `boxes` place boxes, the ones listed in `nullBoxes` left unset.
    void startFinishRace(EventType type, int boxes = 10, std::vector<int> nullBoxes = {},
                         RaceConfig config = {}) {
        // The box settings are captured by value because the lambda is kept in the config and runs
        // when the scene is built. It replaces any extra the caller had set, so a test with its
        // own extra has to call addFinishScreen() from there.
        config.extra = [this, boxes, nullBoxes](engine::Scene& s) { addFinishScreen(s, boxes, nullBoxes); };
        startRace(type, config);
    }

    // Must run while the race scene is being built and after ui has been set, because the panel is
    // hooked into it.
    void addFinishScreen(engine::Scene& s, int boxes, const std::vector<int>& nullBoxes) {
        auto& resources = s.createObject("App").addComponent<Eventresources>();
        resources.imgMedal1 = "medal/gold";
        resources.imgMedal2 = "medal/silver";
        resources.imgMedal4 = "medal/placed";
        resources.goldFontColor = GOLD;
        resources.silverFontColor = SILVER;
        resources.noMedalFontColor = PLACED;

        engine::SceneObject& panel = s.createObject("panelFinish");
        ui->panelFinish = &panel;
        // GameFinish sits on an object of its own and not under the panel, so switching the panel
        // off does not switch off the component that drives it.
        finish = &s.createObject("Results").addComponent<GameFinish>();
        finish->defaultRankBoxColor = BOX_GREY;
        auto text = [&](const char* name) {
            return &s.createObject(name, &panel).addComponent<engine::Text>();
        };
        auto image = [&](const char* name) {
            return &s.createObject(name, &panel).addComponent<engine::Image>();
        };
        auto button = [&](const char* name) {
            return &s.createObject(name, &panel).addComponent<engine::Button>();
        };
        finish->Points = text("Points");
        finish->PointsValue = text("PointsValue");
        finish->txtEventType = text("txtEventType");
        finish->txtEventName = text("txtEventName");
        finish->price = text("price");
        finish->txtRanking = text("txtRanking");
        finish->txtPrice = text("txtPrice");
        finish->imgMedal = image("imgMedal");
        finish->imgTrennlinie = image("imgTrennlinie");
        finish->imgEventBorder = image("imgEventBorder");
        finish->btnRestart = button("btnRestart");
        finish->btnContinue = button("btnContinue");
        finish->btnSkip = button("btnSkip");
        // Each box carries its own image and two children. Their names, txtPosition and txtScore,
        // are what boxText() searches for.
        for (int i = 0; i < boxes; ++i) {
            engine::SceneObject& box = s.createObject("Place" + std::to_string(i + 1), &panel);
            box.addComponent<engine::Image>();
            s.createObject("txtPosition", &box).addComponent<engine::Text>();
            s.createObject("txtScore", &box).addComponent<engine::Text>();
            // The indices count from zero, so 2 leaves the third place unset.
            const bool unset = std::find(nullBoxes.begin(), nullBoxes.end(), i) != nullBoxes.end();
            // An unset box still takes its slot in the list. This keeps index = place - 1 true for
            // the boxes after it.
            finish->placeBoxes.emplace_back(unset ? nullptr : &box);
        }
    }

    /// Ends the run at race time `t` and steps the first finished frame.
    void finishAt(float t) {
        // The time is put in place before the run is ended, so the frame that follows computes its
        // result from t and not from the time the race has really run.
        clock().pasttime = t;
        timer::finishGame();
        harness->step(1, FRAME);
    }
    // Stops at the last animation state or after 2000 steps. Running out of steps is not reported
    // here, so a stuck screen shows up in the expectations that follow the call.
    void playToEnd() {
        harness->stepUntil(
            [this] { return finish->finishScreenAnimationState == GameFinish::LAST_ANIMATION_STATE; }, 2000,
            FRAME);
    }
    std::string labels() const { return finish->Points->text; }
    std::string values() const { return finish->PointsValue->text; }
    // Places count from 1. The box is dereferenced without a check, so this must not be called for
    // a place whose box was left unset.
    engine::Text& boxText(int place, const char* name) const {
        return *finish->placeBoxes[static_cast<std::size_t>(place - 1)]
                    ->findDeep(name)
                    ->getComponent<engine::Text>();
    }
    engine::Image& boxImage(int place) const {
        return *finish->placeBoxes[static_cast<std::size_t>(place - 1)]->getComponent<engine::Image>();
    }
    // Looks at the widget's own flag only, so a hidden parent panel does not make a widget count
    // as hidden.
    static bool shown(engine::Component* widget) { return widget->sceneObject().activeSelf(); }
    int linesWith(std::string_view text) const { return log().count(LogLevel::Info, text); }
    engine::CaptureSink& log() const { return harness->log(); }

    // Set by addFinishScreen() and owned by the scene. After a restart of the app it is valid
    // again only once a new race scene has been built.
    GameFinish* finish = nullptr;
};

TEST_F(GameFinishTest, SummaryColumnsPerEventType) {
    // The columns depend on the type: a section challenge has no time lines, a time challenge no
    // deductions, and only the competition lists a medal bonus. In the competition 10000 + 50 -
    // 100 gives the 9950 points, and 9950 * 1.2 - 9950 gives the 1990.
    const struct {
        EventType type;
        float t;
        int collision, reverse, tooSlow;
        const char *labels, *values, *typeName;
    } cases[] = {
        {EventType::time, 55, 0, 0, 0, "Your Time\nBase Points\nTime Bonus\n", "0:55.00\n10000\n+0\n",
         "Time Challenge"},
        {EventType::time, 60.5f, 0, 0, 0, "Your Time\nBase Points\nTime Bonus\n", "1:00.50\n10000\n-1000\n",
         "Time Challenge"},
        {EventType::section, 80, 150, 40, 20, "Base Points\nCollisions\nSetting Back\nIdle Time\n",
         "10000\n-150\n-40\n-20\n", "Section Challenge"},
        // 9950 points, silver: the money is 1.2 times the points, so the medal adds 1990.
        {EventType::competition, 55, 100, 0, 0,
         "Your Time\nBase Points\nTime Bonus\nMedal Bonus\nCollisions\nSetting Back\nIdle Time\n",
         "0:55.00\n10000\n+50\n1.990,-\n-100\n-0\n-0\n", "Competition"},
    };
    for (const auto& c : cases) {
        restartApp();
        useCulture("en-US");
        startFinishRace(c.type);
        // The hit is a hundred times the points it should cost, so 15000 takes 150 points. With 0
        // there is no hit at all.
        if (c.collision) hit(c.collision * 100.0f);
        // Only the section rules have these two deductions. For the other types the cast gives
        // null and the table holds zeros.
        if (auto* section = dynamic_cast<SectionChallenge*>(&rules())) {
            section->reverseDriveDecrease.doPointDeduction(rules(), c.reverse);
            section->tooSlowDecrease.doPointDeduction(rules(), c.tooSlow);
        }
        // Read before the finishing frame, because that frame already credits the money. Using the
        // difference makes the check independent of the balance the case starts with.
        const int before = Money::CurrentBalance();
        finishAt(c.t);
        playToEnd();
        EXPECT_EQ(labels(), c.labels) << c.typeName;
        EXPECT_EQ(values(), c.values) << c.typeName;
        EXPECT_EQ(finish->txtEventType->text, c.typeName);
        EXPECT_EQ(finish->txtEventName->text, "Test Run");
        EXPECT_EQ(finish->txtPrice->text, "Price");
        EXPECT_EQ(finish->price->text, Money::moneyToString(Money::CurrentBalance() - before))
            << "the money won";
    }
}

TEST_F(GameFinishTest, TypewriterAlternatesLabelAndValueLinesOneCharacterAFrame) {
    startFinishRace(EventType::time);
    finishAt(55);
    // The finishing frame types nothing yet, so the frame counts below start from an empty column.
    EXPECT_EQ(labels(), "");
    harness->step(4, FRAME);
    EXPECT_EQ(labels(), "Your");
    // "Your Time" and its line break are 10 characters: 4 are there already and 6 follow.
    harness->step(6, FRAME); // "Your Time\n" is complete
    EXPECT_EQ(labels(), "Your Time\n");
    // A finished line costs one extra frame before the other column starts, which is why the
    // values are still empty here.
    harness->step(1, FRAME); // the frame that finds the line done
    EXPECT_EQ(values(), "");
    harness->step(1, FRAME);
    EXPECT_EQ(values(), "0");
    // The value line has 8 characters. One is already typed, so 7 frames complete it and one more
    // finds it done.
    harness->step(7 + 1, FRAME); // "0:55.00\n" complete and done
    EXPECT_EQ(values(), "0:55.00\n");
    harness->step(1, FRAME);
    EXPECT_EQ(labels(), "Your Time\nB") << "the second label line follows the first value line";
    // While lines are being typed only the skip button is offered; the dividing line and the two
    // other buttons appear at the end, when the skip button goes away.
    EXPECT_FALSE(shown(finish->imgTrennlinie.get()));
    EXPECT_TRUE(shown(finish->btnSkip.get()));
    EXPECT_FALSE(shown(finish->btnRestart.get()));
    EXPECT_FALSE(shown(finish->btnContinue.get()));
    playToEnd();
    EXPECT_TRUE(shown(finish->imgTrennlinie.get()));
    EXPECT_FALSE(shown(finish->btnSkip.get()));
    EXPECT_TRUE(shown(finish->btnRestart.get()));
    EXPECT_TRUE(shown(finish->btnContinue.get()));
}

TEST_F(GameFinishTest, SkipFillsBothColumnsAndReachesTheButtonsWithinAFewFrames) {
    startFinishRace(EventType::competition);
    finishAt(55);
    // Three characters are typed at this point, so the skip arrives in the middle of the first
    // label line.
    harness->step(3, FRAME);
    finish->btnSkip->onClick.invoke();
    harness->step(2, FRAME);
    EXPECT_EQ(labels(),
              "Your Time\nBase Points\nTime Bonus\nMedal Bonus\nCollisions\nSetting Back\nIdle Time\n");
    // stringValue is the whole value text, so the column must be complete and not just longer than
    // before.
    EXPECT_EQ(values(), finish->stringValue);
    // The states after the summary are still stepped through, but 15 frames are enough for them
    // after a skip.
    harness->step(15, FRAME);
    EXPECT_EQ(finish->finishScreenAnimationState, GameFinish::LAST_ANIMATION_STATE);
    EXPECT_EQ(finish->txtPrice->text, "Price");
    EXPECT_TRUE(shown(finish->btnContinue.get()));
}

TEST_F(GameFinishTest, StoresMoneyThenBestTimeAndPointsThenExperienceThenAnalyticsAndScorePost) {
    storedAtMoney = {};
    startFinishRace(EventType::time);
    // Added once the race is running, so the count covers only balance changes from the finish
    // onwards.
    StaticSingleton<Money>::Instance().BalanceChanged.add(
        engine::MulticastEvent<>::bindFunction<&recordAtMoney>());
    const int before = Money::CurrentBalance();
    finishAt(55);
    ASSERT_EQ(storedAtMoney.calls, 1);
    // A 0 means that the getter was asked and nothing was stored yet; an untouched field would
    // still be -1.
    EXPECT_EQ(storedAtMoney.bestTime, 0) << "money comes first";
    EXPECT_EQ(storedAtMoney.bestPoints, 0);
    EXPECT_EQ(storedAtMoney.xp, 0);
    const selectEvent::Event& event = *selectEvent::currentEvent;
    EXPECT_FLOAT_EQ(event.highscoreTime(), 55);
    EXPECT_EQ(event.highscorePoints(), 10000);
    EXPECT_EQ(xppoints::NumberOfXPPoints(), 10000);
    EXPECT_EQ(Money::CurrentBalance() - before, 13000) << "gold: 1.3 times the points";

    const auto lines = log().lines();
    // Gives the position of the first line that contains the text, or the number of lines if there
    // is none.
    const auto at = [&](std::string_view text) {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const auto& l) { return l.message.find(text) != std::string::npos; }) -
               lines.begin();
    };
    const auto analytics = at("[Analytics] Test Run eventType=Time Challenge time=0:55.00 points=10000 "
                              "money=13000 ranking=1 besttime=55");
    const auto post = at("Post Scores of");
    // Both lines must be found before their order is compared. A missing post line would otherwise
    // get the highest position and pass as coming after the analytics.
    ASSERT_LT(analytics, static_cast<long>(lines.size()));
    ASSERT_LT(post, static_cast<long>(lines.size()));
    EXPECT_LT(analytics, post);
    EXPECT_TRUE(log().contains(LogLevel::Warning, "scores not sent")) << "nothing pretends to have posted";

    playToEnd();
    // The screen stays in its last state for these frames, so a result stored again on each frame
    // would raise the counts.
    harness->step(30, FRAME);
    EXPECT_EQ(storedAtMoney.calls, 1) << "once per run";
    EXPECT_EQ(linesWith("[Analytics]"), 1);
    // Money is a singleton that outlives this test, so the handler is taken off again with the
    // same binding it was added with.
    StaticSingleton<Money>::Instance().BalanceChanged.remove(
        engine::MulticastEvent<>::bindFunction<&recordAtMoney>());
}

TEST_F(GameFinishTest, NothingIsStoredInDeveloperModeOrWithoutAnEvent) {
    const struct {
        bool devMode, withEvent;
        const char* line;
    } cases[] = {
        {true, true, "Dev mode enabled: Do not store time, points and money"},
        {false, false, "No valid event data available - Skip storing data permanently"},
    };
    for (const auto& c : cases) {
        restartApp();
        useCulture("en-US");
        // Set in both cases, so the second one does not depend on what the first left behind.
        DevMode::setDevMode(c.devMode);
        startFinishRace(EventType::time);
        // The race starts with its event and loses it only before the finish, so the rules can
        // still compute a result while there is no event to store it under.
        if (!c.withEvent) selectEvent::currentEvent.reset();
        const int money = Money::CurrentBalance();
        finishAt(55);
        playToEnd();
        EXPECT_TRUE(log().contains(LogLevel::Info, c.line)) << c.line;
        EXPECT_EQ(Money::CurrentBalance(), money) << c.line;
        EXPECT_EQ(xppoints::NumberOfXPPoints(), 0) << c.line;
        // Read through the rules because currentEvent is empty in the second case.
        EXPECT_EQ(rules().eventData.highscoreTime(), 0) << c.line;
        EXPECT_FALSE(log().contains("[Analytics]")) << c.line;
        EXPECT_FALSE(log().contains("Post Scores of")) << c.line;
        EXPECT_EQ(labels(), "Your Time\nBase Points\nTime Bonus\n") << "the screen still shows the run";
        // The reward is still worked out for display, 1.3 * 10000 for gold, although the balance
        // does not move.
        EXPECT_EQ(finish->price->text, "13.000,-") << c.line;
    }
}

TEST_F(GameFinishTest, PlaceBoxesShowTheLimitsAndHighlightTheAchievedPlace) {
    startFinishRace(EventType::time);
    finishAt(62); // bronze: slower than 60.5, within 66
    playToEnd();
    // The loop below takes the third place as given, so another ranking ends the test here.
    ASSERT_EQ(finish->ranking, 3);
    // Each place allows 5.5 s more than the one before: 55 for the first, 60.5 for the second and
    // 55 + 9 * 5.5 = 104.5 for the tenth. The third entry is null because its box shows the run's
    // own time instead of the limit of 66.
    const char* limits[] = {"0:55.00", "1:00.50", nullptr,   "1:11.50", "1:17.00",
                            "1:22.50", "1:28.00", "1:33.50", "1:39.00", "1:44.50"};
    for (int place = 1; place <= 10; ++place) {
        EXPECT_EQ(boxText(place, "txtPosition").text, std::to_string(place) + ".");
        const bool achieved = place == 3;
        // The null entry is not read, since the achieved place takes the other branch.
        EXPECT_EQ(boxText(place, "txtScore").text, achieved ? "1:02.00" : limits[place - 1]) << place;
        EXPECT_EQ(boxImage(place).color, achieved ? engine::Color::white() : BOX_GREY) << place;
        EXPECT_EQ(boxText(place, "txtScore").color,
                  achieved ? engine::Color::black() : engine::Color::white());
        EXPECT_EQ(boxText(place, "txtPosition").color,
                  achieved ? engine::Color::black() : engine::Color::white());
    }
}

TEST_F(GameFinishTest, BrokenPlaceBoxListsAreReportedAndTheirMissingBoxesSkipped) {
    startFinishRace(EventType::time, 7, {2});
    // Both faults are reported when the race starts, before any finish, and each just once: 7
    // boxes instead of 10, and the third one unset.
    EXPECT_EQ(log().count(LogLevel::Error, "Broken UI config. We expect 10 place boxes."), 1);
    EXPECT_EQ(log().count(LogLevel::Error, "Broken UI config. pBox must not be null."), 1);
    finishAt(55);
    playToEnd();
    EXPECT_EQ(boxText(1, "txtScore").text, "0:55.00");
    // The box behind the unset one still gets its own number, so skipping does not shift the
    // places. Place 3 is not asked for, as it has no box to read.
    EXPECT_EQ(boxText(7, "txtPosition").text, "7.");
    EXPECT_EQ(finish->finishScreenAnimationState, GameFinish::LAST_ANIMATION_STATE) << "the screen plays on";
}

TEST_F(GameFinishTest, TheMedalShowsLast) {
    // With limits 5.5 s apart from 55, a time of 50 is first, 58 is within 60.5 and second, and 80
    // lies between 77 and 82.5 and is sixth. Only the sixth place has its number written on the
    // medal.
    const struct {
        float t;
        const char* picture;
        const char* rankText;
        engine::Color border;
    } cases[] = {
        {50, "medal/gold", "", GOLD},
        {58, "medal/silver", "", SILVER},
        {80, "medal/placed", "6.", PLACED},
    };
    for (const auto& c : cases) {
        restartApp();
        useCulture("en-US");
        startFinishRace(EventType::time);
        finishAt(c.t);
        // The labels alone are 33 characters, one a frame, and value lines are typed between them,
        // so 40 frames still fall within the summary.
        harness->step(40, FRAME);
        EXPECT_FALSE(shown(finish->imgMedal.get())) << "hidden while the summary plays";
        playToEnd();
        EXPECT_TRUE(shown(finish->imgMedal.get()));
        EXPECT_EQ(finish->imgMedal->sprite.path, c.picture);
        EXPECT_EQ(finish->txtRanking->text, c.rankText);
        EXPECT_EQ(finish->imgEventBorder->color, c.border);
    }
}

TEST_F(GameFinishTest, RestartKeepsTheStoredResultAndRearmsTheScreen) {
    RaceConfig config;
    config.withCountdown = true;
    startFinishRace(EventType::time, 10, {}, config);
    // Lets the countdown pass, so that the first finish ends a run that is under way.
    harness->stepSeconds(3.2f, FRAME);
    const int before = Money::CurrentBalance();
    finishAt(55);
    playToEnd();
    finish->btnRestart->onClick.invoke();
    EXPECT_TRUE(log().contains(LogLevel::Warning, "the run is not kept as a ghost"));
    // These checks come straight after the click, without a step, so the restart has to reset the
    // race and the screen within the call.
    EXPECT_FALSE(timer::gameFinished);
    EXPECT_TRUE(countdown::isCountDownActive());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(finish->finishPanelShown);
    EXPECT_EQ(labels(), "");
    EXPECT_EQ(finish->price->text, "");
    EXPECT_FALSE(shown(finish->imgTrennlinie.get()));
    harness->stepSeconds(2.6f, FRAME);
    finishAt(70); // slower: the best time stays
    EXPECT_FLOAT_EQ(selectEvent::currentEvent->highscoreTime(), 55);
    // The balance is compared with the one before both runs. The first brought 13000 for gold, so
    // anything above that came from the second.
    EXPECT_GT(Money::CurrentBalance() - before, 13000) << "the second run is paid too";
}

TEST_F(GameFinishTest, ContinueRequestsTheMainMenuAtOnce) {
    // Continue goes through the loading screen and names its target by build number, so these
    // scenes have to be known before the button is clicked.
    for (const char* name : {"LoadingScreen", "IosAds", "MainMenu"})
        harness->addScene(name, [](engine::Scene& s) { s.createObject("Menu"); });
    startFinishRace(EventType::time);
    finishAt(55);
    playToEnd();
    // No further frames are stepped before the checks, so the switch must be complete by the time
    // the click returns.
    clickInFrame(finish->btnContinue);
    // Through the loading screen, which is asked for the main menu.
    EXPECT_EQ(harness->scene().name(), "LoadingScreen");
    EXPECT_EQ(LoadingScene::buildNumberToLoad, BuildNumbers::BUILD_NUMBER_MAIN_MENU);
    EXPECT_TRUE(log().contains(LogLevel::Warning, "the run is not kept as a ghost"));
}

TEST_F(GameFinishTest, RestartAndContinueOfferTheRunToTheGhostStoreFirst) {
    for (const bool restart : {true, false}) {
        restartApp();
        useCulture("en-US");
        for (const char* name : {"LoadingScreen", "IosAds", "MainMenu"})
            harness->addScene(name, [](engine::Scene& s) { s.createObject("Menu"); });
        Ghosts* ghosts = nullptr;
        RaceConfig config;
        // Captures by reference, which holds because build() runs it within this pass of the loop.
        // It adds the finish screen itself, since startFinishRace() would replace this extra and
        // lose the ghosts.
        config.extra = [&](engine::Scene& s) {
            addFinishScreen(s, 10, {});
            ghosts = &s.createObject("Ghosts").addComponent<Ghosts>();
        };
        selectEvent::Event event;
        event.eventName = restart ? "Ghost Restart" : "Ghost Continue"; // one ghost file each
        event.eventType = EventType::time;
        // Set by hand before the scene is built, because startFinishRace() takes only a type and
        // each pass needs an event name of its own.
        selectEvent::currentEvent = event;
        build(config);
        harness->stepSeconds(2.5f, FRAME); // a few samples of the run
        finishAt(55);
        playToEnd();
        // Asked for before the click, because the click may leave the scene that owns ghosts. With
        // no file there yet, one found afterwards was written by the click.
        const std::string path = ghosts->getGhostPath();
        ASSERT_FALSE(std::filesystem::exists(path));
        clickInFrame(restart ? finish->btnRestart : finish->btnContinue);
        EXPECT_TRUE(std::filesystem::exists(path)) << (restart ? "restart" : "continue");
        EXPECT_EQ(harness->scene().name(), restart ? "Race" : "LoadingScreen");
    }
}

// A kill right after the money is credited, before the best results and the experience: after the
// restart none of the four has changed, so the run's reward is not half kept.
TEST_F(GameFinishTest, AKillBetweenTheResultsWritesKeepsNoneOfThem) {
    startFinishRace(EventType::time);
    // A copy, so the stored best results can still be asked for after the restart without relying
    // on currentEvent.
    const selectEvent::Event event = *selectEvent::currentEvent;
    const int money = Money::CurrentBalance();
    // The child has its own memory but writes to the same files, so it can die halfway while this
    // process looks at what it left on disk.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The balance changes before the best results and the experience are stored, so the kill
        // falls between those writes.
        StaticSingleton<Money>::Instance().BalanceChanged.add(
            engine::MulticastEvent<>::bindFunction<&killThisProcess>());
        finishAt(55);
        // Reached only if the kill did not happen. _exit() skips the destructors, which could
        // otherwise clean up files the parent still uses, and the plain exit code makes the signal
        // check below fail.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    // The parent's memory knows nothing of the child's writes. Only stores opened anew show what
    // reached the disk.
    restartApp();
    EXPECT_EQ(Money::CurrentBalance(), money);
    EXPECT_EQ(event.highscoreTime(), 0);
    EXPECT_EQ(event.highscorePoints(), 0);
    EXPECT_EQ(xppoints::NumberOfXPPoints(), 0);
    EXPECT_EQ(XPlayerPrefs::GetInt("nr_finish_line_reached", 0), 0);
    EXPECT_EQ(log().count(LogLevel::Error), 0) << "the stores open whole";
}

TEST_F(GameFinishTest, AResultTheStoresCannotKeepIsReportedAndNothingOfItLooksSaved) {
    startFinishRace(EventType::time);
    const int money = Money::CurrentBalance();
    // This run's stores cannot save: their folder is a file.
    testing_storage::writeFile(dir.path() / "file", "x");
    // Opened after the race has started, so only the saving of the result fails. No file can be
    // created below a path that is itself a file.
    engine::StoreSession unsaved(dir.path() / "file");
    finishAt(55);
    EXPECT_FALSE(finish->resultSaved);
    EXPECT_TRUE(log().contains(LogLevel::Error, "[race] the result of this run could not be saved"));
    EXPECT_FALSE(log().contains("[Analytics]")) << "no record of a result that was not kept";
    playToEnd();
    EXPECT_EQ(finish->price->text, "13.000,-") << "the screen still shows the run";
    // The price is shown, yet the balance is back at its old value, so the money is not spendable
    // in this session either.
    EXPECT_EQ(Money::CurrentBalance(), money);
}
