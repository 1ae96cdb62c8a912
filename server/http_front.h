// server/http_front.h — the HTTP(S) side of the score server: an event loop that holds every connection
// and enforces the limits (sizes, time per request, idle time, per-address write rate), a few worker
// threads that run the service, and one rate-limited log line per refused request.
#pragma once
#include "server/service.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace score {

struct FrontLimits {
    int maxHeaderCount = 64;
    /// Field names and values of all headers together.
    std::size_t maxHeaderBytes = 8192;
    /// From a request's first byte to its last; a client slower than that is answered 408 and let go.
    std::chrono::milliseconds requestTimeout{10000};
    /// How long a kept-alive connection may wait for its next request.
    std::chrono::milliseconds idleTimeout{30000};
    /// Connections past this are closed as soon as they are accepted.
    int maxConnections = 10000;
    /// Connections one peer address (an IPv6 peer: its /64) may hold open at once; a trusted proxy, which
    /// carries many clients, has no such cap.
    int maxConnectionsPerAddress = 1000;
    /// Connections the kernel holds before they are accepted (it caps this at net.core.somaxconn).
    int backlog = 4096;
    /// Threads that run the service (and so hold the database connections).
    int workers = 8;
    /// Writes (registration, score posts, board reports) one client address may make per minute, all
    /// at once or spread; past that they are answered 429.
    int writesPerMinute = 120;
    /// Refusal log lines per client address per minute, and for all addresses together.
    int refusalLinesPerMinute = 20;
    int refusalLinesPerMinuteTotal = 600;
    /// Proxies whose X-Forwarded-For names the client: "ADDRESS" or "ADDRESS/BITS".
    std::vector<std::string> trustedProxies;
};

struct ListenOptions {
    std::string host = "127.0.0.1";
    /// 0 takes a free port; `HttpFront::port()` says which.
    int port = 0;
    /// Both set: HTTPS with this certificate chain and key (PEM files).
    std::string certFile;
    std::string keyFile;
    FrontLimits limits;
};

class HttpFront {
public:
    /// `log` receives each refusal line; it is called from the thread in `run`.
    HttpFront(ScoreService& service, std::function<void(std::string_view)> log);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;
    /// Binds the listening socket; false with `error` set when it cannot.
    [[nodiscard]] bool bind(const ListenOptions& options, std::string& error);
    [[nodiscard]] int port() const { return port_; }
    /// Serves until `stop`; call after a successful `bind`. Returns within about a second of `stop`
    /// whatever the clients do (answers being written get that long to finish).
    void run();
    /// Safe from any thread, also before `run`.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

} // namespace score
