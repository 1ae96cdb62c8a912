// tests/fuzz/score_request/fuzz.cpp — any request text through the score server's parser without a fault;
// what it accepts holds only valid names and ids, and every decoded value escaped the game's way decodes
// back to itself. Input: the first byte picks the endpoint, the query runs to the first newline, the
// body follows.
#include "server/protocol.h"
#include "tests/server/game_requests.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::string_view SECRET = "fuzz-secret";

void checkRoundTrip(std::string_view query) {
    const auto fields = score::decodeQuery(query);
    if (!fields) return;
    for (const score::QueryField& f : *fields) {
        const auto again = score::decodeQuery(gamereq::escape(f.key) + "=" + gamereq::escape(f.value));
        if (!again || again->size() != 1 || (*again)[0].key != f.key || (*again)[0].value != f.value)
            std::abort();
    }
}

void checkAccepted(const score::Request& request) {
    if (const auto* r = std::get_if<score::RegisterRequest>(&request)) {
        if (!score::isValidName(r->name)) std::abort();
        // The name as the game would send it again is accepted as the same name.
        const std::string hash = gamereq::registerHash(r->name, SECRET);
        const score::Parsed again = score::parseRequest(
            score::Endpoint::Register, gamereq::registerQuery(r->name, SECRET), hash, SECRET);
        const auto* request2 = std::get_if<score::Request>(&again);
        if (request2 == nullptr || std::get<score::RegisterRequest>(*request2).name != r->name) std::abort();
    } else if (const auto* p = std::get_if<score::ScorePost>(&request)) {
        if (!score::isValidName(p->name) || !score::isValidId(p->id)) std::abort();
    } else if (const auto* b = std::get_if<score::BoardReport>(&request)) {
        if (!score::isValidId(b->board) || !score::isValidId(b->id) || b->score < 0) std::abort();
    } else if (const auto* q = std::get_if<score::BoardRankQuery>(&request)) {
        if (!score::isValidId(q->board) || !score::isValidId(q->id)) std::abort();
    } else if (const auto* t = std::get_if<score::BoardTopQuery>(&request)) {
        if (t->count < 1 || t->count > score::MAX_BOARD_COUNT || (t->around && !score::isValidId(*t->around)))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto endpoint = static_cast<score::Endpoint>(data[0] % 5);
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t newline = rest.find('\n');
    const std::string_view query = rest.substr(0, newline);
    const std::string_view body =
        newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);

    const score::Parsed parsed = score::parseRequest(endpoint, query, body, SECRET);
    if (const auto* refusal = std::get_if<score::Refusal>(&parsed)) {
        const int s = refusal->status;
        if ((s != 400 && s != 403 && s != 413) || refusal->reason.empty()) std::abort();
    } else {
        checkAccepted(std::get<score::Request>(parsed));
    }
    if (query.size() <= score::MAX_QUERY_BYTES) checkRoundTrip(query);
    (void)score::asciiOf(rest);
    return 0;
}
