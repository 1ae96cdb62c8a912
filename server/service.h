// server/service.h — answers one parsed request from the store: the replies of every endpoint, without
// HTTP, so the front end only moves bytes.
#pragma once
#include "server/protocol.h"
#include "server/store.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace score {

struct Reply {
    int status = 200;
    std::string body;
    /// Why the request was refused, for the one log line; empty when it was answered.
    std::string refusal;
};

struct ServiceConfig {
    std::string secret;
    /// The boards the server keeps.
    std::vector<std::string> boards{"experience_ranking", "world_ranking"};
};

class ScoreService {
public:
    /// `newId` makes a fresh player id (random in the server, fixed in tests).
    ScoreService(ServiceConfig config, ScoreStore& store, std::function<std::string()> newId);
    /// The reply to the request at `path` with its raw query text (after "?") and body.
    [[nodiscard]] Reply handle(std::string_view path, std::string_view query, std::string_view body);

private:
    [[nodiscard]] Reply answer(const Request& request);
    [[nodiscard]] bool knowsBoard(std::string_view board) const;
    ServiceConfig config_;
    ScoreStore& store_;
    std::function<std::string()> newId_;
};

/// 24 random letters and digits from the system's generator; empty when it fails.
[[nodiscard]] std::string randomPlayerId();

} // namespace score
