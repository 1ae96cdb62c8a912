// server/http_front.h — the HTTP(S) side of the score server: routes requests to the service, enforces the
// size limits and timeouts, and writes one log line per refused request.
#pragma once
#include "server/service.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace score {

struct ListenOptions {
    std::string host = "127.0.0.1";
    /// 0 takes a free port; `HttpFront::port()` says which.
    int port = 0;
    /// Both set: HTTPS with this certificate chain and key (PEM files).
    std::string certFile;
    std::string keyFile;
};

class HttpFront {
public:
    /// `log` receives each refusal line; it is called from the server's threads.
    HttpFront(ScoreService& service, std::function<void(std::string_view)> log);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;
    /// Binds the listening socket; false with `error` set when it cannot.
    [[nodiscard]] bool bind(const ListenOptions& options, std::string& error);
    [[nodiscard]] int port() const { return port_; }
    /// Serves until `stop`; call after a successful `bind`.
    void run();
    /// Safe from any thread.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

} // namespace score
