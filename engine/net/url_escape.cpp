/*
 * Escapes the text byte by byte in one pass, so a multi-byte character becomes several escapes:
 * "é" (C3 A9) gives "%c3%a9".
 */
#include "engine/net/url_escape.h"

namespace engine {

std::string escapeUrl(std::string_view text) {
    static constexpr std::string_view SPECIALS = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // As a signed char, a byte from 128 up would index before HEX.
        const auto b = static_cast<unsigned char>(c);
        if (b == ' ') {
            out += '+';
        } else if (b < 32 || b > 126 || SPECIALS.find(c) != std::string_view::npos) {
            out += '%';
            out += HEX[b >> 4];
            out += HEX[b & 15];
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace engine
