// server/http_front.cpp — one epoll loop owns every socket (plain or OpenSSL, all non-blocking), so a slow
// or silent client costs a connection and a little memory, never a thread; the service runs on the worker
// pool and its answers come back to the loop, one request per connection at a time, in order.
#include "server/http_front.h"

#include "server/client_address.h"
#include "server/front_socket.h"
#include "server/rate_limit.h"
#include "server/request_reader.h"
#include "server/worker_pool.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <unordered_map>

namespace score {
namespace {

using namespace std::chrono_literals;

// Tags 0 and 1 mark the listener and the wake-up descriptor; connections count up from 2. Tags are
// not reused as descriptors are, so a late event or answer for a closed connection cannot reach a
// newer one.
constexpr std::uint64_t LISTEN_TAG = 0;
constexpr std::uint64_t WAKE_TAG = 1;
constexpr std::size_t READ_CHUNK = 16384;
// Bytes read from one connection per wake-up, so one fast sender cannot hold the loop.
constexpr std::size_t READ_BUDGET = 65536;
// Answers a client has not taken yet: past this, its further pipelined requests wait.
constexpr std::size_t MAX_UNSENT = 65536;
constexpr std::size_t MAX_QUEUED_JOBS = 4096;
// The longest the loop sleeps and the least time between two `tick` calls, so timeouts are noticed
// about this much late.
constexpr auto TICK = 50ms;
// What a refused client gets to take its answer before the connection is dropped.
constexpr auto LINGER = 500ms;
constexpr auto STOP_GRACE = 1000ms;

const char* reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 413:
        return "Content Too Large";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Error";
    }
}

// Paths come from the client: keep the log one readable line.
std::string printable(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 200))
        out += (c >= 32 && c < 127) ? c : '?';
    return out;
}

bool isWrite(std::optional<Endpoint> e) {
    // A path that matched no endpoint compares unequal to all three, so it does not count as a
    // write.
    return e == Endpoint::Register || e == Endpoint::AddScore || e == Endpoint::BoardReport;
}

// A connection starts in Handshake with TLS and in Reading without. It alternates between Reading
// and Handling for as long as it is kept alive; an answer that ends it leads to Closing, and once
// that is written to Lingering. A failure can close it from any phase.
enum class Phase {
    Handshake,
    /// Between requests or reading one.
    Reading,
    /// The request is with the service.
    Handling,
    /// Writing the last answer; nothing more is read.
    Closing,
    /// Answer sent and our side shut: reading what the client still sends so it gets the answer
    /// rather than a reset.
    Lingering,
};

struct Connection {
    Connection(std::uint64_t t, int f, IpAddress p, const ReaderLimits& limits)
        : tag(t), fd(f), peer(p), reader(limits) {}
    std::uint64_t tag;
    int fd;
    IpAddress peer;
    SSL* ssl = nullptr;
    RequestReader reader;
    Phase phase = Phase::Reading;
    std::string in;
    std::string out;
    // How much of `out` has been written. `out` is cleared only once it is all written, so new
    // answers can be appended while an earlier one is still going out.
    std::size_t sent = 0;
    // A TLS write that wanted more room is retried with the same length.
    std::size_t sslRetryLength = 0;
    // TLS may need the opposite direction to go on: a read may have to write first and a write may
    // have to read. These flags carry that need to `watch`.
    bool sslReadWantsWrite = false;
    bool sslWriteWantsRead = false;
    bool sslHandshakeWantsWrite = false;
    bool peerClosed = false;
    bool keepAlive = true;
    bool closed = false;
    // The mask epoll currently holds for this socket, kept so that `watch` can skip a system call
    // that would change nothing.
    std::uint32_t events = 0;
    FrontClock::time_point since;        // phase start: accepted, idle since, first byte, lingering since
    FrontClock::time_point stalledSince; // the answer stopped moving
    bool stalled = false;
    // `client` and `clientKey` name who sent the current request, possibly as told by a trusted
    // proxy, and can differ between requests on one connection. `countedAs` depends on the peer
    // alone and stays fixed.
    std::string method, path, client, clientKey;
    // The peer's entry in the count of open connections per address; empty for a trusted proxy.
    std::string countedAs;

    [[nodiscard]] std::size_t unsent() const { return out.size() - sent; }
};

} // namespace

struct HttpFront::Impl {
    Impl(ScoreService& s, std::function<void(std::string_view)> l)
        : service(s), log(std::move(l)), wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
          workers(service, wakeFd, MAX_QUEUED_JOBS) {}
    ~Impl() {
        // The workers were given `wakeFd`, so they stop before it is closed; otherwise one could
        // write to a closed or reused descriptor.
        workers.stop();
        for (auto& [tag, c] : connections)
            release(*c);
        if (listenFd >= 0) ::close(listenFd);
        if (epollFd >= 0) ::close(epollFd);
        if (wakeFd >= 0) ::close(wakeFd);
        if (tls) SSL_CTX_free(tls);
    }

    ScoreService& service;
    std::function<void(std::string_view)> log;
    // Declared before `workers` because members are initialised in that order and the pool is
    // built with this descriptor.
    int wakeFd;
    WorkerPool workers;
    FrontLimits limits;
    ReaderLimits readerLimits;
    TrustedProxies trusted;
    std::unique_ptr<RateLimiter> writeLimit;
    std::unique_ptr<RefusalLog> refusalLog;
    SSL_CTX* tls = nullptr;
    int listenFd = -1;
    int epollFd = -1;
    // Set by `stop` and read by the loop, hence atomic. `stopping` is the loop's own state and
    // changes only in `beginStop`.
    std::atomic<bool> stopRequested{false};
    bool stopping = false;
    FrontClock::time_point stopDeadline;
    // Taken once after each wait, so the handlers of one pass share the same time.
    FrontClock::time_point now;
    std::uint64_t nextTag = 2;
    std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> connections;
    std::unordered_map<std::string, int> openPerAddress;
    // Tags of closed connections, erased at the end of a pass. Until then the objects stay in the
    // map, so callers that hold a reference or are iterating can go on after a close.
    std::vector<std::uint64_t> dead;

    void loop();
    void acceptAll();
    void onEvent(Connection& c, std::uint32_t ev);
    void handshake(Connection& c);
    void pump(Connection& c);
    void readSome(Connection& c);
    void process(Connection& c);
    void dispatch(Connection& c);
    void respond(Connection& c, const Reply& reply, bool close);
    void answered(Connection& c);
    void flush(Connection& c);
    void linger(Connection& c);
    void closeConnection(Connection& c);
    void release(Connection& c);
    void watch(Connection& c);
    void tick();
    void beginStop();
    void takeAnswers();
    void refusalLine(Connection& c, int status, const std::string& reason);
};

// Works out from the connection's state which events it needs. While a request is handled, no
// input is asked for, so further pipelined data waits in the socket. The same holds while Reading
// with `MAX_UNSENT` or more unsent, until the client takes some of its answers.
void HttpFront::Impl::watch(Connection& c) {
    if (c.closed) return;
    std::uint32_t want = 0;
    switch (c.phase) {
    case Phase::Handshake:
        want = c.sslHandshakeWantsWrite ? EPOLLOUT : EPOLLIN;
        break;
    case Phase::Reading:
        if (c.unsent() < MAX_UNSENT && !c.peerClosed) want |= EPOLLIN;
        break;
    case Phase::Handling:
    case Phase::Closing:
        break;
    case Phase::Lingering:
        want = EPOLLIN;
        break;
    }
    // Output is wanted only while there is something to write or TLS needs it; a socket with room
    // is nearly always writable and would wake the loop without end.
    if (c.unsent() > 0 || c.sslReadWantsWrite) want |= EPOLLOUT;
    if (c.sslWriteWantsRead) want |= EPOLLIN;
    if (want == c.events) return;
    epoll_event ev{};
    ev.events = want;
    ev.data.u64 = c.tag;
    ::epoll_ctl(epollFd, EPOLL_CTL_MOD, c.fd, &ev);
    c.events = want;
}

void HttpFront::Impl::release(Connection& c) {
    // The TLS object goes first, as it refers to the descriptor. `SSL_set_fd` does not make
    // OpenSSL close the descriptor, so that happens here. Resetting both fields makes a second
    // call harmless.
    if (c.ssl) SSL_free(c.ssl);
    c.ssl = nullptr;
    if (c.fd >= 0) ::close(c.fd);
    c.fd = -1;
}

void HttpFront::Impl::closeConnection(Connection& c) {
    // Can be called more than once: the count per address drops and the tag is queued only the
    // first time.
    if (c.closed) return;
    c.closed = true;
    if (!c.countedAs.empty()) {
        const auto it = openPerAddress.find(c.countedAs);
        // The entry goes with the last connection, so the map holds only addresses that have one
        // open.
        if (it != openPerAddress.end() && --it->second <= 0) openPerAddress.erase(it);
    }
    ::epoll_ctl(epollFd, EPOLL_CTL_DEL, c.fd, nullptr);
    release(c);
    dead.push_back(c.tag);
}

void HttpFront::Impl::acceptAll() {
    // At most 256 connections per wake-up, so a rush of new clients cannot keep the others
    // waiting. The listener is level-triggered, so the rest are reported again in the next pass.
    for (int i = 0; i < 256; ++i) {
        sockaddr_storage from{};
        socklen_t length = sizeof from;
        const int fd =
            ::accept4(listenFd, reinterpret_cast<sockaddr*>(&from), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        if (static_cast<int>(connections.size()) >= limits.maxConnections) {
            ::close(fd);
            continue;
        }
        const IpAddress peer = peerAddress(from);
        // Many clients may share one proxy, so a trusted peer is not held to the limit per
        // address.
        const std::string countedAs = trusted.contains(peer) ? std::string() : peer.limitKey();
        if (!countedAs.empty()) {
            const auto open = openPerAddress.find(countedAs);
            if (open != openPerAddress.end() && open->second >= limits.maxConnectionsPerAddress) {
                ::close(fd);
                if (refusalLog->admit(countedAs, now))
                    log("score-server: refused a connection from " + peer.text() +
                        ": too many open connections from this address");
                continue;
            }
        }
        // Answers are small: without this a kept-alive client waits on delayed acknowledgements.
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        const std::uint64_t tag = nextTag++;
        auto c = std::make_unique<Connection>(tag, fd, peer, readerLimits);
        c->since = now;
        c->clientKey = c->peer.limitKey();
        c->client = c->peer.text();
        if (tls) {
            c->ssl = SSL_new(tls);
            if (c->ssl == nullptr || SSL_set_fd(c->ssl, fd) != 1) {
                release(*c);
                continue;
            }
            c->phase = Phase::Handshake;
        }
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = tag;
        if (::epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &ev) != 0) {
            release(*c);
            continue;
        }
        c->events = EPOLLIN;
        // Counted only now that nothing can fail any more, so the early exits above have no count
        // to undo.
        if (!countedAs.empty()) {
            ++openPerAddress[countedAs];
            c->countedAs = countedAs;
        }
        connections.emplace(tag, std::move(c));
    }
}

void HttpFront::Impl::handshake(Connection& c) {
    ERR_clear_error();
    const int r = SSL_accept(c.ssl);
    if (r == 1) {
        c.phase = Phase::Reading;
        c.since = now;
        c.sslHandshakeWantsWrite = false;
        // The client's first request may have come in with the last handshake bytes and already
        // sit inside OpenSSL, where epoll cannot see it, so reading starts at once.
        pump(c);
        return;
    }
    const int e = SSL_get_error(c.ssl, r);
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
        c.sslHandshakeWantsWrite = e == SSL_ERROR_WANT_WRITE;
        watch(c);
        return;
    }
    closeConnection(c);
}

void HttpFront::Impl::readSome(Connection& c) {
    char buffer[READ_CHUNK];
    std::size_t total = 0;
    // Cleared on entry and set again only if this read still needs to write; otherwise `watch`
    // would go on asking for output.
    c.sslReadWantsWrite = false;
    while (!c.closed && !c.peerClosed && total < READ_BUDGET) {
        if (c.ssl) {
            ERR_clear_error();
            const int n = SSL_read(c.ssl, buffer, sizeof buffer);
            if (n > 0) {
                c.in.append(buffer, static_cast<std::size_t>(n));
                total += static_cast<std::size_t>(n);
                // Decrypted bytes already inside OpenSSL raise no event: take them now.
                if (total >= READ_BUDGET && SSL_pending(c.ssl) > 0) total = 0;
                continue;
            }
            const int e = SSL_get_error(c.ssl, n);
            if (e == SSL_ERROR_WANT_READ) return;
            if (e == SSL_ERROR_WANT_WRITE) {
                c.sslReadWantsWrite = true;
                return;
            }
            // A proper TLS close counts like an end of stream on a plain socket: what was read
            // before it is still processed.
            if (e == SSL_ERROR_ZERO_RETURN) {
                c.peerClosed = true;
                return;
            }
            closeConnection(c);
            return;
        }
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            c.in.append(buffer, static_cast<std::size_t>(n));
            total += static_cast<std::size_t>(n);
        } else if (n == 0) {
            c.peerClosed = true;
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return;
        } else {
            closeConnection(c);
        }
    }
}

void HttpFront::Impl::process(Connection& c) {
    // Takes pipelined requests one after another. It stops when a request goes to the workers,
    // when the connection is closing, when the input is used up or when too much output waits.
    // While a request is unfinished, `feed` must take at least one byte per call, or this loop
    // would not end.
    while (!c.closed && c.phase == Phase::Reading && !c.in.empty() && c.unsent() < MAX_UNSENT) {
        // The request's clock starts with its first bytes and is not moved by later ones, so
        // sending a byte now and then does not put off the timeout in `tick`.
        if (c.reader.state() == RequestReader::State::Idle) c.since = now;
        const std::size_t taken = c.reader.feed(c.in);
        c.in.erase(0, taken);
        if (c.reader.takeContinue()) c.out += "HTTP/1.1 100 Continue\r\n\r\n";
        switch (c.reader.state()) {
        case RequestReader::State::Complete:
            dispatch(c);
            break;
        case RequestReader::State::Refused: {
            const HttpRequest& partial = c.reader.request();
            // `dispatch` has not run for this request, so the log fields are filled from whatever
            // was read; otherwise the line would name the previous request.
            c.method = partial.method;
            c.path = partial.target.substr(0, partial.target.find('?'));
            const IpAddress client = clientAddress(c.peer, partial.forwardedFor, trusted);
            c.client = client.text();
            c.clientKey = client.limitKey();
            respond(c, Reply{c.reader.refusalStatus(), "", c.reader.refusalReason()}, true);
            break;
        }
        default:
            break;
        }
    }
    if (!c.closed && c.unsent() > 0) flush(c);
}

void HttpFront::Impl::pump(Connection& c) {
    // Input left from an earlier read goes first: it may hold a whole request, and if that one
    // goes to the workers nothing more is read for now.
    process(c);
    if (c.closed || c.phase != Phase::Reading || c.unsent() >= MAX_UNSENT) {
        watch(c);
        return;
    }
    readSome(c);
    process(c);
    if (c.closed) return;
    // A client that shut its side after its requests still gets every answer.
    if (c.peerClosed && c.phase == Phase::Reading) {
        // With the client's side shut, a half-read request can never be completed, and without
        // output there is nothing left to do.
        if (c.reader.state() != RequestReader::State::Idle || c.unsent() == 0) {
            closeConnection(c);
            return;
        }
        c.phase = Phase::Closing;
    }
    watch(c);
}

// Turns a complete request into a job for the workers or into a refusal answered at once. A job
// leaves the connection in Handling until `takeAnswers`; a refusal goes through `answered`, so the
// loop in `process` can take the next request.
void HttpFront::Impl::dispatch(Connection& c) {
    const HttpRequest& request = c.reader.request();
    const std::size_t mark = request.target.find('?');
    c.method = request.method;
    // For "/a?b=1" the path is "/a" and the query sent with the job is "b=1". Without a question
    // mark the position is npos, which makes the path the whole target and the query empty.
    c.path = request.target.substr(0, mark);
    c.keepAlive = request.keepAlive && !stopping;
    const IpAddress client = clientAddress(c.peer, request.forwardedFor, trusted);
    c.client = client.text();
    c.clientKey = client.limitKey();
    const std::optional<Endpoint> endpoint = endpointForPath(c.path);
    Reply refusal;
    if (c.method == "GET") {
        if (endpoint != Endpoint::BoardRank && endpoint != Endpoint::BoardTop)
            refusal = Reply{405, "", "only the board reads answer GET"};
    } else if (c.method == "POST") {
        // The write is tested first, so other requests do not use up the client's write allowance.
        if (isWrite(endpoint) && !writeLimit->allow(c.clientKey, now))
            refusal = Reply{429, "", "too many writes from this address"};
    } else {
        refusal = Reply{405, "", "only POST and GET are answered"};
    }
    // An untouched `Reply` stands for "not refused", which relies on its status being 200 by
    // default.
    if (refusal.status == 200) {
        // The job carries the tag instead of a pointer, since the connection may be closed before
        // the answer comes back.
        ServiceJob job{c.tag, c.path,
                       mark == std::string::npos ? std::string() : request.target.substr(mark + 1),
                       request.body};
        if (workers.submit(std::move(job))) {
            c.phase = Phase::Handling;
            return;
        }
        refusal = Reply{503, "", "too many requests waiting for the database"};
    }
    respond(c, refusal, !c.keepAlive);
    answered(c);
}

void HttpFront::Impl::refusalLine(Connection& c, int status, const std::string& reason) {
    // Limited per client by the same key as the writes, so addresses in one IPv6 /64 share their
    // log lines.
    if (!refusalLog->admit(c.clientKey, now)) return;
    log("score-server: refused " + (c.method.empty() ? std::string("-") : printable(c.method)) + " " +
        (c.path.empty() ? std::string("-") : printable(c.path)) + ": " + std::to_string(status) + " " +
        reason + " (from " + c.client + ")");
}

// Only appends to `out`; the caller does the writing. `reply.refusal` goes to the log, while the
// client gets the status and `reply.body`.
void HttpFront::Impl::respond(Connection& c, const Reply& reply, bool close) {
    if (reply.status >= 400) refusalLine(c, reply.status, reply.refusal.empty() ? "refused" : reply.refusal);
    c.out += "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) +
             "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
             std::to_string(reply.body.size()) + (close ? "\r\nConnection: close\r\n\r\n" : "\r\n\r\n") +
             reply.body;
    // `answered` and the loop in `process` look at this phase, so no further request is taken
    // after an answer that closes.
    if (close) c.phase = Phase::Closing;
}

// The request is answered (its reply queued): the next one on the connection may be read.
void HttpFront::Impl::answered(Connection& c) {
    if (c.phase == Phase::Closing) return;
    c.reader.next();
    c.phase = Phase::Reading;
    c.since = now;
}

// Writes until `out` is empty or the socket is full. If bytes remain, `watch` asks for the event
// that lets it go on; once empty, a Closing connection moves to `linger`. The connection may be
// closed on return, so callers check `closed` before using it further.
void HttpFront::Impl::flush(Connection& c) {
    c.sslWriteWantsRead = false;
    while (c.unsent() > 0) {
        const char* data = c.out.data() + c.sent;
        if (c.ssl) {
            const std::size_t length =
                c.sslRetryLength > 0 ? c.sslRetryLength : std::min<std::size_t>(c.unsent(), 1 << 30);
            ERR_clear_error();
            const int n = SSL_write(c.ssl, data, static_cast<int>(length));
            if (n > 0) {
                c.sent += static_cast<std::size_t>(n);
                c.sslRetryLength = 0;
                continue;
            }
            const int e = SSL_get_error(c.ssl, n);
            if (e == SSL_ERROR_WANT_WRITE || e == SSL_ERROR_WANT_READ) {
                c.sslRetryLength = length;
                c.sslWriteWantsRead = e == SSL_ERROR_WANT_READ;
                break;
            }
            closeConnection(c);
            return;
        }
        // `MSG_NOSIGNAL` turns a write to a closed peer into an error; without it SIGPIPE would by
        // default end the process.
        const ssize_t n = ::send(c.fd, data, c.unsent(), MSG_NOSIGNAL);
        if (n > 0) {
            c.sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            closeConnection(c);
            return;
        }
    }
    if (c.unsent() > 0) {
        // The clock starts when output is first held up and runs until all of it is out; partial
        // progress does not restart it.
        if (!c.stalled) c.stalledSince = now;
        c.stalled = true;
        watch(c);
        return;
    }
    c.out.clear();
    c.sent = 0;
    c.stalled = false;
    if (c.phase == Phase::Closing) {
        linger(c);
        return;
    }
    watch(c);
}

void HttpFront::Impl::linger(Connection& c) {
    // `SSL_shutdown` sends the TLS close notice, so it has to come before the socket's sending
    // side is shut. Its result is not needed, as the client's own notice is not waited for.
    if (c.ssl) {
        ERR_clear_error();
        (void)SSL_shutdown(c.ssl);
    }
    ::shutdown(c.fd, SHUT_WR);
    if (c.peerClosed) {
        closeConnection(c);
        return;
    }
    c.phase = Phase::Lingering;
    c.since = now;
    watch(c);
}

void HttpFront::Impl::onEvent(Connection& c, std::uint32_t ev) {
    // Epoll reports errors and hang-ups even when not asked to. If input is flagged as well, it is
    // left to the phase's own code, which may still find data before it meets the end.
    if ((ev & (EPOLLERR | EPOLLHUP)) != 0 && (ev & EPOLLIN) == 0) {
        closeConnection(c);
        return;
    }
    switch (c.phase) {
    case Phase::Handshake:
        handshake(c);
        return;
    case Phase::Lingering: {
        char buffer[READ_CHUNK];
        for (int i = 0; i < 4; ++i) {
            // Read straight from the socket even under TLS, because the bytes are thrown away.
            // Four rounds of 16384 bytes limit the work per event; whatever is left raises another
            // one.
            const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                closeConnection(c);
                return;
            }
            if (n < 0) return;
        }
        return;
    }
    case Phase::Reading:
        // Writing first can bring the unsent bytes below `MAX_UNSENT`, which lets `pump` read
        // again. `pump` also runs on an output event alone, since a TLS read may have been waiting
        // for just that.
        if ((ev & EPOLLOUT) != 0 && c.unsent() > 0) flush(c);
        if (!c.closed) pump(c);
        return;
    case Phase::Handling:
    case Phase::Closing:
        if (c.unsent() > 0) flush(c);
        return;
    }
}

void HttpFront::Impl::takeAnswers() {
    // One read resets the eventfd however many signals it holds. It comes before the answers are
    // taken, so a signal sent afterwards wakes the loop again.
    std::uint64_t count = 0;
    (void)!::read(wakeFd, &count, sizeof count);
    for (ServiceAnswer& a : workers.takeAnswers()) {
        const auto it = connections.find(a.connection);
        // The client may have gone while its request was being handled; its answer is then
        // dropped.
        if (it == connections.end() || it->second->closed) continue;
        Connection& c = *it->second;
        respond(c, a.reply, !c.keepAlive || stopping);
        answered(c);
        flush(c);
        // Further pipelined requests may already lie in `c.in`, and no socket event would announce
        // them.
        if (!c.closed && c.phase == Phase::Reading) pump(c);
    }
}

void HttpFront::Impl::tick() {
    for (auto& [tag, owned] : connections) {
        Connection& c = *owned;
        if (c.closed) continue;
        const auto age = now - c.since;
        // Applies in every phase, so a client that does not take its answer is dropped even when
        // no timeout of its phase would do it.
        if (c.stalled && now - c.stalledSince > limits.requestTimeout) {
            closeConnection(c);
            continue;
        }
        switch (c.phase) {
        case Phase::Handshake:
            if (age > limits.requestTimeout) closeConnection(c);
            break;
        case Phase::Reading:
            if (c.reader.state() == RequestReader::State::Idle) {
                // With output waiting, the connection is not idle; the stall check above covers
                // that case.
                if (age > limits.idleTimeout && c.unsent() == 0) closeConnection(c);
            } else if (age > limits.requestTimeout) {
                const HttpRequest& partial = c.reader.request();
                c.method = partial.method;
                c.path = partial.target.substr(0, partial.target.find('?'));
                respond(c, Reply{408, "", "request too slow"}, true);
                flush(c);
            }
            break;
        case Phase::Lingering:
            if (age > LINGER) closeConnection(c);
            break;
        // No age limit here: Handling waits for the service, and Closing ends through `flush` or
        // the stall check.
        case Phase::Handling:
        case Phase::Closing:
            break;
        }
    }
    if (const std::string line = refusalLog->summary(now); !line.empty()) log(line);
}

void HttpFront::Impl::beginStop() {
    stopping = true;
    stopDeadline = now + STOP_GRACE;
    if (listenFd >= 0) {
        ::epoll_ctl(epollFd, EPOLL_CTL_DEL, listenFd, nullptr);
        ::close(listenFd);
        listenFd = -1;
    }
    // Requests still in the queue lose their connection without an answer; those already with a
    // worker may finish within `STOP_GRACE`.
    for (std::uint64_t tag : workers.dropQueued())
        if (auto it = connections.find(tag); it != connections.end()) closeConnection(*it->second);
    // Only answers on their way are waited for.
    for (auto& [tag, c] : connections)
        if (!c->closed && c->phase != Phase::Handling && c->unsent() == 0) closeConnection(*c);
}

void HttpFront::Impl::loop() {
    epoll_event events[256];
    FrontClock::time_point lastTick = FrontClock::now();
    for (;;) {
        // On failure, such as an interrupting signal, n is -1 and the event loop below is skipped,
        // while timeouts and the stop check still run.
        const int n = ::epoll_wait(epollFd, events, 256, static_cast<int>(TICK.count()));
        now = FrontClock::now();
        for (int i = 0; i < n; ++i) {
            const std::uint64_t tag = events[i].data.u64;
            if (tag == LISTEN_TAG) {
                if (!stopping) acceptAll();
            } else if (tag == WAKE_TAG) {
                takeAnswers();
            } else if (auto it = connections.find(tag); it != connections.end() && !it->second->closed) {
                onEvent(*it->second, events[i].events);
            }
        }
        if (now - lastTick >= TICK) {
            tick();
            lastTick = now;
        }
        if (stopRequested && !stopping) beginStop();
        // Goes on until no worker holds a request and no bytes are left to send, or until the
        // deadline, whichever comes first.
        if (stopping) {
            bool waiting = false;
            for (auto& [tag, c] : connections)
                if (!c->closed && (c->phase == Phase::Handling || c->unsent() > 0)) waiting = true;
            if (!waiting || now >= stopDeadline) break;
        }
        // The one place in the pass where entries are erased, when no handler holds a reference
        // any longer.
        for (std::uint64_t tag : dead)
            connections.erase(tag);
        dead.clear();
    }
    for (auto& [tag, c] : connections)
        if (!c->closed) closeConnection(*c);
    connections.clear();
    dead.clear();
    // The last call passes true, and what it returns is logged before the loop ends.
    if (const std::string line = refusalLog->summary(now, true); !line.empty()) log(line);
}

HttpFront::HttpFront(ScoreService& service, std::function<void(std::string_view)> log)
    : impl_(std::make_unique<Impl>(service, std::move(log))) {}

// Defined here, where `Impl` is complete, because `unique_ptr` needs the full type to delete it.
HttpFront::~HttpFront() = default;

// Has to succeed before `run`: it creates the limiters the loop uses without a null check. The
// port is opened last, so bad options are reported without having listened. What a failed call has
// already created stays in `impl` and is released by its destructor.
bool HttpFront::bind(const ListenOptions& options, std::string& error) {
    Impl& impl = *impl_;
    if (options.certFile.empty() != options.keyFile.empty()) {
        error = "--tls-cert and --tls-key go together";
        return false;
    }
    impl.limits = options.limits;
    for (const std::string& proxy : impl.limits.trustedProxies)
        if (!impl.trusted.add(proxy)) {
            error = std::string("--trusted-proxy: ")
                        .append(printable(proxy))
                        .append(" is not ADDRESS or ADDRESS/BITS");
            return false;
        }
    impl.readerLimits = ReaderLimits{impl.limits.maxHeaderCount, impl.limits.maxHeaderBytes,
                                     MAX_QUERY_BYTES + 1024, MAX_BODY_BYTES};
    impl.writeLimit = std::make_unique<RateLimiter>(impl.limits.writesPerMinute);
    impl.refusalLog = std::make_unique<RefusalLog>(impl.limits.refusalLinesPerMinute,
                                                   impl.limits.refusalLinesPerMinuteTotal);
    if (!options.certFile.empty()) {
        impl.tls = makeServerTls(options.certFile, options.keyFile, error);
        // From here on a set `impl.tls` is what makes `acceptAll` give new connections a
        // handshake.
        if (!impl.tls) return false;
    }
    impl.epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    if (impl.epollFd < 0 || impl.wakeFd < 0) {
        error = std::string("cannot start the event loop: ") + std::strerror(errno);
        return false;
    }
    impl.listenFd = openListener(options.host, options.port, impl.limits.backlog, port_, error);
    if (impl.listenFd < 0) return false;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = LISTEN_TAG;
    ::epoll_ctl(impl.epollFd, EPOLL_CTL_ADD, impl.listenFd, &ev);
    ev.data.u64 = WAKE_TAG;
    ::epoll_ctl(impl.epollFd, EPOLL_CTL_ADD, impl.wakeFd, &ev);
    return true;
}

void HttpFront::run() {
    Impl& impl = *impl_;
    // Returns at once if `bind` was not called or failed.
    if (impl.epollFd < 0 || impl.listenFd < 0) return;
    impl.workers.start(std::max(1, impl.limits.workers));
    impl.now = FrontClock::now();
    impl.loop();
    // Stopped here and again in `~Impl`, so the pool has to accept a second call.
    impl.workers.stop();
}

void HttpFront::stop() {
    // The flag is set before the write, so the loop finds it when it wakes. If the write fails,
    // the loop still sees the flag after at most one `TICK` of waiting.
    impl_->stopRequested = true;
    const std::uint64_t one = 1;
    if (impl_->wakeFd >= 0) (void)!::write(impl_->wakeFd, &one, sizeof one);
}

} // namespace score
