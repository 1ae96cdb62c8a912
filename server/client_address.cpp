// server/client_address.cpp — address parsing with inet_pton, networks compared bit by bit.
#include "server/client_address.h"

#include <arpa/inet.h>

#include <charconv>

namespace score {
namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool allDigits(std::string_view s) {
    // Five digits at most, enough for a port and small enough that the prefix length read in `add`
    // cannot overflow an int.
    return !s.empty() && s.size() <= 5 && s.find_first_not_of("0123456789") == std::string_view::npos;
}

std::optional<IpAddress> parsePlain(std::string_view text) {
    // 45 characters is the longest IPv6 text, `INET6_ADDRSTRLEN` without its terminator. The copy
    // below supplies the terminated string `inet_pton` needs.
    if (text.empty() || text.size() > 45) return std::nullopt;
    const std::string s(text);
    IpAddress a;
    in_addr v4{};
    if (inet_pton(AF_INET, s.c_str(), &v4) == 1) {
        // Bytes 0 to 9 stay zero, 10 and 11 become ff and the four address bytes follow in network
        // order, the layout `isV4` looks for.
        a.bytes[10] = 0xff;
        a.bytes[11] = 0xff;
        const auto* b = reinterpret_cast<const std::uint8_t*>(&v4.s_addr);
        std::copy(b, b + 4, a.bytes.begin() + 12);
        return a;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, s.c_str(), &v6) == 1) {
        std::copy(v6.s6_addr, v6.s6_addr + 16, a.bytes.begin());
        return a;
    }
    return std::nullopt;
}

} // namespace

bool IpAddress::isV4() const {
    for (int i = 0; i < 10; ++i)
        if (bytes[i] != 0) return false;
    return bytes[10] == 0xff && bytes[11] == 0xff;
}

std::string IpAddress::text() const {
    char out[INET6_ADDRSTRLEN] = {};
    if (isV4()) {
        inet_ntop(AF_INET, bytes.data() + 12, out, sizeof out);
    } else {
        inet_ntop(AF_INET6, bytes.data(), out, sizeof out);
    }
    return out;
}

std::string IpAddress::limitKey() const {
    if (isV4()) return text();
    IpAddress network = *this;
    // Clears the lower 64 bits: 2001:db8::1 and 2001:db8::2 both give "2001:db8::/64" and share
    // one limit.
    std::fill(network.bytes.begin() + 8, network.bytes.end(), 0);
    return network.text() + "/64";
}

std::optional<IpAddress> parseIpAddress(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        const std::string_view rest = text.substr(close + 1);
        // After the bracket there may be nothing or a colon with digits; a bare colon is refused
        // because `allDigits` is false for empty text.
        if (!rest.empty() && !(rest.front() == ':' && allDigits(rest.substr(1)))) return std::nullopt;
        return parsePlain(text.substr(1, close - 1));
    }
    // One colon is IPv4 with a port; more are IPv6 without brackets, which cannot carry a port.
    const std::size_t colon = text.find(':');
    if (colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos) {
        if (!allDigits(text.substr(colon + 1))) return std::nullopt;
        return parsePlain(text.substr(0, colon));
    }
    return parsePlain(text);
}

bool TrustedProxies::add(std::string_view entry) {
    entry = trimmed(entry);
    const std::size_t slash = entry.find('/');
    // Without a slash `find` gives npos, so the whole entry is the address and all 128 bits must
    // match.
    const std::optional<IpAddress> base = parsePlain(entry.substr(0, slash));
    if (!base) return false;
    int bits = 128;
    if (slash != std::string_view::npos) {
        const std::string_view digits = entry.substr(slash + 1);
        if (!allDigits(digits)) return false;
        std::from_chars(digits.data(), digits.data() + digits.size(), bits);
        if (base->isV4()) bits += 96;
        if (bits > 128) return false;
    }
    networks_.push_back(Network{*base, bits});
    return true;
}

bool TrustedProxies::contains(const IpAddress& address) const {
    for (const Network& n : networks_) {
        int left = n.bits;
        bool same = true;
        for (int i = 0; i < 16 && left > 0 && same; ++i, left -= 8) {
            // Whole bytes are compared until fewer than 8 bits are left. For an IPv4 /20, stored
            // as 116, bytes 0 to 13 use ff and byte 14 has 4 bits left, so its mask is f0. A
            // prefix of 0 compares nothing and matches any address.
            const std::uint8_t mask = left >= 8 ? 0xff : static_cast<std::uint8_t>(0xff << (8 - left));
            same = (address.bytes[i] & mask) == (n.base.bytes[i] & mask);
        }
        if (same) return true;
    }
    return false;
}

IpAddress clientAddress(const IpAddress& peer, std::string_view forwardedFor, const TrustedProxies& trusted) {
    IpAddress client = peer;
    std::string_view rest = forwardedFor;
    // Reads the list from the right, since each proxy appends the address it saw; entries further
    // left are believed only while the address reached so far is a trusted proxy. With a trusted
    // peer and "A, B, P", where P is trusted and B is not, the walk goes to P, then B, and stops
    // before A. If every hop is trusted, the leftmost is the answer.
    while (trusted.contains(client) && !trimmed(rest).empty()) {
        const std::size_t comma = rest.rfind(',');
        const std::string_view hop = comma == std::string_view::npos ? rest : rest.substr(comma + 1);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
        const std::optional<IpAddress> named = parseIpAddress(hop);
        if (!named) break;
        client = *named;
    }
    return client;
}

} // namespace score
