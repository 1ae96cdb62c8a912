// tests/support/loopback_server.h — a small HTTP server on 127.0.0.1 for the network tests: it
// records every request and answers each path with a set status and body.
#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class LoopbackServer {
public:
    struct Request {
        std::string method, target, body, contentType;
    };
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /// "http://127.0.0.1:<port>/".
    [[nodiscard]] std::string baseUrl() const;
    [[nodiscard]] int port() const;
    /// Answers requests to `path` (no query) with `status` and `body`; unknown paths get 404.
    void reply(const std::string& path, int status, std::string body);
    /// Requests are held unanswered until `release` (a server that does not answer).
    void hold();
    void release();
    [[nodiscard]] std::vector<Request> requests() const;
    /// Blocks until `count` requests arrived or `timeout` passed; for the test's own thread.
    bool waitForRequests(std::size_t count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    /// An address of this machine on which nothing listens.
    [[nodiscard]] static std::string deadBaseUrl();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
