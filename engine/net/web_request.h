// engine/net/web_request.h — web requests that run on worker threads and are polled by the frame,
// so a slow or dead server never holds a frame up.
#pragma once
#include <chrono>
#include <memory>
#include <string>

namespace engine {

struct WebRequestOptions {
    /// Seconds to wait for the connection.
    long connectTimeoutSeconds = 5;
    /// Seconds the whole request may take, reply included.
    long totalTimeoutSeconds = 15;
    /// A longer reply fails the request.
    std::size_t maxReplyBytes = 64 * 1024;
};

/// A handle on one request; copies share it. Poll `isDone` from the frame (a routine's
/// `WaitUntil`); the results are valid once it answers true. Dropping every handle lets the
/// request finish unread.
class WebRequest {
public:
    /// Starts a POST of `formBody` (sent as application/x-www-form-urlencoded) to `url`. An
    /// address the policy refuses (engine/net/url_policy.h) is done at once with its error.
    [[nodiscard]] static WebRequest post(std::string url, std::string formBody,
                                         WebRequestOptions options = {});

    [[nodiscard]] bool isDone() const;
    /// Done, reached the server and answered with a 2xx status.
    [[nodiscard]] bool succeeded() const;
    /// The HTTP status, 0 when no reply came.
    [[nodiscard]] long status() const;
    /// The reply body (also of an error status).
    [[nodiscard]] const std::string& text() const;
    /// Why the request failed ("HTTP 403", "Couldn't connect to server", ...); empty on success.
    [[nodiscard]] const std::string& error() const;
    /// Blocks up to `timeout` until done; for tools and tests, never inside a frame.
    bool wait(std::chrono::milliseconds timeout) const;

    struct State;

private:
    explicit WebRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

} // namespace engine
