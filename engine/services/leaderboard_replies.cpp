/*
 * Parses tab-separated reply text into ranks and rows. Both parsers use one strict number reader,
 * but a bad single rank rejects the whole reply, while a bad row is skipped and the rest still
 * read.
 */
#include "engine/services/leaderboard_replies.h"

#include <charconv>

namespace engine::leaderboard_replies {

namespace {

constexpr std::size_t MAX_NAME = 64;

template <class T> std::optional<T> whole(std::string_view s) {
    T value{};
    if (s.empty()) return std::nullopt;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The number must fill the whole field: "12x", " 12", "+12" and values too large for the type
    // all read as none.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

} // namespace

std::optional<Rank> rank(std::string_view reply) {
    if (reply.ends_with('\n')) reply.remove_suffix(1);
    const auto tab = reply.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    const auto r = whole<int>(reply.substr(0, tab));
    // A further tab in the reply ends up in this field and makes it fail.
    const auto score = whole<long long>(reply.substr(tab + 1));
    if (!r || !score || *r < 1) return std::nullopt;
    return Rank{*r, *score};
}

std::vector<Row> rows(std::string_view reply, std::size_t maxRows) {
    std::vector<Row> out;
    while (!reply.empty() && out.size() < maxRows) {
        const auto end = reply.find('\n');
        const std::string_view line = reply.substr(0, end);
        // A last line without a newline is still read, and then ends the loop.
        reply = end == std::string_view::npos ? std::string_view{} : reply.substr(end + 1);
        // The name sits between the first and the last tab, so a tab inside it does no harm.
        const auto first = line.find('\t');
        const auto last = line.rfind('\t');
        // Fewer than two tabs means a field is absent.
        if (first == std::string_view::npos || first == last) continue;
        const auto r = whole<int>(line.substr(0, first));
        const auto score = whole<long long>(line.substr(last + 1));
        if (!r || !score || *r < 1) continue;
        // For "3\tA\tB\t50" the tabs at 1 and 5 enclose the three characters "A\tB".
        std::string name(line.substr(first + 1, last - first - 1));
        if (name.size() > MAX_NAME) name.resize(MAX_NAME);
        out.push_back({*r, std::move(name), *score});
    }
    return out;
}

} // namespace engine::leaderboard_replies
