/*
 * Implements the leaderboard service over HTTP requests to a score server. Each request is queued
 * together with a completion that turns the reply into the caller's result, and poll later takes
 * out the finished ones and runs them. Sign-in sends nothing: it waits for the configured player
 * id to become non-empty, for a limited number of polls. The id is read afresh for each request,
 * so one made before sign-in fails while later ones can succeed.
 */
#include "engine/services/score_server_leaderboards.h"

#include "engine/net/sha256.h"
#include "engine/net/url_escape.h"
#include "engine/net/web_request.h"
#include "engine/services/leaderboard_replies.h"

#include <algorithm>

namespace engine {

struct ScoreServerLeaderboards::Impl {
    Config config;
    struct Pending {
        WebRequest request;
        std::function<void(const WebRequest&)> done;
    };
    std::vector<Pending> pending;
    struct SignIn {
        Done done;
        // Counts down once per poll while there is no player id.
        int pollsLeft;
    };
    std::vector<SignIn> signIns;

    void send(const std::string& query, std::string body, std::function<void(const WebRequest&)> done) {
        // The query is appended directly and starts with "db/", so baseUrl has to end with its own
        // separator.
        pending.push_back({WebRequest::post(config.baseUrl + query, std::move(body)), std::move(done)});
    }
    // An unset callback counts as nobody signed in.
    std::string id() const { return config.playerId ? config.playerId() : std::string(); }
};

ScoreServerLeaderboards::ScoreServerLeaderboards(Config config) : impl_(std::make_unique<Impl>()) {
    impl_->config = std::move(config);
}

ScoreServerLeaderboards::~ScoreServerLeaderboards() = default;

std::string ScoreServerLeaderboards::localUserId() const {
    return impl_->id();
}

void ScoreServerLeaderboards::authenticate(Done done) {
    impl_->signIns.push_back({std::move(done), impl_->config.signInPolls});
}

void ScoreServerLeaderboards::loadLocalScore(const std::string& board, ScoreDone done) {
    const std::string id = impl_->id();
    if (id.empty()) {
        // Without an id the failure still goes through the pending queue, so the caller is never
        // called back from inside its own request. The reply is ignored.
        impl_->pending.push_back({WebRequest::post("", ""), [done](const WebRequest&) { done(false, {}); }});
        return;
    }
    // Both values are escaped, so an "&" inside a board name or id cannot start another parameter.
    impl_->send("db/board_rank.php?board=" + escapeUrl(board) + "&id=" + escapeUrl(id), "",
                [done](const WebRequest& r) {
                    if (!r.succeeded()) return done(false, std::nullopt);
                    const auto rank = leaderboard_replies::rank(r.text());
                    // An empty and a malformed reply look the same here; both count as success
                    // with no score.
                    if (!rank) return done(true, std::nullopt);
                    done(true, LeaderboardScore{rank->rank, rank->score, std::to_string(rank->score)});
                });
}

void ScoreServerLeaderboards::loadRows(const std::string& board, int count, bool around, RowsDone done) {
    // Limits both the request and the number of rows read back: 0 becomes 1 and 500 becomes 100.
    count = std::clamp(count, 1, 100);
    const std::string id = impl_->id();
    std::string query = "db/board_top.php?board=" + escapeUrl(board) + "&count=" + std::to_string(count);
    // Without an id this falls back to the top of the board.
    if (around && !id.empty()) query += "&around=" + escapeUrl(id);
    const std::string name = impl_->config.playerName ? impl_->config.playerName() : std::string();
    // The name is captured now, so a rename before the reply arrives does not affect which row is
    // marked.
    impl_->send(query, "", [done, name, count, mark = around && !id.empty()](const WebRequest& r) {
        if (!r.succeeded()) return done(false, {});
        std::vector<LeaderboardEntry> rows;
        for (auto& row : leaderboard_replies::rows(r.text(), static_cast<std::size_t>(count)))
            rows.push_back({row.rank, std::move(row.name), row.score, false});
        // The rows carry names, not ids: the player's row is the one with their name nearest the middle.
        if (mark && !name.empty()) {
            // With five rows the middle is 2; if the name is in rows 0 and 3, their distances are
            // 2 and 1, so row 3 is marked.
            const std::size_t middle = rows.size() / 2;
            LeaderboardEntry* best = nullptr;
            // Larger than any possible distance, so the first match is accepted; on a tie the
            // earlier row stays.
            std::size_t bestDistance = rows.size();
            for (std::size_t i = 0; i < rows.size(); ++i) {
                // The indices are unsigned, so the smaller is subtracted from the larger to avoid
                // wrapping around.
                const std::size_t distance = i > middle ? i - middle : middle - i;
                if (rows[i].name == name && distance < bestDistance) {
                    best = &rows[i];
                    bestDistance = distance;
                }
            }
            if (best) best->localUser = true;
        }
        done(true, std::move(rows));
    });
}

void ScoreServerLeaderboards::reportScore(long long score, const std::string& board, Done done) {
    const std::string id = impl_->id();
    if (id.empty()) {
        impl_->pending.push_back({WebRequest::post("", ""), [done](const WebRequest&) { done(false); }});
        return;
    }
    const std::string value = std::to_string(score);
    // The hash covers the raw id, board and score followed by the secret, in that order; escaping
    // applies only to the URL. The secret itself is not sent.
    const std::string hash = sha256Hex(id + board + value + impl_->config.secret);
    impl_->send("db/board_report.php?board=" + escapeUrl(board) + "&id=" + escapeUrl(id) + "&score=" + value +
                    "&hash=" + hash,
                hash, [done](const WebRequest& r) { done(r.succeeded()); });
}

void ScoreServerLeaderboards::poll() {
    // Completions may start new requests: take the finished ones out before running any.
    std::vector<Impl::Pending> finished;
    auto& pending = impl_->pending;
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->request.isDone()) {
            finished.push_back(std::move(*it));
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<Done> signedIn, failed;
    // Read once, so all sign-ins waiting in this poll get the same outcome.
    const bool hasId = !impl_->id().empty();
    auto& signIns = impl_->signIns;
    for (auto it = signIns.begin(); it != signIns.end();) {
        // With signInPolls at 3 and no id, the count goes 2, 1, 0 and the third poll fails the
        // sign-in. A known id succeeds at once, without counting.
        if (hasId || --it->pollsLeft <= 0) {
            (hasId ? signedIn : failed).push_back(std::move(it->done));
            it = signIns.erase(it);
        } else {
            ++it;
        }
    }
    // Both queues are settled by now, so completions may add requests or sign-ins. Replies run
    // first, then successful sign-ins, then failed ones.
    for (auto& f : finished)
        f.done(f.request);
    for (auto& d : signedIn)
        d(true);
    for (auto& d : failed)
        d(false);
}

} // namespace engine
