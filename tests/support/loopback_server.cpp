/*
 * Runs an HTTP server on a background thread while the test's own thread scripts and inspects it.
 * The handler records a POST, wakes waiting tests, sits out a hold and then looks up the reply.
 * One mutex guards the replies, the requests and the holding flag, and one condition variable
 * announces both new requests and the end of a hold. The constructor returns once the server is
 * running; the destructor releases held handlers before it stops the server and joins the thread.
 */
#include "tests/support/loopback_server.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace engine {

struct LoopbackServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::map<std::string, std::pair<int, std::string>> replies;
    std::vector<Request> requests;
    bool holding = false;
};

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    s.server.Post(".*", [&s](const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(s.mutex);
        // Stored before the wait below, so a held request already counts for waitForRequests.
        s.requests.push_back({req.method, req.target, req.body, req.get_header_value("Content-Type")});
        s.changed.notify_all();
        // Waiting gives up the mutex, so the test can still set replies and read requests during a
        // hold. A reply set in that time is the one sent.
        s.changed.wait(lock, [&s] { return !s.holding; });
        const auto it = s.replies.find(req.path);
        if (it == s.replies.end()) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        } else {
            res.status = it->second.first;
            res.set_content(it->second.second, "text/plain");
        }
    });
    // The system picks a free port, and it is known before the thread starts.
    s.port = s.server.bind_to_any_port("127.0.0.1");
    s.thread = std::thread([&s] { s.server.listen_after_bind(); });
    // A stop before the accept loop runs would be missed and the loop would never end.
    while (!s.server.is_running())
        std::this_thread::yield();
}

LoopbackServer::~LoopbackServer() {
    // A handler still waiting on a hold would never finish, and the join below would not return.
    release();
    impl_->server.stop();
    impl_->thread.join();
}

std::string LoopbackServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + "/";
}

int LoopbackServer::port() const {
    return impl_->port;
}

void LoopbackServer::reply(const std::string& path, int status, std::string body) {
    std::lock_guard lock(impl_->mutex);
    impl_->replies[path] = {status, std::move(body)};
}

void LoopbackServer::hold() {
    std::lock_guard lock(impl_->mutex);
    impl_->holding = true;
}

void LoopbackServer::release() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->holding = false;
    }
    impl_->changed.notify_all();
}

std::vector<LoopbackServer::Request> LoopbackServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

bool LoopbackServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(impl_->mutex);
    // The predicate is tested before any waiting and the list is never emptied, so requests that
    // came earlier count too.
    return impl_->changed.wait_for(lock, timeout, [&] { return impl_->requests.size() >= count; });
}

std::string LoopbackServer::deadBaseUrl() {
    // A port bound without listening and closed again: connecting to it is refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and bind picks a free one; getsockname then writes the chosen
    // number back in network byte order.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
}

} // namespace engine
