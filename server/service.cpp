// server/service.cpp — the endpoints' answers.
#include "server/service.h"

#include <openssl/rand.h>

#include <algorithm>

namespace score {
namespace {

// Maps a request to a Reply without touching HTTP. ScoreService::handle resolves the path, has
// parseRequest validate the input, and passes the typed request to answer, which calls the store
// and turns each Outcome into a status and body. Failures go through refused, which leaves the
// body empty and puts the reason in the refusal field, so the client gets only the status while
// the log gets the cause.
Reply refused(int status, std::string reason) {
    return Reply{status, "", std::move(reason)};
}

Reply storeFailed(const ScoreStore& store) {
    // The SQL store keeps this text per thread, so ask for it on the thread whose call failed,
    // before another failure replaces it.
    return refused(500, "database: " + store.problem());
}

// A write for a known player: "ok", or why not.
Reply written(Outcome outcome, const ScoreStore& store) {
    switch (outcome) {
    case Outcome::Ok:
        return Reply{200, "ok", ""};
    case Outcome::Unknown:
        return refused(404, "unknown id");
    case Outcome::WrongName:
        return refused(403, "name is not the id's registered name");
    default:
        return storeFailed(store);
    }
}

std::string entryLines(const std::vector<BoardEntry>& entries) {
    // One line an entry, such as rank 3, name Ann and score 1500 parted by tabs. Names pass
    // isValidName, which bars control characters, so a name cannot break the columns.
    std::string body;
    for (const BoardEntry& e : entries)
        body += std::to_string(e.rank) + "\t" + e.name + "\t" + std::to_string(e.score) + "\n";
    return body;
}

} // namespace

ScoreService::ScoreService(ServiceConfig config, ScoreStore& store, std::function<std::string()> newId)
    : config_(std::move(config)), store_(store), newId_(std::move(newId)) {}

bool ScoreService::knowsBoard(std::string_view board) const {
    return std::find(config_.boards.begin(), config_.boards.end(), board) != config_.boards.end();
}

Reply ScoreService::handle(std::string_view path, std::string_view query, std::string_view body) {
    const std::optional<Endpoint> endpoint = endpointForPath(path);
    if (!endpoint) return refused(404, "no such endpoint");
    Parsed parsed = parseRequest(*endpoint, query, body, config_.secret);
    if (const Refusal* refusal = std::get_if<Refusal>(&parsed))
        return refused(refusal->status, refusal->reason);
    return answer(std::get<Request>(parsed));
}

Reply ScoreService::answer(const Request& request) {
    if (const auto* r = std::get_if<RegisterRequest>(&request)) {
        // A clash of random ids is next to impossible; a few tries make it harmless.
        for (int attempt = 0; attempt < 4; ++attempt) {
            const std::string id = newId_();
            // Also catches the empty string that randomPlayerId returns when the generator fails,
            // before it could be stored as an id.
            if (!isValidId(id)) return refused(500, "no player id could be made");
            switch (store_.registerPlayer(id, r->name)) {
            case Outcome::Ok:
                return Reply{200, id, ""};
            case Outcome::Taken:
                continue;
            default:
                return storeFailed(store_);
            }
        }
        return refused(500, "every new player id was taken");
    }
    if (const auto* post = std::get_if<ScorePost>(&request)) return written(store_.addPost(*post), store_);
    if (const auto* report = std::get_if<BoardReport>(&request)) {
        // The store would accept any board text and create rows for it, so the configured list is
        // enforced here.
        if (!knowsBoard(report->board)) return refused(404, "unknown board");
        return written(store_.reportScore(report->board, report->id, report->score), store_);
    }
    if (const auto* q = std::get_if<BoardRankQuery>(&request)) {
        if (!knowsBoard(q->board)) return refused(404, "unknown board");
        BoardRank rank;
        switch (store_.rank(q->board, q->id, rank)) {
        case Outcome::Ok:
            return Reply{200, std::to_string(rank.rank) + "\t" + std::to_string(rank.score) + "\n", ""};
        case Outcome::Unknown:
            // A player without a score on this board is a normal answer, 200 with an empty body,
            // unlike a report for an unknown id, which gets 404.
            return Reply{200, "", ""};
        default:
            return storeFailed(store_);
        }
    }
    // The other four alternatives have returned by now; a new one added to Request needs its own
    // branch above, or this get throws.
    const auto& top = std::get<BoardTopQuery>(request);
    if (!knowsBoard(top.board)) return refused(404, "unknown board");
    std::vector<BoardEntry> entries;
    const Outcome outcome = top.around ? store_.around(top.board, *top.around, top.count, entries)
                                       : store_.top(top.board, top.count, entries);
    switch (outcome) {
    case Outcome::Ok:
        return Reply{200, entryLines(entries), ""};
    case Outcome::Unknown:
        return Reply{200, "", ""};
    default:
        return storeFailed(store_);
    }
}

std::string randomPlayerId() {
    static constexpr char ALPHABET[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[24];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
    std::string id;
    for (unsigned char b : bytes)
        id += ALPHABET[b % 62];
    return id;
}

} // namespace score
