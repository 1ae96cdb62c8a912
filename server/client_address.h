// server/client_address.h — who a request comes from, for the rate limits and the log: the TCP peer, or
// the client a configured trusted proxy names in X-Forwarded-For. No client can name itself.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace score {

struct IpAddress {
    /// IPv4 addresses are held as IPv4-mapped IPv6 (::ffff:a.b.c.d).
    std::array<std::uint8_t, 16> bytes{};
    [[nodiscard]] bool isV4() const;
    /// The usual text form ("192.0.2.7", "2001:db8::1").
    [[nodiscard]] std::string text() const;
    /// What the limits count by: the address itself for IPv4, its /64 network for IPv6, since one IPv6
    /// client commonly holds a whole /64.
    [[nodiscard]] std::string limitKey() const;
    bool operator==(const IpAddress&) const = default;
};

/// "192.0.2.7", "2001:db8::1", "[2001:db8::1]" or either with a ":port"; none for anything else.
[[nodiscard]] std::optional<IpAddress> parseIpAddress(std::string_view text);

class TrustedProxies {
public:
    /// Adds "ADDRESS" or "ADDRESS/BITS"; false when it is neither.
    [[nodiscard]] bool add(std::string_view entry);
    [[nodiscard]] bool contains(const IpAddress& address) const;
    [[nodiscard]] bool empty() const { return networks_.empty(); }

private:
    struct Network {
        IpAddress base;
        int bits = 128;
    };
    std::vector<Network> networks_;
};

/// The request's client: `peer` itself unless `peer` is a trusted proxy, then the rightmost address in
/// `forwardedFor` (X-Forwarded-For, comma separated) that is not a trusted proxy. A hop that cannot be
/// read stops the walk at the proxy that handed it on.
[[nodiscard]] IpAddress clientAddress(const IpAddress& peer, std::string_view forwardedFor,
                                      const TrustedProxies& trusted);

} // namespace score
