// server/request_reader.h — reads HTTP/1.1 requests from a connection's bytes, one at a time and in order,
// holding every limit while the bytes arrive: request line, header count and size, body size.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace score {

struct ReaderLimits {
    int maxHeaderCount = 64;
    /// Field names and values of all headers together.
    std::size_t maxHeaderBytes = 8192;
    /// Path and query together.
    std::size_t maxTargetBytes = 9216;
    std::size_t maxBodyBytes = 1024;
};

struct HttpRequest {
    std::string method;
    /// As sent: the path, then "?" and the raw query when there is one.
    std::string target;
    std::string body;
    /// Every X-Forwarded-For value, joined with ",".
    std::string forwardedFor;
    bool keepAlive = false;
    /// The client waits for "100 Continue" before it sends the body.
    bool expectsContinue = false;
};

class RequestReader {
public:
    enum class State {
        /// Nothing of a request has arrived.
        Idle,
        /// Part of a request has arrived.
        Partial,
        /// `request()` is whole; `next()` moves on to the following one.
        Complete,
        /// The bytes break the protocol or a limit: `refusalStatus()` and `refusalReason()` say how. The
        /// connection can read nothing more.
        Refused
    };

    explicit RequestReader(ReaderLimits limits);
    ~RequestReader();
    RequestReader(const RequestReader&) = delete;
    RequestReader& operator=(const RequestReader&) = delete;

    /// Takes bytes until a request is complete or refused; answers how many it took (the rest belongs to
    /// the requests after it and is fed again after `next()`).
    std::size_t feed(std::string_view bytes);
    [[nodiscard]] State state() const { return state_; }
    /// The complete request; valid in `Complete`.
    [[nodiscard]] const HttpRequest& request() const { return request_; }
    /// Forgets the complete request and starts reading the next one.
    void next();
    [[nodiscard]] int refusalStatus() const { return refusalStatus_; }
    [[nodiscard]] const std::string& refusalReason() const { return refusalReason_; }
    /// A "100 Continue" is owed now (asked for, and the headers were within the limits); cleared by reading.
    [[nodiscard]] bool takeContinue();

private:
    struct Parser;
    int refuse(int status, std::string reason);
    ReaderLimits limits_;
    std::unique_ptr<Parser> parser_;
    State state_ = State::Idle;
    HttpRequest request_;
    int headerCount_ = 0;
    std::size_t headerBytes_ = 0;
    bool inValue_ = false;
    std::string field_;
    bool continueOwed_ = false;
    int refusalStatus_ = 0;
    std::string refusalReason_;
};

} // namespace score
