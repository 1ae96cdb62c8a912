#include "game/tutorial/tutorial_registration.h"

#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "game/progression/user_stats.h"

#include <random>

namespace {
// The score client offers only the score request so far; the name is kept for it and the
// registration is reported as not sent. Its request is to run as a routine of `owner`.
void startRegistration(engine::Component& /*owner*/, const std::string& name) {
    engine::logWarning("[Tutorial] Register " + name +
                       ": the score server is not connected, nothing was sent");
}
} // namespace

std::string tutorial_registration::registerPlayer(engine::Component& owner, std::string_view prefix) {
    const std::string id = UserStats::GetPlayerID();
    const std::string stored = UserStats::GetPlayerName();
    if (!id.empty()) {
        engine::logInfo("Logged in as: " + stored + " with ID: " + id);
        return {};
    }
    std::string name;
    if (stored.empty()) {
        std::random_device seed;
        std::uniform_int_distribution<int> number(1000, 9999);
        name = "user_" + std::to_string(number(seed));
    } else {
        name = std::string(prefix) + stored;
    }
    UserStats::SetPlayerName(name);
    startRegistration(owner, name);
    return name;
}
