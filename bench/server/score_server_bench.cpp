// Score posts per second through the whole server (HTTP, parsing, hash check, SQLite write) from 8 client
// threads on keep-alive connections, and the parsing of one post alone. The database is a fresh SQLite file
// in $TMPDIR, or VAROK_BENCH_DATABASE (e.g. a postgresql:// string) when set.
#include "server/http_front.h"
#include "server/protocol.h"
#include "server/service.h"
#include "server/store.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

// Both sides use this key: the service gets it in its config and the query builders append it to
// the text they hash, so the two must stay equal or the hashes no longer match.
constexpr const char* SECRET = "bench-secret";

// Bench names are letters, digits and spaces: the game's escaping only turns the spaces into "+".
std::string escaped(std::string name) {
    std::replace(name.begin(), name.end(), ' ', '+');
    return name;
}

std::string registerQuery(const std::string& name) {
    // The hash is taken over the raw name, not the escaped one: "bench player 3" travels as
    // bench+player+3 but is hashed with its spaces.
    return "name=" + escaped(name) + "&hash=" + score::sha256Hex(name + SECRET);
}

std::string postQuery(const std::string& name, const std::string& id) {
    // The "0" in the hashed text is the score sent as score=0, so changing one means changing the
    // other.
    return "name=" + escaped(name) + "&id=" + id + "&score=0&hash=" + score::sha256Hex(name + "0" + SECRET) +
           "&car=3-1&money_balance=2500&distance=1234&races=7&carsbought=2&playtime=3605,25&cleanruns=3"
           "&quests=0&stat_clicks=1,0,4,2,0&carssold=0&id_tag=" +
           id +
           "&testgroup=0&platform=Linux%206.1,%20PC&appversion=Varok%20Off-Road%20v0.1.0&userage=0"
           "&usersex=0&currentcar=3-1&studyanswers=&inventory=-";
}

// One server for the whole run, on a fresh SQLite file.
struct Server {
    Server() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/varok-bench-XXXXXX";
        // mkdtemp fills in the X's in place, so afterwards the pattern holds the folder's real
        // name. Each early return here leaves ok false.
        if (mkdtemp(pattern.data()) == nullptr) return;
        folder = pattern;
        std::string error;
        const char* database = std::getenv("VAROK_BENCH_DATABASE");
        store = score::openStore(database && *database ? std::string(database)
                                                       : "sqlite:" + (folder / "scores.db").string(),
                                 error);
        if (!store) return;
        service = std::make_unique<score::ScoreService>(score::ServiceConfig{SECRET}, *store,
                                                        score::randomPlayerId);
        front = std::make_unique<score::HttpFront>(*service, [](std::string_view) {});
        // Every bench client writes from 127.0.0.1: the per-address write limit would answer them 429.
        score::ListenOptions options;
        options.limits.writesPerMinute = 1 << 30;
        // Binding before the thread starts lets a failure return with no thread to join, and the
        // port is settled before a client asks for it.
        if (!front->bind(options, error)) return;
        thread = std::thread([this] { front->run(); });
        ok = true;
    }
    ~Server() {
        // Stopping comes first because join waits for run() to return. Then the front, service and
        // store go in reverse order of building, all before the folder with the database file is
        // removed.
        if (front) front->stop();
        if (thread.joinable()) thread.join();
        front.reset();
        service.reset();
        store.reset();
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
    bool ok = false;
    std::filesystem::path folder;
    std::unique_ptr<score::ScoreStore> store;
    std::unique_ptr<score::ScoreService> service;
    std::unique_ptr<score::HttpFront> front;
    std::thread thread;
};

Server& server() {
    // The benchmark's threads may arrive here together; initialisation of a local static lets one
    // build the server while the others wait.
    static Server s;
    return s;
}

void BM_ScorePostsOverHttp(benchmark::State& state) {
    Server& s = server();
    if (!s.ok) {
        state.SkipWithError("the server did not start");
        return;
    }
    httplib::Client client("127.0.0.1", s.front->port());
    // The queries already carry their + and %20, so the client must not encode them again.
    client.set_url_encode(false);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    // Each thread plays its own player. The library may enter this function several times while it
    // settles the iteration count, so registering the same name again must also answer 200.
    const std::string name = "bench player " + std::to_string(state.thread_index());
    const auto reg = client.Post(("/db/register.php?" + registerQuery(name)).c_str(), "",
                                 "application/x-www-form-urlencoded");
    if (!reg || reg->status != 200) {
        state.SkipWithError("registration failed");
        return;
    }
    // Built once outside the loop, with the registration's reply as the player's id, so that only
    // the round trip is timed.
    const std::string wire = "/db/addscore.php?" + postQuery(name, reg->body);
    for (auto _ : state) {
        const auto r = client.Post(wire.c_str(), "", "application/x-www-form-urlencoded");
        if (!r || r->status != 200) {
            state.SkipWithError("a post failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScorePostsOverHttp)->Threads(8)->UseRealTime();

void BM_ParseOneScorePost(benchmark::State& state) {
    const std::string query = postQuery("bench player", "Ab3_x");
    // Checked once before timing, since a refused post could end early and pass for a fast parse.
    if (!std::holds_alternative<score::Request>(
            score::parseRequest(score::Endpoint::AddScore, query, "", SECRET))) {
        state.SkipWithError("the post is refused");
        return;
    }
    for (auto _ : state) {
        auto parsed = score::parseRequest(score::Endpoint::AddScore, query, "", SECRET);
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(BM_ParseOneScorePost);

} // namespace
