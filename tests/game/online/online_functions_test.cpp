/*
 * Runs the online component against a fake leaderboard service whose requests stay open until a
 * test answers them. The fixture stores the board names and installs the fake first; loading the
 * menu and stepping a frame then makes the component ask for a sign-in. A successful answer sets
 * off the score requests and the reports. The tests check the outcome through the recorded calls,
 * the log and two rank texts, which change when the cached ranks are shown again.
 */
#include "game/online/online_functions.h"

#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/services/leaderboard.h"
#include "engine/ui/text.h"
#include "game/online/online_settings.h"
#include "game/progression/xppoints.h"
#include "tests/support/fresh_install.h"

using engine::FakeLeaderboardService;
using engine::LeaderboardScore;
using engine::LogLevel;

namespace {

class OnlineFunctionsTest : public FreshInstall {
protected:
    // The settings are stored before the boards are configured, because the calls checked below
    // must carry the short names "wb" and "xb".
    OnlineFunctionsTest() {
        OnlineSettings s;
        s.worldBoard = "wb";
        s.experienceBoard = "xb";
        OnlineSettings::set(s);
        Leaderboards::configure();
        auto fake = std::make_unique<FakeLeaderboardService>();
        // The raw pointer is taken before the move empties the unique_ptr. It stays usable while
        // the service is installed.
        service = fake.get();
        engine::LeaderboardService::set(std::move(fake));
    }
    ~OnlineFunctionsTest() override { engine::LeaderboardService::set(nullptr); }

    void loadMenu() {
        harness->loadScene("Menu", [this](engine::Scene& s) {
            s.createObject("Online").addComponent<OnlineFunctions>();
            world = &s.createObject("txtWorldRank").addComponent<engine::Text>();
            xp = &s.createObject("txtXPRank").addComponent<engine::Text>();
        });
        // The component's sign-in request is expected once this frame has run, so tests can answer
        // it straight after loading.
        harness->step();
    }
    void showRanks() {
        OnlineFunctions::getCachedLeaderBoardScore(Leaderboards::GLOBAL_WORLD_RANK_LEADERBOARD, world);
        OnlineFunctions::getCachedLeaderBoardScore(Leaderboards::GLOBAL_EXPERIENCE_LEADERBOARD, xp);
    }
    FakeLeaderboardService* service = nullptr;
    engine::Text *world = nullptr, *xp = nullptr;
};

} // namespace

TEST_F(OnlineFunctionsTest, RanksShowADashUntilFetchedThenTheRankAndARankOfZeroKeepsThePrevious) {
    xppoints::AddXPPoints(340);
    loadMenu();
    showRanks();
    EXPECT_EQ(world->text, "-");
    EXPECT_EQ(xp->text, "-");
    ASSERT_TRUE(service->answer("authenticate", true));
    EXPECT_TRUE(log().contains(LogLevel::Info, "Social authentication succeeded"));
    EXPECT_TRUE(OnlineFunctions::isPlayerLoggedIn());
    // An answer does not touch the texts by itself: "#12" appears with the next showRanks(), while
    // xb, still unanswered, keeps its dash.
    ASSERT_TRUE(service->answerScore("wb", LeaderboardScore{12, 5100, "5100"}));
    showRanks();
    EXPECT_EQ(world->text, "#12");
    EXPECT_EQ(xp->text, "-");
    EXPECT_TRUE(log().contains(LogLevel::Info, "Fetched leaderboard rank 12 for wb with score 5100"));
    ASSERT_TRUE(service->answerScore("xb", LeaderboardScore{0, 340, "340"}));
    showRanks();
    EXPECT_EQ(xp->text, "-"); // the service had no rank

    // The next start, signed in already, fetches again; a rank of 0 leaves "#12".
    loadMenu();
    // loadMenu() has replaced both texts, so "#12" below must come from the cached rank and not
    // from a leftover string.
    ASSERT_TRUE(service->answerScore("wb", LeaderboardScore{0, 5100, "5100"}));
    showRanks();
    EXPECT_EQ(world->text, "#12");
    ASSERT_TRUE(service->answerScore("xb", LeaderboardScore{3, 340, "340"}));
    showRanks();
    EXPECT_EQ(xp->text, "#3");
}

TEST_F(OnlineFunctionsTest, SignedInItLoadsBothBoardsThenReportsPointsAndExperience) {
    xppoints::AddXPPoints(340);
    loadMenu();
    ASSERT_TRUE(service->answer("authenticate", true));
    const auto& calls = service->calls();
    // One sign-in, two score requests and two reports make five; the assertion guards the indexing
    // that follows.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[1].kind + calls[1].board, "scorexb");
    EXPECT_EQ(calls[2].kind + calls[2].board, "scorewb");
    EXPECT_EQ(calls[3].kind + calls[3].board, "reportwb");
    EXPECT_EQ(calls[3].value, xppoints::getScoreStatistics().achievedPoints);
    EXPECT_EQ(calls[4].kind + calls[4].board, "reportxb");
    EXPECT_EQ(calls[4].value, 340);
    EXPECT_TRUE(log().contains(LogLevel::Info, "Attempt to report score 340 to leaderboard xb"));
    // The reports are answered in reverse order and with different outcomes, so each log line must
    // name its own board.
    ASSERT_TRUE(service->answer("report", false, "xb"));
    EXPECT_TRUE(log().contains(LogLevel::Info, "Report to leaderboard xb finished with code: fail"));
    ASSERT_TRUE(service->answer("report", true, "wb"));
    EXPECT_TRUE(log().contains(LogLevel::Info, "Report to leaderboard wb finished with code: success"));
}

TEST_F(OnlineFunctionsTest, AFailedSignInLoadsNothingAndTheNextStartTriesAgain) {
    loadMenu();
    ASSERT_TRUE(service->answer("authenticate", false));
    EXPECT_TRUE(log().contains(LogLevel::Info, "Social authentication failed"));
    EXPECT_FALSE(OnlineFunctions::isPlayerLoggedIn());
    // The single call is the sign-in itself: no score was requested and no report sent.
    EXPECT_EQ(service->calls().size(), 1u);
    loadMenu();
    EXPECT_EQ(service->calls().size(), 2u);
    EXPECT_EQ(service->calls()[1].kind, "authenticate");
}
