// server/front_socket.h — the sockets and TLS setup under the HTTP front: the listening socket, the
// peer's address, the server's TLS context.
#pragma once
#include "server/client_address.h"

#include <openssl/ssl.h>
#include <sys/socket.h>

#include <string>

namespace score {

/// A non-blocking listening socket on `host`:`port` (0: any free port) with room for `backlog` waiting
/// connections; its descriptor with `boundPort` set, or -1 with `error` set.
[[nodiscard]] int openListener(const std::string& host, int port, int backlog, int& boundPort,
                               std::string& error);

[[nodiscard]] IpAddress peerAddress(const sockaddr_storage& from);

/// TLS 1.2 and later with the PEM certificate chain and key; none with `error` set. The caller frees it.
[[nodiscard]] SSL_CTX* makeServerTls(const std::string& certFile, const std::string& keyFile,
                                     std::string& error);

} // namespace score
