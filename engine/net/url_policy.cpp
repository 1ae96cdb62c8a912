#include "engine/net/url_policy.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view schemeOf(std::string_view url) {
    const auto colon = url.find("://");
    return colon == std::string_view::npos ? std::string_view{} : url.substr(0, colon);
}

bool isLoopbackV4(std::string_view host) {
    // Four decimal parts 0..255, the first 127.
    int parts = 0, value = -1, first = -1;
    // Runs one step past the end, so the last part is closed like those before a dot. A value of
    // -1 marks a part without digits, so "127..0.1" fails.
    for (std::size_t i = 0; i <= host.size(); ++i) {
        if (i == host.size() || host[i] == '.') {
            if (value < 0 || value > 255) return false;
            if (parts == 0) first = value;
            ++parts;
            value = -1;
        } else if (std::isdigit(static_cast<unsigned char>(host[i]))) {
            value = (value < 0 ? 0 : value * 10) + (host[i] - '0');
            // Checked at each digit, so a long row of digits cannot overflow value.
            if (value > 255) return false;
        } else {
            return false;
        }
    }
    return parts == 4 && first == 127;
}

} // namespace

std::string urlHost(std::string_view url) {
    const auto start = url.find("://");
    if (start == std::string_view::npos) return {};
    std::string_view authority = url.substr(start + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (authority.starts_with('[')) {
        // The colons inside the brackets belong to the IPv6 host, not to a port.
        const auto close = authority.find(']');
        return close == std::string_view::npos ? std::string{} : lower(authority.substr(1, close - 1));
    }
    return lower(authority.substr(0, authority.find(':')));
}

std::string urlRefusal(std::string_view url) {
    if (url.find_first_of(" \t\r\n") != std::string_view::npos) return "the address holds blanks";
    const std::string scheme = lower(schemeOf(url));
    const std::string host = urlHost(url);
    if (host.empty()) return "the address names no host";
    if (scheme == "https") return {};
    if (scheme != "http") return "only https addresses are allowed";
    if (host == "localhost" || host == "::1" || isLoopbackV4(host)) return {};
    return "plain http is allowed only to this machine (localhost, 127.0.0.0/8, ::1); use https";
}

} // namespace engine
