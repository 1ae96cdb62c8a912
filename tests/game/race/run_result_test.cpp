// tests/game/race/run_result_test.cpp — storing a finished run: the best run's splits and the best
// segment times kept beside the best time, in the one batch that a kill leaves whole.
#include "engine/core/log.h"
#include "game/events/event_splits.h"
#include "game/progression/money.h"
#include "game/progression/xplayer_prefs.h"
#include "game/race/run_result.h"
#include "tests/support/fresh_install.h"

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using Times = std::vector<float>;

// SIGKILL cannot be caught, so no destructor or exit handler gets to finish a write. raise() is
// declared as returning, and abort() keeps the promise of [[noreturn]].
[[noreturn]] void killThisProcess() {
    std::raise(SIGKILL);
    std::abort();
}

// Splits are times since the start, so the last one is the run's time; it is read before the list
// is moved away. The list must not be empty. Points, money and ranking are the same for each run,
// which leaves only the times to differ.
RunResult finishedRun(Times splits) {
    RunResult r;
    r.time = splits.back();
    r.splits = std::move(splits);
    r.earnedPoints = 5000;
    r.earnedMoney = 2000;
    r.ranking = 4;
    return r;
}
} // namespace

// Each test stores finished runs for one event and reads back the best time, the best run's splits
// and the best segments. The event is a static, set up before each test and cleared after it.
class RunResultTest : public FreshInstall {
protected:
    RunResultTest() {
        selectEvent::Event e;
        e.eventName = "Split Run";
        selectEvent::currentEvent = e;
    }
    ~RunResultTest() override { selectEvent::currentEvent.reset(); }

    // storeResult() works on a copy of the event, so a field changed only in that copy would not
    // show up in stored() or bestTime().
    static StoreOutcome store(Times splits) {
        selectEvent::Event e = *selectEvent::currentEvent;
        return storeResult(e, finishedRun(std::move(splits)));
    }
    static EventSplits stored() { return EventSplits::load(*selectEvent::currentEvent); }
    static float bestTime() { return selectEvent::currentEvent->highscoreTime(); }
};

TEST_F(RunResultTest, TheBestRunsSplitsAndTheBestOfEverySegmentAreKeptBesideTheBestTime) {
    // Segments are differences between splits. 9, 26, 42 gives 9, 17, 16, and only the 9 beats the
    // stored 10, 15, 15. 11, 24, 38 gives 11, 13, 14, which improves the last two to 9, 13, 14.
    const struct {
        Times splits, bestRun, bestSegments;
        float bestTime;
    } runs[] = {
        {{10, 25, 40}, {10, 25, 40}, {10, 15, 15}, 40}, // the first run is the best run
        {{9, 26, 42}, {10, 25, 40}, {9, 15, 15}, 40},   // slower, but the first segment is faster
        {{11, 24, 38}, {11, 24, 38}, {9, 13, 14}, 38},  // a new best time brings its splits
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.splits.back());
        ASSERT_EQ(store(run.splits), StoreOutcome::saved);
        EXPECT_EQ(stored().bestRun, run.bestRun);
        EXPECT_EQ(stored().bestSegments, run.bestSegments);
        EXPECT_EQ(bestTime(), run.bestTime);
    }
    restartApp();
    EXPECT_EQ(stored().bestRun, (Times{11, 24, 38}));
    EXPECT_EQ(stored().idealTime(), 36) << "9 + 13 + 14: the best of every segment";
}

TEST_F(RunResultTest, SplitsOfAnotherLayoutStartTheSegmentsAgain) {
    ASSERT_EQ(store({10, 25, 40}), StoreOutcome::saved);
    // The map file gained a gate: the old segments compare with nothing.
    ASSERT_EQ(store({8, 20, 33, 45}), StoreOutcome::saved);
    // The segments of the new run replace the old ones instead of being merged with them. The best
    // run keeps its three splits because 45 s is slower than 40 s, so the two lists can differ in
    // length.
    EXPECT_EQ(stored().bestSegments, (Times{8, 12, 13, 12}));
    EXPECT_EQ(stored().bestRun, (Times{10, 25, 40})) << "a slower run is never shown as the best";
}

TEST_F(RunResultTest, StoredListsThatDoNotReadCountAsNone) {
    // An empty text is a valid list with no entries. An empty entry, a trailing comma, a sign, an
    // exponent, another separator, nan and inf each spoil the whole list.
    const struct {
        const char* text;
        bool reads;
    } cases[] = {
        {"", true},        {"12.500,30.250", true}, {"12", true},      {"12,,30", false}, {"-1.000", false},
        {"nan", false},    {"12;30", false},        {"12,30,", false}, {"1e3", false},    {"inf", false},
    };
    for (const auto& c : cases) EXPECT_EQ(EventSplits::fromText(c.text).has_value(), c.reads) << c.text;
    EXPECT_EQ(EventSplits::toText({12.5f, 30.25f}), "12.500,30.250");

    // The key is the prefix followed by the event's name. The first entry is readable, yet the
    // list must come back empty and not as a shortened run.
    XPlayerPrefs::SetString(std::string(EventSplits::BEST_RUN_KEY) + "Split Run", "12.5,broken");
    EXPECT_TRUE(stored().bestRun.empty());
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "[splits] the stored list splitsSplit Run"));
    // The next finished run mends it.
    ASSERT_EQ(store({10, 25, 40}), StoreOutcome::saved);
    EXPECT_EQ(stored().bestRun, (Times{10, 25, 40}));
}

TEST_F(RunResultTest, AKillWhileAFasterRunIsStoredKeepsTheOldBestTimeWithItsOwnSplits) {
    ASSERT_EQ(store({10, 25, 40}), StoreOutcome::saved);
    // The child shares the stored data but not the memory, so it can die halfway through storing
    // while this process lives on to look at what is left.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The balance change is raised while the result is being stored, which puts the kill in
        // the middle of storeResult().
        StaticSingleton<Money>::Instance().BalanceChanged.add(
            engine::MulticastEvent<>::bindFunction<&killThisProcess>());
        (void)store({9, 20, 30});
        // Reached only if the kill never came. _exit() skips the test framework's cleanup in the
        // child, and the status check below then fails.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    // Drops what this process holds in memory, so the values are read from storage. A partly kept
    // run would show 30 s or the segments 9, 11, 10.
    restartApp();
    EXPECT_EQ(bestTime(), 40);
    EXPECT_EQ(stored().bestRun, (Times{10, 25, 40}));
    EXPECT_EQ(stored().bestSegments, (Times{10, 15, 15}));
}
