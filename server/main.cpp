// server/main.cpp — varok-score-server: the makers' score server for the game's registration and score
// requests and its two leaderboards.
#include "server/http_front.h"
#include "server/service.h"
#include "server/store.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <thread>

namespace {

// Goes to stdout with exit status 0 for --help, and to stderr with status 2 when a flag is
// unknown, lacks its value or a required one is missing. The flag chain in main is separate, so a
// new flag has to be added in both places.
constexpr const char* USAGE =
    "usage: varok-score-server --listen HOST:PORT --database sqlite:FILE|postgresql://...\n"
    "                          [--tls-cert FILE --tls-key FILE] [--boards ID,ID]\n"
    "                          [--trusted-proxy ADDRESS[/BITS],...] [--writes-per-minute N]\n"
    "                          [--refusal-lines-per-minute N] [--request-timeout-ms N]\n"
    "                          [--idle-timeout-ms N] [--max-connections N]\n"
    "                          [--max-connections-per-address N] [--workers N]\n"
    "The shared secret is read from the environment variable VAROK_SCORE_SECRET.\n"
    "X-Forwarded-For is read only from a --trusted-proxy peer; writes past --writes-per-minute from one\n"
    "client address (an IPv6 client: its /64) are answered 429.\n";

std::mutex logMutex;

// A string_view need not end in a null byte, so the length goes to printf as the precision.
void logLine(std::string_view line) {
    std::lock_guard lock(logMutex);
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

bool splitListen(const std::string& text, score::ListenOptions& out) {
    // The last colon splits host from port, so an IPv6 host keeps its own: "[::1]:8080" gives
    // "[::1]" and "8080".
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    const std::string port = text.substr(colon + 1);
    // Five digits at most keep atoi below from overflowing; "99999" passes here and is refused by
    // the range check at the end. By then `out` is already changed, so a caller must not use it
    // after false. Port 0 is accepted and means a free port.
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    out.host = text.substr(0, colon);
    // "[::]:8080": the brackets only set the IPv6 address apart from the port.
    if (out.host.size() > 2 && out.host.front() == '[' && out.host.back() == ']')
        out.host = out.host.substr(1, out.host.size() - 2);
    out.port = std::atoi(port.c_str());
    return out.port <= 65535;
}

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> boards;
    std::size_t start = 0;
    // With `<=`, text that is empty or ends in a comma still yields a last, empty piece: "a,"
    // gives "a" and "". Empty pieces are kept, so checking them is up to the caller.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        boards.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return boards;
}

// A whole number from 1 to `max`; 0 for anything else.
long positive(const std::string& text, long max) {
    // Nine digits fit even a 32-bit long, so atol cannot overflow. Signs and spaces are refused,
    // and "000" gives 0 like other bad input.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const long value = std::atol(text.c_str());
    return value <= max ? value : 0;
}

// Every open connection is a descriptor: take all the process may have.
void raiseDescriptorLimit() {
    rlimit limit{};
    // A process may raise its soft limit up to the hard one without privileges. If that fails, the
    // server carries on with the limit it had.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        (void)setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

// Exit status is 2 for a bad command line or missing secret, 1 when the store or the listening
// socket cannot be opened, and 0 after a normal stop.
int main(int argc, char** argv) {
    score::ListenOptions listen;
    std::string database;
    bool haveListen = false;
    score::ServiceConfig config;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (flag == "--help") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "score-server: %s needs a value\n%s", argv[i], USAGE);
            return 2;
        }
        // Flags and values come in pairs; `i` now points at the value, so later messages name the
        // flag as argv[i - 1]. A repeated flag overrides the earlier one, except --trusted-proxy,
        // which adds to the list.
        const std::string value = argv[++i];
        if (flag == "--listen") {
            haveListen = splitListen(value, listen);
            if (!haveListen) {
                std::fprintf(stderr, "score-server: --listen wants HOST:PORT, not \"%s\"\n", value.c_str());
                return 2;
            }
        } else if (flag == "--database") {
            database = value;
        } else if (flag == "--tls-cert") {
            listen.certFile = value;
        } else if (flag == "--tls-key") {
            listen.keyFile = value;
        } else if (flag == "--boards") {
            config.boards = splitList(value);
            for (const std::string& b : config.boards)
                if (!score::isValidId(b)) {
                    std::fprintf(stderr, "score-server: --boards: \"%s\" is not a board id\n", b.c_str());
                    return 2;
                }
        } else if (flag == "--trusted-proxy") {
            for (const std::string& proxy : splitList(value))
                listen.limits.trustedProxies.push_back(proxy);
        } else if (flag == "--writes-per-minute" || flag == "--refusal-lines-per-minute" ||
                   flag == "--request-timeout-ms" || flag == "--idle-timeout-ms" ||
                   flag == "--max-connections" || flag == "--max-connections-per-address" ||
                   flag == "--workers") {
            // Both maximums fit an int, so the casts below lose nothing.
            const long n = positive(value, flag == "--workers" ? 256 : 100000000);
            if (n == 0) {
                std::fprintf(stderr, "score-server: %s wants a whole number above 0, not \"%s\"\n",
                             argv[i - 1], value.c_str());
                return 2;
            }
            score::FrontLimits& l = listen.limits;
            if (flag == "--writes-per-minute") l.writesPerMinute = static_cast<int>(n);
            if (flag == "--refusal-lines-per-minute") l.refusalLinesPerMinute = static_cast<int>(n);
            if (flag == "--request-timeout-ms") l.requestTimeout = std::chrono::milliseconds(n);
            if (flag == "--idle-timeout-ms") l.idleTimeout = std::chrono::milliseconds(n);
            if (flag == "--max-connections") l.maxConnections = static_cast<int>(n);
            if (flag == "--max-connections-per-address") l.maxConnectionsPerAddress = static_cast<int>(n);
            if (flag == "--workers") l.workers = static_cast<int>(n);
        } else {
            std::fprintf(stderr, "score-server: unknown flag %s\n%s", argv[i - 1], USAGE);
            return 2;
        }
    }
    if (!haveListen || database.empty()) {
        std::fprintf(stderr, "score-server: --listen and --database are required\n%s", USAGE);
        return 2;
    }
    const char* secret = std::getenv("VAROK_SCORE_SECRET");
    if (secret == nullptr || *secret == '\0') {
        std::fputs(
            "score-server: VAROK_SCORE_SECRET is not set; the server cannot check any hash and does not "
            "start\n",
            stderr);
        return 2;
    }
    config.secret = secret;

    // Signals go to one waiting thread, which stops the server; every other thread blocks them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // New threads inherit this mask, so it must be set before anything here can start one. A
    // thread left with SIGTERM unblocked could receive it and end the process by the default
    // action instead of waking the waiter.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the peer has closed would otherwise kill the process; now the write
    // fails with EPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    raiseDescriptorLimit();

    std::string error;
    std::unique_ptr<score::ScoreStore> store = score::openStore(database, error);
    if (!store) {
        std::fprintf(stderr, "score-server: %s\n", error.c_str());
        return 1;
    }
    // The service uses the store and the front uses the service, so this declaration order
    // matters: locals are destroyed in reverse, the front first.
    score::ScoreService service(config, *store, score::randomPlayerId);
    score::HttpFront front(service, logLine);
    if (!front.bind(listen, error)) {
        std::fprintf(stderr, "score-server: %s\n", error.c_str());
        return 1;
    }
    // Started only after the last early return, because destroying a thread that was not joined
    // calls std::terminate. A signal that arrives before `run` is still honoured, since `stop` may
    // come first.
    std::thread waiter([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        front.stop();
    });
    // Prints front.port() rather than listen.port, which is 0 when a free port was asked for.
    // Without the flush, a reader on a pipe might not see the line until exit.
    std::printf("score-server: listening on %s://%s:%d\n", listen.certFile.empty() ? "http" : "https",
                listen.host.c_str(), front.port());
    std::fflush(stdout);
    front.run();
    // The waiter may still be waiting when the server stopped on its own. The signal only ends its
    // sigwait (it blocks SIGTERM); no thread is ended by it.
    pthread_kill(waiter.native_handle(), SIGTERM); // NOLINT(bugprone-bad-signal-to-kill-thread)
    // The waiter uses `front` and `stopSignals` by reference, so it must end before they go. If a
    // real signal stopped the server, it is already past sigwait and the extra SIGTERM stays
    // blocked.
    waiter.join();
    logLine("score-server: stopped");
    return 0;
}
