// server/http_front.cpp — cpp-httplib behind the HttpFront contract.
#include "server/http_front.h"

#include <httplib.h>

#include <atomic>
#include <thread>

namespace score {
namespace {

// The reason our handler gave for its refusal, read by the logger that runs right after it on the same
// connection thread; empty when the HTTP layer refused the request itself.
thread_local std::string handlerRefusal;

// Paths come from the client: keep the log one readable line.
std::string printable(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 200))
        out += (c >= 32 && c < 127) ? c : '?';
    return out;
}

std::string_view rawQuery(const httplib::Request& req) {
    const std::string_view target = req.target;
    const std::size_t mark = target.find('?');
    return mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
}

} // namespace

struct HttpFront::Impl {
    Impl(ScoreService& s, std::function<void(std::string_view)> l) : service(s), log(std::move(l)) {}
    ScoreService& service;
    std::function<void(std::string_view)> log;
    std::unique_ptr<httplib::Server> server;
    std::atomic<bool> inRun{false};
    std::atomic<bool> stopRequested{false};

    void serve(const httplib::Request& req, httplib::Response& res, bool readOnly) {
        const std::optional<Endpoint> endpoint = endpointForPath(req.path);
        Reply reply;
        if (readOnly && endpoint != Endpoint::BoardRank && endpoint != Endpoint::BoardTop)
            reply = Reply{405, "", "only the board reads answer GET"};
        else
            reply = service.handle(req.path, rawQuery(req), req.body);
        res.status = reply.status;
        res.set_content(reply.body, "text/plain; charset=utf-8");
        handlerRefusal = reply.refusal;
    }

    void logged(const httplib::Request& req, const httplib::Response& res) {
        if (res.status >= 400) {
            const std::string reason = !handlerRefusal.empty() ? handlerRefusal
                                       : res.status == 413     ? "request too long (HTTP layer)"
                                       : res.status == 408     ? "request too slow (HTTP layer)"
                                                               : "malformed request (HTTP layer)";
            log("score-server: refused " + (req.method.empty() ? "-" : printable(req.method)) + " " +
                (req.path.empty() ? "-" : printable(req.path)) + ": " + std::to_string(res.status) + " " +
                reason);
        }
        handlerRefusal.clear();
    }
};

HttpFront::HttpFront(ScoreService& service, std::function<void(std::string_view)> log)
    : impl_(std::make_unique<Impl>(service, std::move(log))) {}

HttpFront::~HttpFront() = default;

bool HttpFront::bind(const ListenOptions& options, std::string& error) {
    if (options.certFile.empty() != options.keyFile.empty()) {
        error = "--tls-cert and --tls-key go together";
        return false;
    }
    if (!options.certFile.empty()) {
        auto tls = std::make_unique<httplib::SSLServer>(options.certFile.c_str(), options.keyFile.c_str());
        if (!tls->is_valid()) {
            error = "cannot use the certificate " + options.certFile + " with the key " + options.keyFile;
            return false;
        }
        impl_->server = std::move(tls);
    } else {
        impl_->server = std::make_unique<httplib::Server>();
    }
    httplib::Server& s = *impl_->server;
    s.set_payload_max_length(MAX_BODY_BYTES);
    s.set_read_timeout(5, 0);
    s.set_write_timeout(5, 0);
    s.set_keep_alive_timeout(5);
    s.set_keep_alive_max_count(1000);
    // Replies are small: without this a keep-alive client waits on delayed acknowledgements.
    s.set_tcp_nodelay(true);
    Impl& impl = *impl_;
    s.Post(".*",
           [&impl](const httplib::Request& req, httplib::Response& res) { impl.serve(req, res, false); });
    s.Get(".*", [&impl](const httplib::Request& req, httplib::Response& res) { impl.serve(req, res, true); });
    // The HTTP layer answers a request line past its limit with 414; the protocol's word for it is 413.
    s.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (res.status == 414) res.status = 413;
            return httplib::Server::HandlerResponse::Unhandled;
        }));
    s.set_logger(
        [&impl](const httplib::Request& req, const httplib::Response& res) { impl.logged(req, res); });
    port_ = options.port == 0 ? s.bind_to_any_port(options.host)
                              : (s.bind_to_port(options.host, options.port) ? options.port : -1);
    if (port_ <= 0) {
        error = "cannot listen on " + options.host + ":" + std::to_string(options.port);
        return false;
    }
    return true;
}

void HttpFront::run() {
    if (!impl_->server) return;
    impl_->inRun = true;
    if (!impl_->stopRequested) impl_->server->listen_after_bind();
    impl_->inRun = false;
}

void HttpFront::stop() {
    if (!impl_->server) return;
    impl_->stopRequested = true;
    // The HTTP layer ignores a stop until it is running, and run() may be just starting it.
    while (impl_->inRun && !impl_->server->is_running())
        std::this_thread::yield();
    impl_->server->stop();
}

} // namespace score
