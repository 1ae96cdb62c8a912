/*
 * Keeps the current leaderboard service in the active EngineContext and implements two services
 * that contact no server. The offline one queues a failing completion for each call and runs the
 * queue in poll, so a caller is never answered from inside its own call. The fake one records each
 * call and holds its completion until a test answers it by kind and board.
 */
#include "engine/services/leaderboard.h"

#include "engine/core/context.h"

#include <algorithm>

namespace engine {

namespace {
struct InstalledLeaderboards {
    std::unique_ptr<LeaderboardService> service;
};
std::unique_ptr<LeaderboardService>& installed() {
    return EngineContext::active().get<InstalledLeaderboards>().service;
}
} // namespace

// The offline service is created on first use, so after a null set the next call here installs a
// fresh one. The returned reference lasts only until set replaces the service.
LeaderboardService& LeaderboardService::current() {
    auto& s = installed();
    if (!s) s = std::make_unique<OfflineLeaderboardService>();
    return *s;
}

void LeaderboardService::set(std::unique_ptr<LeaderboardService> service) {
    installed() = std::move(service);
}

void OfflineLeaderboardService::authenticate(Done done) {
    due_.push_back([done = std::move(done)] { done(false); });
}

void OfflineLeaderboardService::loadLocalScore(const std::string&, ScoreDone done) {
    due_.push_back([done = std::move(done)] { done(false, std::nullopt); });
}

void OfflineLeaderboardService::loadRows(const std::string&, int, bool, RowsDone done) {
    due_.push_back([done = std::move(done)] { done(false, {}); });
}

void OfflineLeaderboardService::reportScore(long long, const std::string&, Done done) {
    due_.push_back([done = std::move(done)] { done(false); });
}

void OfflineLeaderboardService::poll() {
    // Taking the queue out first lets a completion start another call: that one lands in due_ for
    // the next poll instead of growing the vector being walked.
    auto due = std::move(due_);
    due_.clear();
    for (auto& call : due)
        call();
}

void FakeLeaderboardService::authenticate(Done done) {
    calls_.push_back({"authenticate", {}, 0, false});
    waiting_.push_back({calls_.back(), std::move(done), {}, {}});
}

void FakeLeaderboardService::loadLocalScore(const std::string& board, ScoreDone done) {
    calls_.push_back({"score", board, 0, false});
    waiting_.push_back({calls_.back(), {}, std::move(done), {}});
}

void FakeLeaderboardService::loadRows(const std::string& board, int count, bool around, RowsDone done) {
    calls_.push_back({"rows", board, count, around});
    waiting_.push_back({calls_.back(), {}, {}, std::move(done)});
}

void FakeLeaderboardService::reportScore(long long score, const std::string& board, Done done) {
    calls_.push_back({"report", board, score, false});
    waiting_.push_back({calls_.back(), std::move(done), {}, {}});
}

std::vector<FakeLeaderboardService::Waiting>::iterator
FakeLeaderboardService::find(const std::string& kind, const std::string& board) {
    // New calls are appended, so the first match from the front is the oldest. An empty board
    // matches any board.
    return std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& w) {
        return w.call.kind == kind && (board.empty() || w.call.board == board);
    });
}

bool FakeLeaderboardService::answer(const std::string& kind, bool success, const std::string& board) {
    const auto it = find(kind, board);
    if (it == waiting_.end()) return false;
    // Moved out and erased before the completion runs, because the completion may start a new
    // call, and that push_back could invalidate the iterator.
    Waiting w = std::move(*it);
    waiting_.erase(it);
    // Each call fills just one of the three slots. A score or rows call answered here with success
    // still gets no data; answerScore and answerRows deliver some.
    if (w.done) w.done(success);
    if (w.scoreDone) w.scoreDone(success, std::nullopt);
    if (w.rowsDone) w.rowsDone(success, {});
    return true;
}

bool FakeLeaderboardService::answerScore(const std::string& board, std::optional<LeaderboardScore> score) {
    const auto it = find("score", board);
    if (it == waiting_.end()) return false;
    Waiting w = std::move(*it);
    waiting_.erase(it);
    w.scoreDone(true, std::move(score));
    return true;
}

bool FakeLeaderboardService::answerRows(const std::string& board, std::vector<LeaderboardEntry> rows) {
    const auto it = find("rows", board);
    if (it == waiting_.end()) return false;
    Waiting w = std::move(*it);
    waiting_.erase(it);
    w.rowsDone(true, std::move(rows));
    return true;
}

} // namespace engine
