// server/front_socket.cpp — getaddrinfo, bind and listen; OpenSSL's server context.
#include "server/front_socket.h"

#include <netdb.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <unistd.h>

#include <cstring>

namespace score {

int openListener(const std::string& host, int port, int backlog, int& boundPort, std::string& error) {
    const std::string where = host + ":" + std::to_string(port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        error = "cannot listen on " + where + ": unknown host";
        return -1;
    }
    int listenFd = -1;
    // Tries the resolved addresses in order and keeps the first that can be both bound and
    // listened on; a socket that fails is closed before the next try. Only when none works is the
    // error set.
    for (addrinfo* a = found; a != nullptr && listenFd < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        const int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, backlog) == 0) {
            listenFd = fd;
        } else {
            ::close(fd);
        }
    }
    ::freeaddrinfo(found);
    if (listenFd < 0) {
        error = "cannot listen on " + where;
        return -1;
    }
    // With port 0 the kernel picks the port, so the number is read back from the socket. It
    // arrives in network byte order, in a field that depends on the address family.
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&bound), &length);
    boundPort = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                                  : reinterpret_cast<sockaddr_in&>(bound).sin_port);
    return listenFd;
}

IpAddress peerAddress(const sockaddr_storage& from) {
    IpAddress a;
    if (from.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(from);
        // The same mapped layout as `parsePlain` builds, so a peer can be compared byte by byte
        // with the configured networks. A family other than these two leaves the address all zero.
        a.bytes[10] = a.bytes[11] = 0xff;
        std::memcpy(a.bytes.data() + 12, &v4.sin_addr, 4);
    } else if (from.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(from);
        std::memcpy(a.bytes.data(), &v6.sin6_addr, 16);
    }
    return a;
}

SSL_CTX* makeServerTls(const std::string& certFile, const std::string& keyFile, std::string& error) {
    SSL_CTX* tls = SSL_CTX_new(TLS_server_method());
    // The chain stops at the first step that fails. The key check comes last because it compares
    // the certificate and key loaded before it.
    const bool usable = tls != nullptr && SSL_CTX_set_min_proto_version(tls, TLS1_2_VERSION) == 1 &&
                        SSL_CTX_use_certificate_chain_file(tls, certFile.c_str()) == 1 &&
                        SSL_CTX_use_PrivateKey_file(tls, keyFile.c_str(), SSL_FILETYPE_PEM) == 1 &&
                        SSL_CTX_check_private_key(tls) == 1;
    // OpenSSL keeps errors in a queue per thread; one left behind here could make a later
    // `SSL_get_error` on this thread report a failure that is not its own.
    ERR_clear_error();
    if (!usable) {
        if (tls) SSL_CTX_free(tls);
        error = "cannot use the certificate " + certFile + " with the key " + keyFile;
        return nullptr;
    }
    // Renegotiation would let a client make a read wait on a write; nothing here needs it.
    SSL_CTX_set_options(tls, SSL_OP_NO_RENEGOTIATION);
    // Partial writes let `SSL_write` return once some data is out. The moving buffer is needed
    // because the connection's output string can grow and be reallocated between a blocked write
    // and its retry.
    SSL_CTX_set_mode(tls, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    return tls;
}

} // namespace score
