#include "game/online/server_replies.h"

#include <charconv>

namespace server_replies {

namespace {

constexpr std::size_t MAX_ID = 64;
constexpr std::size_t MAX_NAME = 64;

std::string_view trim(std::string_view s) {
    constexpr std::string_view BLANKS = " \t\r\n";
    const auto first = s.find_first_not_of(BLANKS);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(BLANKS) - first + 1);
}

template <class T> std::optional<T> whole(std::string_view s) {
    T value{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return value;
}

} // namespace

std::optional<std::string> playerId(std::string_view reply) {
    const std::string_view id = trim(reply);
    if (id.empty() || id.size() > MAX_ID) return std::nullopt;
    for (const char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_';
        if (!ok) return std::nullopt;
    }
    return std::string(id);
}

std::optional<Rank> rank(std::string_view reply) {
    if (reply.ends_with('\n')) reply.remove_suffix(1);
    const auto tab = reply.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    const auto r = whole<int>(reply.substr(0, tab));
    const auto score = whole<long long>(reply.substr(tab + 1));
    if (!r || !score || *r < 1) return std::nullopt;
    return Rank{*r, *score};
}

std::vector<Row> topList(std::string_view reply, std::size_t maxRows) {
    std::vector<Row> rows;
    while (!reply.empty() && rows.size() < maxRows) {
        const auto end = reply.find('\n');
        const std::string_view line = reply.substr(0, end);
        reply = end == std::string_view::npos ? std::string_view{} : reply.substr(end + 1);
        const auto first = line.find('\t');
        const auto last = line.rfind('\t');
        if (first == std::string_view::npos || first == last) continue;
        const auto r = whole<int>(line.substr(0, first));
        const auto score = whole<long long>(line.substr(last + 1));
        if (!r || !score || *r < 1) continue;
        std::string name(line.substr(first + 1, last - first - 1));
        if (name.size() > MAX_NAME) name.resize(MAX_NAME);
        rows.push_back({*r, std::move(name), *score});
    }
    return rows;
}

} // namespace server_replies
