// tests/server/game_requests.h — the score requests built the way the game's client builds them, written
// here from the protocol on their own, so the server's decoding is checked against an independent encoder.
#pragma once
#include "server/protocol.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace gamereq {

/// The game's URL escaping: a space is "+", the listed specials and bytes outside 32..126 are "%xx".
inline std::string escape(std::string_view text) {
    static constexpr std::string_view SPECIAL = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
    std::string out;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == ' ') {
            out += '+';
        } else if (b < 32 || b > 126 || SPECIAL.find(c) != std::string_view::npos) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02x", b);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

/// What an HTTP client puts on the request line for the query: the bytes a request target cannot hold
/// (the game leaves spaces in its version and platform texts) as "%XX".
inline std::string onTheWire(std::string_view query) {
    std::string out;
    for (char c : query) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 32 || b > 126) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", b);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

inline std::string registerHash(std::string_view name, std::string_view secret) {
    return score::sha256Hex(score::asciiOf(name) + std::string(secret));
}

inline std::string registerQuery(std::string_view name, std::string_view secret) {
    return "name=" + escape(name) + "&hash=" + registerHash(name, secret);
}

inline std::string scoreHash(std::string_view name, std::string_view secret) {
    return score::sha256Hex(score::asciiOf(name) + "0" + std::string(secret));
}

/// The statistics part of a score post, as a fresh install sends it.
struct Stats {
    std::string car = "3-1";
    std::string money = "2500";
    std::string distance = "1234";
    std::string playtime = "3605,25";
    std::string clicks = "1,0,4,2,0";
    std::string platform = "Linux 6.1 Debian 12, PC";
    std::string version = "0.1.0";
};

inline std::string scoreQuery(std::string_view name, std::string_view id, std::string_view secret,
                              const Stats& s = {}) {
    const std::string ids(id);
    return "name=" + escape(name) + "&id=" + ids + "&score=0&hash=" + scoreHash(name, secret) +
           "&car=" + s.car + "&money_balance=" + s.money + "&distance=" + s.distance +
           "&races=7&carsbought=2&playtime=" + s.playtime + "&cleanruns=3&quests=0&stat_clicks=" + s.clicks +
           "&carssold=0&id_tag=" + ids + "&testgroup=0&platform=" + s.platform +
           "&appversion=Varok Off-Road v" + s.version + "&userage=0&usersex=0&currentcar=" + s.car +
           "&studyanswers=&inventory=-";
}

inline std::string reportHash(std::string_view board, std::string_view id, long long n,
                              std::string_view secret) {
    return score::sha256Hex(std::string(id) + std::string(board) + std::to_string(n) + std::string(secret));
}

inline std::string reportQuery(std::string_view board, std::string_view id, long long n,
                               std::string_view secret) {
    return "board=" + escape(board) + "&id=" + escape(id) + "&score=" + std::to_string(n) +
           "&hash=" + reportHash(board, id, n, secret);
}

} // namespace gamereq
