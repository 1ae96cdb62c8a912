/*
 * Builds and sends the two score server requests, registration and statistics, and applies the
 * rule for the player's name. Both routines first ask configured() for the settings and end
 * quietly without them, then hash the name with the shared secret, post, and wait until the
 * request is done. Register stores the returned id, after which registrationName answers none and
 * no further registration starts. PostScores changes no stored state. The secret goes into the
 * hash input but is not itself put into the address or the log.
 */
#include "game/online/access_database.h"

#include "engine/core/log.h"
#include "engine/core/static_state.h"
#include "engine/net/sha256.h"
#include "engine/net/url_escape.h"
#include "engine/net/web_request.h"
#include "engine/storage/store_session.h"
#include "game/online/online_settings.h"
#include "game/online/server_replies.h"
#include "game/progression/persistent_keys.h"
#include "game/progression/user_stats.h"
#include "game/progression/xplayer_prefs.h"

#include <sys/utsname.h>

#include <cmath>
#include <random>

namespace {

// Limits the missing-server warning to one per run, since scores are posted repeatedly; the static
// reset arms it again.
bool warned = false;
engine::StaticReset resetWarning{[] { warned = false; }};

/// The settings when both the address and the secret are known; otherwise one warning per run.
const OnlineSettings* configured() {
    const OnlineSettings& s = OnlineSettings::current();
    if (s.configured()) return &s;
    if (!warned)
        engine::logWarning(std::string("[AccessDatabase] No score server is configured (") +
                           OnlineSettings::FILE_NAME + " in the data folder, or $" +
                           OnlineSettings::URL_VARIABLE + " and $" + OnlineSettings::SECRET_VARIABLE +
                           "): registration and scores not sent");
    warned = true;
    return nullptr;
}

// Gives, for example, "Linux 6.1.0, x86_64 PC", or a fixed text when uname fails. It holds spaces
// and a comma, so scoreQuery escapes it.
std::string platformText() {
    utsname u{};
    if (uname(&u) != 0) return "Linux, PC";
    return std::string(u.sysname) + " " + u.release + ", " + u.machine + " PC";
}

std::string carText() {
    return std::to_string(UserStats::GetCurrentCarModel()) + "-" +
           std::to_string(UserStats::GetCurrentCarUnit());
}

// The lambda holds its own copy of the request, so the wait does not depend on the caller's
// reference.
engine::WaitUntil doneOf(const engine::WebRequest& request) {
    return engine::WaitUntil{[request] { return request.isDone(); }};
}

} // namespace

// The base address already ends in "/", so the path is appended directly. The empty case keeps a
// bare relative path from being returned.
std::string AccessDatabase::AddScoreURL() {
    return OnlineSettings::current().baseUrl.empty() ? ""
                                                     : OnlineSettings::current().baseUrl + "db/addscore.php?";
}

std::string AccessDatabase::RegisterURL() {
    return OnlineSettings::current().baseUrl.empty() ? ""
                                                     : OnlineSettings::current().baseUrl + "db/register.php?";
}

std::string AccessDatabase::HighScoreURL() {
    return OnlineSettings::current().baseUrl.empty() ? ""
                                                     : OnlineSettings::current().baseUrl + "db/display.php";
}

std::string AccessDatabase::appVersion() {
    return VAROK_VERSION;
}

std::string AccessDatabase::HashInput(std::string_view input) {
    // One "?" per UTF-16 unit, as the text's characters count: a four-byte UTF-8 sequence (outside
    // the basic plane) is two of them, its continuation bytes none.
    std::string ascii;
    ascii.reserve(input.size());
    for (const char c : input) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            ascii += c;
        else if (b >= 0xF0)
            ascii += "??";
        else if ((b & 0xC0) != 0x80)
            ascii += '?';
    }
    return engine::sha256Hex(ascii);
}

std::optional<std::string> AccessDatabase::registrationName(std::string_view prefix) {
    const std::string id = UserStats::GetPlayerID();
    std::string name = UserStats::GetPlayerName();
    if (!id.empty()) {
        engine::logInfo("Logged in as: " + name + " with ID: " + id);
        return std::nullopt;
    }
    // A generated name gets no prefix at first. If its registration fails, the next call finds
    // "user_4821" stored and without a prefix, and so registers "ov_main_user_4821" from the menu.
    if (name.empty()) {
        static std::mt19937 random{std::random_device{}()};
        name = "user_" + std::to_string(std::uniform_int_distribution<int>(1000, 9999)(random));
    } else if (!name.starts_with(MAIN_MENU_PREFIX) && !name.starts_with(TUTORIAL_PREFIX)) {
        // A registration that failed earlier already prefixed the name: once is enough.
        name = std::string(prefix) + name;
    }
    // Stored before the request is sent, so a retry after a failure starts from this name and
    // posted scores carry it too.
    UserStats::SetPlayerName(name);
    return name;
}

// The name is taken by value so that the coroutine frame owns it across the wait.
engine::Routine AccessDatabase::Register(std::string name) {
    engine::logInfo("Register " + name + " ...");
    const OnlineSettings* s = configured();
    if (!s) co_return;
    // The hash covers the raw name followed by the secret; only the copy in the query is escaped.
    // Escaping before hashing would change the digest. The secret is read before the routine
    // suspends, so the settings pointer is not needed afterwards.
    const std::string hash = HashInput(name + s->secret);
    const engine::WebRequest request =
        engine::WebRequest::post(RegisterURL() + "name=" + engine::escapeUrl(name) + "&hash=" + hash, hash);
    co_await doneOf(request);
    if (!request.succeeded()) {
        engine::logWarning("There was an error registering (AccessDatabase): " + request.error());
        co_return;
    }
    // The reply is checked before it is stored, because a stored id stops later registrations. On
    // a mismatch only its size is logged, and the player stays unregistered so that a later start
    // can try again.
    const std::optional<std::string> id = server_replies::playerId(request.text());
    if (!id) {
        engine::logWarning("There was an error registering (AccessDatabase): the reply is not a player id (" +
                           std::to_string(request.text().size()) + " bytes)");
        co_return;
    }
    engine::logInfo("User name confirmed and registered: ID " + *id);
    UserStats::SetPlayerID(*id);
}

std::string AccessDatabase::scoreQuery(const std::string& hash) {
    using engine::escapeUrl;
    const std::string id = escapeUrl(UserStats::GetPlayerID());
    std::string clicks;
    // The counts are sent without names, so their order is their meaning: "3,0,5,1,0" says five
    // clicks on toGarage. Reordering the tabs would silently change the statistics.
    for (const char* tab : {"toStore", "toCollection", "toGarage", "toEvents", "toProfile"}) {
        if (!clicks.empty()) clicks += ',';
        clicks += std::to_string(UserStats::GetClicksOnTab(tab));
    }
    // The score is a fixed 0 and must agree with the "0" PostScores puts into the hash. The
    // distance is rounded to a whole number, so 1234.6 is sent as 1235. Free text is escaped,
    // while numbers and the hex hash need no escaping.
    return "name=" + escapeUrl(UserStats::GetPlayerName()) + "&id=" + id + "&score=0&hash=" + hash +
           "&car=" + carText() + "&money_balance=" + std::to_string(UserStats::GetCashBalance()) +
           "&distance=" + std::to_string(std::llrint(UserStats::GetTotalDistance())) +
           "&races=" + std::to_string(UserStats::GetTotalRaces()) +
           "&carsbought=" + std::to_string(UserStats::GetTotalCarsBought()) +
           // Always with ".": the query's lists are comma-separated.
           "&playtime=" + XPlayerPrefs::floatToText(UserStats::GetTotalPlayTimeSeconds()) +
           "&cleanruns=" + std::to_string(UserStats::GetTotalCleanRaces()) +
           "&quests=" + std::to_string(UserStats::GetAbsolvedQuests()) + "&stat_clicks=" + clicks +
           "&carssold=" + std::to_string(UserStats::GetTotalCarsSold()) + "&id_tag=" + id +
           "&testgroup=" + std::to_string(UserStats::GetPlayerTestGroup()) +
           "&platform=" + escapeUrl(platformText()) +
           "&appversion=" + escapeUrl("Varok Off-Road v" + appVersion()) +
           "&userage=" + std::to_string(UserStats::GetPlayerAge()) +
           "&usersex=" + std::to_string(UserStats::GetPlayerSex()) + "&currentcar=" + carText() +
           "&studyanswers=" + escapeUrl(engine::PlayerPrefs::getString(PersistentKeys::STUDY_ANSWERS)) +
           "&inventory=-";
}

engine::Routine AccessDatabase::PostScores() {
    const std::string name = UserStats::GetPlayerName();
    engine::logInfo("Post Scores of " + name);
    const OnlineSettings* s = configured();
    if (!s) co_return;
    // Name, score and secret are joined in this order. scoreQuery reads the name again, but
    // nothing suspends in between, so the hash and the query describe the same name.
    const std::string hash = HashInput(name + "0" + s->secret);
    const engine::WebRequest request = engine::WebRequest::post(AddScoreURL() + scoreQuery(hash), hash);
    co_await doneOf(request);
    if (!request.succeeded())
        engine::logWarning("There was an error posting the high score (AccessDatabase): " + request.error());
}
