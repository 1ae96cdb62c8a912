// engine/services/leaderboard.h — the platform's leaderboard service: sign-in, scores reported to
// boards, the local user's rank and the rows of a board. Every call returns at once; completions
// run on the main thread from `poll`, in a later frame.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct LeaderboardScore {
    int rank = 0; ///< 1 = best
    long long value = 0;
    std::string formatted;
};

struct LeaderboardEntry {
    int rank = 0;
    std::string name;
    long long value = 0;
    bool localUser = false;
};

class LeaderboardService {
public:
    using Done = std::function<void(bool success)>;
    using ScoreDone = std::function<void(bool success, std::optional<LeaderboardScore> localScore)>;
    using RowsDone = std::function<void(bool success, std::vector<LeaderboardEntry> rows)>;

    virtual ~LeaderboardService() = default;
    /// Signs the local user in.
    virtual void authenticate(Done done) = 0;
    /// The local user's identifier; empty while nobody is signed in.
    [[nodiscard]] virtual std::string localUserId() const = 0;
    /// The local user's score on `board`; none when the user has none there.
    virtual void loadLocalScore(const std::string& board, ScoreDone done) = 0;
    /// Up to `count` rows of `board`, best first: the top, or the rows around the local user.
    virtual void loadRows(const std::string& board, int count, bool aroundLocalUser, RowsDone done) = 0;
    virtual void reportScore(long long score, const std::string& board, Done done) = 0;
    /// Runs the completions that arrived; the game calls it every frame.
    virtual void poll() {}

    /// The service of this run: the score server's unless a test or platform set another.
    [[nodiscard]] static LeaderboardService& current();
    /// Replaces the service (null restores a service that answers every call with a failure).
    static void set(std::unique_ptr<LeaderboardService> service);
};

/// Answers every call with a failure, at the next poll; the service while none is configured.
class OfflineLeaderboardService final : public LeaderboardService {
public:
    void authenticate(Done done) override;
    [[nodiscard]] std::string localUserId() const override { return {}; }
    void loadLocalScore(const std::string& board, ScoreDone done) override;
    void loadRows(const std::string& board, int count, bool aroundLocalUser, RowsDone done) override;
    void reportScore(long long score, const std::string& board, Done done) override;
    void poll() override;

private:
    std::vector<std::function<void()>> due_;
};

/// A scripted service for tests: every call waits until the test answers it.
class FakeLeaderboardService final : public LeaderboardService {
public:
    struct Call {
        std::string kind; ///< "authenticate", "score", "rows" or "report"
        std::string board;
        long long value = 0; ///< the reported score or the row count
        bool around = false;
    };
    std::string userId = "fake-user";
    void authenticate(Done done) override;
    [[nodiscard]] std::string localUserId() const override { return userId; }
    void loadLocalScore(const std::string& board, ScoreDone done) override;
    void loadRows(const std::string& board, int count, bool aroundLocalUser, RowsDone done) override;
    void reportScore(long long score, const std::string& board, Done done) override;

    [[nodiscard]] const std::vector<Call>& calls() const { return calls_; }
    /// Answers the oldest waiting call of `kind` (and `board` when given); false when none waits.
    bool answer(const std::string& kind, bool success, const std::string& board = {});
    bool answerScore(const std::string& board, std::optional<LeaderboardScore> score);
    bool answerRows(const std::string& board, std::vector<LeaderboardEntry> rows);

private:
    struct Waiting {
        Call call;
        Done done;
        ScoreDone scoreDone;
        RowsDone rowsDone;
    };
    std::vector<Waiting>::iterator find(const std::string& kind, const std::string& board);
    std::vector<Call> calls_;
    std::vector<Waiting> waiting_;
};

} // namespace engine
