// tests/fuzz/replies/fuzz.cpp — any score server reply is read without a fault: a player id is
// only ever a plausible id, a rank is at least 1, and the rows keep their limits.
#include "engine/services/leaderboard_replies.h"
#include "game/online/server_replies.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    if (const auto id = server_replies::playerId(reply)) {
        if (id->empty() || id->size() > 64) std::abort();
        for (const char c : *id)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) std::abort();
    }
    if (const auto rank = engine::leaderboard_replies::rank(reply); rank && rank->rank < 1) std::abort();
    const std::size_t limit = size % 7 + 1;
    const auto rows = engine::leaderboard_replies::rows(reply, limit);
    if (rows.size() > limit) std::abort();
    for (const auto& row : rows)
        if (row.rank < 1 || row.name.size() > 64 || row.name.find('\n') != std::string::npos) std::abort();
    return 0;
}
